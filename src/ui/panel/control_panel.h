// The control panel: the readings, the two logs and their counts, the port and
// bell controls, the view of the settings file and the option groups, laid out
// as designed, named for tests and accessibility tools, with the panel's keys.
// The window composes it and wires its controls to what they do.
#pragma once

#include "core/panel_texts.h"
#include "core/readout.h"
#include "core/schemes.h"

#include <QFont>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TMemo;
class TRadioGroup;

// The option groups and the settings view by day.
constexpr TColor cl3DLight = 0xE3E3E3;

// The panel's font, "Calibri" (Carlito stands in for it), in pixels.
QFont CalibriFont(int pixelSize, bool bold = false);

// The panel's controls by the names they carry, as a designer's form lists them.
struct PanelControls {
    QWidget* Panel1 = nullptr; // the panel itself
    QLabel *Label1 = nullptr, *Label11 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QLabel* GPSImg = nullptr;
    QPushButton* BtnFullScreen = nullptr;
    QCheckBox* CBRandom = nullptr;
    QPushButton *BtnStartStop = nullptr, *BtnResetMaxSpeed = nullptr, *BtnTest360 = nullptr;
    QProgressBar* PBar1 = nullptr;
    QLabel* Memo1Lb = nullptr;
    TMemo* Memo1 = nullptr;
    QLabel* Memo2Lb = nullptr;
    TMemo* Memo2 = nullptr;
    QComboBox* ComboBoxPorts = nullptr;
    QPushButton* BtnRefreshCOM = nullptr;
    QComboBox* ComboBoxBaud = nullptr; // the six rates and the automatic search; an item's data is its rate
    QCheckBox* CBSkibsUrAktivt = nullptr;
    QPushButton* BtnSoundTest = nullptr;
    TMemo* MemoINI = nullptr;
    TRadioGroup *RGNorthIndicator = nullptr, *RGCompassUp = nullptr, *RGColors = nullptr, *RGDirections = nullptr;
    QLabel* LbLocal = nullptr;
    TRadioGroup *RGTopSpeedLimit = nullptr, *RGSpeedUnit = nullptr;
    QPushButton* BtnReadmeFile = nullptr;
    QPushButton* BtnSeamanship = nullptr; // damping, colours by the sun and dimmer, trip, anchor watch
    QLabel* LbSeamanship = nullptr;       // the trip, or the anchor watch while armed
    QSpinBox* SpinDimmer = nullptr;       // percent of the instrument's colours against the background
};

class ControlPanel : public QWidget {
    Q_OBJECT
public:
    explicit ControlPanel(QWidget* parent = nullptr);

    const PanelControls& Controls() const { return Ui; }

    // The texts of the language in use. A translation's captions go on the controls
    // they name (keys 01 to 40) and on the baud box's automatic entry; without one the
    // design captions stay. The texts composed into others are read where used.
    void UseTexts(const PanelTexts& texts);
    const PanelTexts& Texts() const { return Words; }
    // The speed, course, mode and maximum labels; each grows with its caption.
    void ShowReadings(const TPanelCaptions& captions);
    void ShowMaximum(const QString& caption);
    // The trip's line, or the anchor watch's while armed, at the foot of the panel; a
    // warning in the north colour of the night schemes' tone (red by day).
    void ShowSeamanship(const QString& line, bool warns);
    // The dimmer's value, shown without telling it back as a choice.
    void ShowDimmer(int percent);
    void ClearReadings();
    // The instrument and the 0-360 test are offered once a sentence has come.
    void OfferInstrument(bool offered);
    // The port box lists the system's serial ports and then the fixed network entries.
    void ListPorts(const QStringList& serialPorts);
    // The source the port box names: a pick from the list has put its entry in the edit
    // field, typed text is there as typed; the prompt names none (an empty text).
    QString ChosenSource(const QString& prompt) const;
    // The port box shows the named port's entry, added when the list lacks it; no name
    // shows the prompt.
    void ShowChosenPort(const QString& name, const QString& prompt);
    // The start/stop button's caption, and whether a baud rate can be chosen.
    void ShowPortControls(const QString& buttonCaption, bool rateChoosable);
    // The position of the port box's entry that names the port (letters A to Z in any
    // case); when several do, the last one; -1 when none does.
    void FindPortIndex(const QString& portName, int& position) const;
    // The line counts above the logs and the raw log's fill on the progress bar, as
    // the logs are now. Hidden under the instrument, the panel shows them when it is
    // shown again.
    void ShowLogCounts();
    // Both logs emptied (a port chosen, reception started).
    void ClearLogs();

signals:
    // The dimmer was set on the panel.
    void DimmerChosen(int percent);
    // The GPS image was clicked: it asks for the instrument as its button does.
    void InstrumentAsked();
    // Typed text that Enter did not confirm was left behind: the port box lost the focus.
    void PortTypingDropped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowTexts(const PanelTexts& texts);
    void BuildReadings();
    void BuildLogs();
    void BuildPortAndBell();
    void BuildOptions();
    void NameControls();
    void AddKeys();
    PanelControls Ui;
    PanelTexts Words = EnglishPanelTexts();
    bool CountsBehind = false; // the logs changed while the panel was hidden in a shown window
};
