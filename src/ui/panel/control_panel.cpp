/*
 * Builds the panel of readings, logs, port choice and options at fixed pixel positions, and then
 * shows what it is given. The constructor creates the controls and stores their pointers in Ui,
 * which the naming, the keys and the later methods use without checking for null. Data comes in
 * through the Show, Use and List methods; the user's clicks and typing go out as signals. The
 * texts kept in Words serve the log counts, which fall behind while the panel is hidden and are
 * caught up when it is shown again.
 */
#include "ui/panel/control_panel.h"

#include "core/basis.h"
#include "core/baud_search.h"
#include "core/net_source.h"
#include "sources/serial_names.h"
#include "core/schemes.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QShortcut>

#include <functional>

namespace {

// Returns the widget it has placed, with its own type, so that a control can be created, placed
// and stored in Ui in one expression.
template <class W>
W* Place(W* w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, width, height);
    return w;
}

// The picture of the GPS image: a satellite over a small dish, 64 x 64 pixels.
QPixmap GpsPicture()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 60, 120), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(120, 170, 230));
    // The shift and the turn hold only until restore: the body and the two wings are drawn around
    // (32, 24) in turned coordinates, while the dish below needs the plain ones.
    p.save();
    p.translate(32, 24);
    p.rotate(-35);
    p.drawRect(-22, -6, 14, 12);
    p.drawRect(8, -6, 14, 12);
    p.setBrush(QColor(230, 200, 60));
    p.drawRect(-7, -8, 14, 16);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, hence the factor 16: each arc starts at 200
    // degrees and spans 100. Both rectangles have their centre at (22, 46), with radii of 8 and
    // 16, so the arcs are concentric.
    p.drawArc(QRectF(14, 38, 16, 16), 200 * 16, 100 * 16);
    p.drawArc(QRectF(6, 30, 32, 32), 200 * 16, 100 * 16);
    return pm;
}

// The caller names the role because widgets paint their background from different ones: the
// settings view from Base, the option groups from Window.
void LightBackground(QWidget* w, QPalette::ColorRole role)
{
    QPalette p = w->palette();
    p.setColor(role, ToQColor(cl3DLight));
    w->setPalette(p);
}

// The box's entry that stands for the named port, or -1. A stored port is looked up
// without regard to case, so an entry that differs only in case stands for it too.
int EntryOf(const QComboBox* box, const QString& name)
{
    // A network address is compared with the source an entry stands for, not with the entry's
    // caption. The search ends in this branch, so such an address is not tried as a device file.
    if (IsNetworkAddress(name)) {
        for (int i = 0; i < box->count(); ++i)
            if (SourceOfEntry(box->itemText(i)) == name) return i;
        return -1;
    }
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == name || DeviceFile(box->itemText(i)) == DeviceFile(name)) return i;
    // Case is ignored only in this second pass, after no entry has matched by its text or its
    // device file. An exact entry further down the list therefore wins over an earlier one that
    // differs in case.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A label grows with its caption, so "12.3 Knots" is not cut off.
void SetLabel(QLabel* label, const QString& caption)
{
    label->setText(caption);
    // No layout manages these labels, so nothing else would widen them. The minimum width set in
    // BuildReadings still holds, and a short caption does not shrink the label below it.
    label->adjustSize();
}

} // namespace

// The size is in pixels, not points, so that the text keeps its proportion to the fixed pixel
// geometry of the controls.
QFont CalibriFont(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

ControlPanel::ControlPanel(QWidget* parent) : QWidget(parent)
{
    Ui.Panel1 = this;
    // The controls are placed in the panel's own coordinates and must fit this size. The lowest
    // row just does: it starts at 636 and is 24 high, which gives 660.
    setGeometry(19, 21, 1158, 660);
    setAttribute(Qt::WA_NoMousePropagation); // clicks on the panel are not window clicks
    BuildReadings();
    BuildLogs();
    BuildPortAndBell();
    BuildOptions();
    // These two steps come after the four Build steps because they read the pointers in Ui: naming
    // calls each control in its table, and the keys copy the pointers into their handlers.
    NameControls();
    AddKeys();
}

// Every control by a name that tests and accessibility tools find it by.
void ControlPanel::NameControls()
{
    const std::pair<QObject*, const char*> named[] = {
        {this, "Panel1"}, {Ui.Label1, "Label1"}, {Ui.Label11, "Label11"}, {Ui.Label2, "Label2"}, {Ui.Label3, "Label3"},
        {Ui.GPSImg, "GPSImg"}, {Ui.BtnFullScreen, "BtnFullScreen"}, {Ui.CBRandom, "CBRandom"},
        {Ui.BtnStartStop, "BtnStartStop"}, {Ui.BtnResetMaxSpeed, "BtnResetMaxSpeed"}, {Ui.BtnTest360, "BtnTest360"},
        {Ui.PBar1, "PBar1"}, {Ui.Memo1Lb, "Memo1Lb"}, {Ui.Memo1, "Memo1"}, {Ui.Memo2Lb, "Memo2Lb"}, {Ui.Memo2, "Memo2"},
        {Ui.ComboBoxPorts, "ComboBoxPorts"}, {Ui.BtnRefreshCOM, "BtnRefreshCOM"}, {Ui.ComboBoxBaud, "ComboBoxBaud"},
        {Ui.CBSkibsUrAktivt, "CBSkibsUrAktivt"}, {Ui.BtnSoundTest, "BtnSoundTest"}, {Ui.MemoINI, "MemoINI"},
        {Ui.RGNorthIndicator, "RGNorthIndicator"}, {Ui.RGCompassUp, "RGCompassUp"}, {Ui.RGColors, "RGColors"},
        {Ui.RGDirections, "RGDirections"}, {Ui.LbLocal, "LbLocal"}, {Ui.RGTopSpeedLimit, "RGTopSpeedLimit"},
        {Ui.RGSpeedUnit, "RGSpeedUnit"}, {Ui.BtnReadmeFile, "BtnReadmeFile"}, {Ui.BtnSeamanship, "BtnSeamanship"},
        {Ui.LbSeamanship, "LbSeamanship"}, {Ui.SpinDimmer, "SpinDimmer"},
    };
    // Each pointer in the table is called unchecked, so a control listed there must have been
    // created by one of the Build steps.
    for (const auto& [control, name] : named) control->setObjectName(QLatin1String(name));
}

// The speed, maximum, course and mode labels, the GPS image and the buttons beside them.
void ControlPanel::BuildReadings()
{
    auto bigLabel = [this](const QString& text, int x, int y, int w, int h) {
        auto* l = Place(new QLabel(text, this), x, y, w, h);
        l->setFont(CalibriFont(32, true));
        return l;
    };
    Ui.Label1 = bigLabel(QStringLiteral("Label1"), 24, 10, 87, 39);
    Ui.Label11 = bigLabel(QStringLiteral("Label11"), 24, 55, 103, 39);
    Ui.Label2 = bigLabel(QStringLiteral("Label2"), 24, 100, 87, 39);
    Ui.Label3 = bigLabel(QStringLiteral("Label3"), 133, 100, 87, 39);
    // The placed width becomes the minimum before the label is fitted to its text, so later
    // captions can widen it but not narrow it: Label11 stays at least 103 wide. Fitting also
    // changes the height, which the next line sets back to 39.
    for (QLabel* l : {Ui.Label1, Ui.Label11, Ui.Label2, Ui.Label3}) l->setMinimumWidth(l->width()), l->adjustSize();
    for (QLabel* l : {Ui.Label1, Ui.Label11, Ui.Label2, Ui.Label3}) l->resize(qMax(l->width(), 87), 39);

    Ui.GPSImg = Place(new QLabel(this), 174, 13, 64, 64);
    Ui.GPSImg->setPixmap(GpsPicture());
    Ui.GPSImg->setCursor(Qt::PointingHandCursor);
    Ui.GPSImg->hide();
    // A plain QLabel has no click signal, so eventFilter watches the image for the mouse button's
    // release. The image starts hidden, and the button beside it disabled, until OfferInstrument
    // offers the instrument.
    Ui.GPSImg->installEventFilter(this);

    Ui.BtnFullScreen = Place(new QPushButton(QStringLiteral("Show &Instrument"), this), 256, 13, 153, 96);
    Ui.BtnFullScreen->setFont(CalibriFont(21, true));
    Ui.BtnFullScreen->setDefault(true);
    Ui.BtnFullScreen->setEnabled(false);

    Ui.CBRandom = Place(new QCheckBox(QStringLiteral("&Random SOG/COG"), this), 256, 121, 153, 33);

    Ui.BtnStartStop = Place(new QPushButton(QStringLiteral("&Stop GPS"), this), 423, 13, 130, 45);
    Ui.BtnResetMaxSpeed = Place(new QPushButton(QStringLiteral("Reset &MAX speed"), this), 423, 64, 130, 45);
    Ui.BtnTest360 = Place(new QPushButton(QStringLiteral("&Test (0-360)"), this), 423, 115, 130, 45);
    Ui.BtnTest360->setFont(CalibriFont(16, true));
}

// The raw and filtered logs with their counts and progress bar.
void ControlPanel::BuildLogs()
{
    Ui.PBar1 = Place(new QProgressBar(this), 16, 169, 537, 17);
    Ui.PBar1->setTextVisible(false);

    Ui.Memo1Lb = Place(new QLabel(QStringLiteral("Memo1Lb"), this), 16, 144, 200, 19);
    Ui.Memo1 = Place(new TMemo(this), 16, 192, 537, 201);
    Ui.Memo1->SetText(QStringLiteral("Memo1"));
    Ui.Memo2Lb = Place(new QLabel(QStringLiteral("Memo2Lb"), this), 16, 399, 300, 19);
    Ui.Memo2 = Place(new TMemo(this), 16, 424, 537, 209);
    Ui.Memo2->SetText(QStringLiteral("Memo2"));
    for (TMemo* m : {Ui.Memo1, Ui.Memo2}) {
        m->setTabChangesFocus(true); // the keyboard walks on past the logs
        m->setFont(CalibriFont(15, true));
        m->setReadOnly(true);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

// The port box, the ship's bell and the view of the settings file.
void ControlPanel::BuildPortAndBell()
{
    Ui.ComboBoxPorts = Place(new QComboBox(this), 575, 13, 163, 27);
    Ui.ComboBoxPorts->setEditable(true);
    // Enter in the edit field does not add the typed text to the list; an unlisted name is added
    // by ShowChosenPort.
    Ui.ComboBoxPorts->setInsertPolicy(QComboBox::NoInsert);
    Ui.ComboBoxPorts->setEditText(QStringLiteral("Select COM port"));
    // The box forwards its focus events to its edit field, bypassing filters there.
    Ui.ComboBoxPorts->installEventFilter(this);
    Ui.BtnRefreshCOM = Place(new QPushButton(QStringLiteral("Update COM port list"), this), 574, 46, 164, 27);
    Ui.ComboBoxBaud = Place(new QComboBox(this), 575, 77, 163, 26);
    // The rate is stored as the item's data beside its caption. The automatic entry gets its own
    // value in the same way, and ShowTexts finds it by that value, whatever language its caption
    // is in.
    for (const int rate : BaudRates) Ui.ComboBoxBaud->addItem(QStringLiteral("%1 baud").arg(rate), rate);
    Ui.ComboBoxBaud->addItem(EnglishPanelTexts().BaudAutomatic, AutomaticBaud);
    Ui.CBSkibsUrAktivt = Place(new QCheckBox(QStringLiteral("ShipBell &ENABLED"), this), 577, 107, 152, 25);
    Ui.BtnSoundTest = Place(new QPushButton(QStringLiteral("Test ShipBell (.wav)"), this), 575, 141, 164, 27);

    Ui.MemoINI = Place(new TMemo(this), 575, 192, 354, 441);
    Ui.MemoINI->SetText(QStringLiteral("MemoINI"));
    Ui.MemoINI->setFont(CalibriFont(15, true));
    Ui.MemoINI->setReadOnly(true);
    Ui.MemoINI->setTabChangesFocus(true);
    Ui.MemoINI->setFrameShape(QFrame::NoFrame);
    Ui.MemoINI->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LightBackground(Ui.MemoINI, QPalette::Base);
}

// The option groups on the right and the README button.
void ControlPanel::BuildOptions()
{
    auto group = [this](const QString& caption, const QStringList& items, int x, int y, int w, int h) {
        auto* g = Place(new TRadioGroup(caption, items, this), x, y, w, h);
        // Without this the group would not paint its Window colour, and the light background set
        // on the next line would not show.
        g->setAutoFillBackground(true);
        LightBackground(g, QPalette::Window);
        g->SetItemIndex(0);
        return g;
    };
    Ui.RGNorthIndicator = group(QStringLiteral("North indicator:"), {QStringLiteral("Arrow"), QStringLiteral("Needle")}, 786, 13, 143, 73);
    Ui.RGCompassUp = group(QStringLiteral("Compass:"), {QStringLiteral("North UP"), QStringLiteral("Ship course UP")}, 786, 97, 143, 73);
    Ui.RGColors = group(QStringLiteral("Instrument colors BG/FG:"),
                        {QStringLiteral("Day White/Colors"), QStringLiteral("Day White/Greytones"), QStringLiteral("Day White/Black"),
                         QStringLiteral("Day Black/Colors"), QStringLiteral("Day Black/Greytones"), QStringLiteral("Day Black/White"),
                         QStringLiteral("Night Black/Red"), QStringLiteral("Night Black/Green"), QStringLiteral("Night Black/Blue"),
                         QStringLiteral("Night Black/Pink"), QStringLiteral("Custom colors")},
                        952, 13, 183, 284);
    Ui.RGDirections = group(QStringLiteral("Directions:"), {QStringLiteral("English (NESW)"), QStringLiteral("Local")}, 952, 303, 183, 64);
    Ui.LbLocal = Place(new QLabel(QStringLiteral("LbLocal"), this), 952, 372, 200, 19);
    Ui.RGTopSpeedLimit = group(QStringLiteral("TopSpeed limit:"), {QStringLiteral("10 knots"), QStringLiteral("20 knots"), QStringLiteral("80 knots")}, 952, 400, 183, 90);
    Ui.RGSpeedUnit = group(QStringLiteral("Speed unit:"), {QStringLiteral("Knots"), QStringLiteral("Kmh"), QStringLiteral("Mph")}, 952, 496, 185, 90);
    Ui.BtnReadmeFile = Place(new QPushButton(QStringLiteral("&Open README pdf"), this), 952, 592, 183, 40);
    Ui.BtnSeamanship = Place(new QPushButton(QStringLiteral("Seamanship: damping, trip, anchor, dimmer..."), this),
                             575, 636, 355, 24);
    Ui.LbSeamanship = Place(new QLabel(this), 16, 636, 537, 24);
    Ui.LbSeamanship->setFont(CalibriFont(16, true));
    Ui.SpinDimmer = Place(new QSpinBox(this), 952, 636, 183, 24);
    // The range has to come before the value: a spin box starts with a maximum of 99 and would cut
    // 100 down to 99.
    Ui.SpinDimmer->setRange(5, 100);
    Ui.SpinDimmer->setValue(100);
    Ui.SpinDimmer->setPrefix(QStringLiteral("Dimmer "));
    Ui.SpinDimmer->setSuffix(QStringLiteral(" %"));
    // Connected last, so that setting the range and the first value above does not send
    // DimmerChosen while the panel is being built.
    connect(Ui.SpinDimmer, &QSpinBox::valueChanged, this, &ControlPanel::DimmerChosen);
}

// Keys for the controls whose captions (from the language file) carry no access key;
// they hold in every language. The option groups are numbered as they stand on the
// panel. The keys are silent while the panel is hidden (the instrument is shown).
void ControlPanel::AddKeys()
{
    const auto key = [this](QKeySequence sequence, std::function<void()> action) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, action);
    };
    // Makes a handler that presses the button as a click would. The test for hidden is needed
    // because click() itself refuses only a disabled button, so a key could otherwise set off a
    // button nobody sees.
    const auto press = [](QPushButton* b) {
        return [b] {
            if (!b->isHidden() && b->isEnabled()) b->click();
        };
    };
    key(Qt::Key_F1, press(Ui.BtnReadmeFile));
    key(Qt::Key_F2, [this] {
        Ui.ComboBoxPorts->setFocus(Qt::ShortcutFocusReason);
        // With the whole text selected, the first key typed replaces the old port name. The box
        // has an edit field to ask for because BuildPortAndBell made it editable.
        Ui.ComboBoxPorts->lineEdit()->selectAll();
    });
    key(Qt::Key_F3, [this] { Ui.ComboBoxBaud->setFocus(Qt::ShortcutFocusReason); });
    key(Qt::Key_F5, press(Ui.BtnRefreshCOM));
    key(Qt::Key_F6, press(Ui.BtnSeamanship));
    TRadioGroup* const groups[] = {Ui.RGNorthIndicator, Ui.RGCompassUp, Ui.RGColors,
                                   Ui.RGDirections,     Ui.RGTopSpeedLimit, Ui.RGSpeedUnit};
    // The digit follows the place in the array: index 0 gives Alt+1 for the north indicator and
    // index 5 gives Alt+6 for the speed unit. The bound is written out, so it must change together
    // with the array.
    for (int i = 0; i < 6; ++i) {
        TRadioGroup* g = groups[i];
        // The loop's pointer is captured by value, so each key keeps its own group.
        key(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), [g] { g->setFocus(Qt::ShortcutFocusReason); });
    }
}

// Sees the events of the GPS image and the port box before they do. The release on the image is
// consumed; the loss of focus is only reported and then passed on, so the box still handles it.
// The edit field counts as modified only after the user's typing, as setting its text from code
// clears that flag.
bool ControlPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Ui.GPSImg && event->type() == QEvent::MouseButtonRelease) {
        emit InstrumentAsked();
        return true;
    }
    // Otherwise Qt would take typed text that matches an entry as a pick of that entry.
    // Opening the box's own list takes the focus too; the typing may go on after it.
    if (watched == Ui.ComboBoxPorts && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && Ui.ComboBoxPorts->lineEdit()->isModified())
        emit PortTypingDropped();
    return QWidget::eventFilter(watched, event);
}

void ControlPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The panel already counts as visible when this event arrives, so ShowLogCounts writes the
    // counts now and does not put them off again.
    if (CountsBehind) ShowLogCounts();
}

void ControlPanel::UseTexts(const PanelTexts& texts)
{
    // The words are kept even when they are not translated, because ShowLogCounts composes its
    // labels from them. The controls keep the English captions they were built with unless a
    // translation replaces them.
    Words = texts;
    if (texts.Translated) ShowTexts(texts);
}

void ControlPanel::ShowTexts(const PanelTexts& texts)
{
    using Setter = std::function<void(const QString&)>;
    const auto caption = [](auto* control) { return Setter([control](const QString& t) { control->setText(t); }); };
    const auto groupCaption = [](TRadioGroup* g) { return Setter([g](const QString& t) { g->SetCaption(t); }); };
    const auto item = [](TRadioGroup* g, int i) { return Setter([g, i](const QString& t) { g->SetItem(i, t); }); };
    // Does nothing, but holds the place of a key whose text is not put on a control here, so that
    // the later entries stay in step with their numbers.
    const Setter composed = [](const QString&) {};
    const PanelControls& u = Ui;

    // The order of the entries is the order of the keys. If there were fewer entries than
    // KeyCount, the rest would be empty functions, and calling one throws; so a new key needs its
    // entry here at its own place.
    const Setter setters[PanelTexts::KeyCount] = {
        caption(u.BtnFullScreen),                                          // 01
        caption(u.CBRandom),                                               // 02
        composed, composed, composed, composed, composed,                  // 03 - 07
        caption(u.BtnResetMaxSpeed),                                       // 08
        caption(u.BtnTest360),                                             // 09
        [&u](const QString& t) { u.ComboBoxPorts->setEditText(t); },       // 10: the port box at once
        caption(u.BtnRefreshCOM),                                          // 11
        caption(u.CBSkibsUrAktivt),                                        // 12
        caption(u.BtnSoundTest),                                           // 13
        groupCaption(u.RGNorthIndicator),                                  // 14
        item(u.RGNorthIndicator, 0),                                       // 15
        item(u.RGNorthIndicator, 1),                                       // 16
        groupCaption(u.RGCompassUp),                                       // 17
        item(u.RGCompassUp, 0),                                            // 18
        item(u.RGCompassUp, 1),                                            // 19
        groupCaption(u.RGColors),                                          // 20
        item(u.RGColors, 0), item(u.RGColors, 1), item(u.RGColors, 2),     // 21 - 23
        item(u.RGColors, 3), item(u.RGColors, 4), item(u.RGColors, 5),     // 24 - 26
        item(u.RGColors, 6), item(u.RGColors, 7), item(u.RGColors, 8),     // 27 - 29
        item(u.RGColors, 9), item(u.RGColors, 10),                         // 30 - 31
        groupCaption(u.RGDirections),                                      // 32
        item(u.RGDirections, 0),                                           // 33
        item(u.RGDirections, 1),                                           // 34
        groupCaption(u.RGTopSpeedLimit),                                   // 35
        groupCaption(u.RGSpeedUnit),                                       // 36
        item(u.RGSpeedUnit, 0),                                            // 37
        item(u.RGSpeedUnit, 1),                                            // 38
        item(u.RGSpeedUnit, 2),                                            // 39
        caption(u.BtnReadmeFile),                                          // 40
    };
    // Keys count from 1 and the array from 0: key 20 uses setters[19], the caption of the colour
    // group. Key 10 overwrites the text in the port box, even a chosen port's name, but leaves the
    // box's current index alone.
    for (int k = 1; k <= PanelTexts::KeyCount; ++k) setters[k - 1](texts.Key(k));
    Ui.ComboBoxBaud->setItemText(Ui.ComboBoxBaud->findData(AutomaticBaud), texts.BaudAutomatic);
}

void ControlPanel::ShowReadings(const TPanelCaptions& captions)
{
    SetLabel(Ui.Label1, captions.Speed);
    SetLabel(Ui.Label2, captions.Course);
    SetLabel(Ui.Label3, captions.Mode);
    SetLabel(Ui.Label11, captions.Maximum);
}

// Changes the maximum alone, leaving the speed, course and mode captions as they are.
void ControlPanel::ShowMaximum(const QString& caption) { SetLabel(Ui.Label11, caption); }

void ControlPanel::ShowSeamanship(const QString& line, bool warns)
{
    Ui.LbSeamanship->setText(line);
    // Red while it warns; otherwise the panel's text colour, by day or in a night scheme.
    Ui.LbSeamanship->setStyleSheet(warns ? QStringLiteral("color: rgb(200, 0, 0)") : QString());
}

void ControlPanel::ShowDimmer(int percent)
{
    // Without the blocker, setValue would send DimmerChosen as if the user had turned the dimmer.
    // The box also holds the value to its range, so 3 would be shown as 5.
    const QSignalBlocker quiet(Ui.SpinDimmer);
    Ui.SpinDimmer->setValue(percent);
}

void ControlPanel::ClearReadings()
{
    // Only the text goes; the labels keep their size, unlike in SetLabel, which fits them to each
    // new caption.
    for (QLabel* l : {Ui.Label1, Ui.Label11, Ui.Label2, Ui.Label3}) l->setText(QString());
}

void ControlPanel::OfferInstrument(bool offered)
{
    Ui.BtnFullScreen->setEnabled(offered);
    Ui.BtnTest360->setEnabled(offered);
    Ui.GPSImg->setVisible(offered);
}

void ControlPanel::ShowLogCounts()
{
    // A label's new text lays out again even where nobody sees it: ten fixes a second
    // under the instrument would cost as much as a part of its frame.
    if (window()->isVisible() && !isVisible()) {
        // Put off only when the window is visible and the panel is not. Before the window is first
        // shown the counts are written at once. Several skipped calls cost one update, since
        // showEvent reads the line counts afresh.
        CountsBehind = true;
        return;
    }
    CountsBehind = false;
    const int raw = Ui.Memo1->LineCount();
    Ui.PBar1->setValue(raw);
    Ui.Memo1Lb->setText(IntToText(raw) + QLatin1Char(' ') + Words[PanelText::Lines]);
    Ui.Memo2Lb->setText(IntToText(Ui.Memo2->LineCount()) + QLatin1Char(' ') + Words[PanelText::FilteredLines]);
}

void ControlPanel::ClearLogs()
{
    Ui.Memo1->Clear();
    Ui.Memo2->Clear();
    // Counted after both logs are empty, so the two labels and the progress bar go back to zero
    // together, or on the next show if the panel is hidden.
    ShowLogCounts();
}

void ControlPanel::FindPortIndex(const QString& portName, int& position) const
{
    // Stays -1 when no entry matches. The loop does not stop at a match, so the last of several
    // equal entries counts: matches at 1 and 4 give 4. EntryOf, by contrast, returns the first.
    position = -1;
    const QString wanted = UpperAZ(portName);
    for (int i = 0; i < Ui.ComboBoxPorts->count(); ++i)
        if (UpperAZ(Ui.ComboBoxPorts->itemText(i)) == wanted) position = i;
}

void ControlPanel::ListPorts(const QStringList& serialPorts)
{
    // Refilling loses the earlier choice and any typed text: Qt makes the first item added to an
    // empty box the current one. ShowChosenPort has to follow for the box to show another source
    // or the prompt.
    Ui.ComboBoxPorts->clear();
    Ui.ComboBoxPorts->addItems(serialPorts);
    Ui.ComboBoxPorts->addItems(NetworkEntryNames());
}

QString ControlPanel::ChosenSource(const QString& prompt) const
{
    // Reads the edit field, so a typed name counts as much as a picked entry. The prompt stands in
    // the same field and is told from a name only by its text, so the caller must pass the prompt
    // that is being shown.
    const QString text = Ui.ComboBoxPorts->currentText().trimmed();
    return text == prompt ? QString() : SourceOfEntry(text);
}

void ControlPanel::ShowChosenPort(const QString& name, const QString& prompt)
{
    QComboBox* box = Ui.ComboBoxPorts;
    if (name.isEmpty()) {
        // The index goes first, because setting it to -1 empties the edit field and would wipe out
        // a prompt written before it.
        box->setCurrentIndex(-1);
        box->setEditText(prompt);
        return;
    }
    int index = EntryOf(box, name);
    if (index < 0) {
        // A source that is not listed, such as a port now unplugged, is added at the end so that
        // it can still be shown: after four entries, 0 to 3, it gets index 4. It stays in the list
        // until ListPorts refills it.
        box->addItem(name);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
    // Typed text stays in the edit field when the index does not change: replace it.
    box->setEditText(box->itemText(index));
}

// The button's caption comes from the caller each time, as ShowTexts has no setter for this
// button.
void ControlPanel::ShowPortControls(const QString& buttonCaption, bool rateChoosable)
{
    Ui.BtnStartStop->setText(buttonCaption);
    Ui.ComboBoxBaud->setEnabled(rateChoosable);
}
