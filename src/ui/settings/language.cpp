// The language file "Kurslyn-languages.txt" in the program's folder: the texts of
// the control panel in the translation that LOCALIZATION/LANGUAGE names.
#include "ui/window/form1.h"

#include "core/basis.h"
#include "core/panel_texts.h"
#include "platform/error_report.h"
#include "ui/controls/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <functional>

namespace {

// Said once per loading, naming every key of the translation that has no text.
void TellMissingKeys(ErrorReport& report, const QStringList& keys, const QString& language)
{
    if (keys.isEmpty()) return;
    const QString named = (keys.size() == 1 ? QStringLiteral("key ") : QStringLiteral("keys ")) + keys.join(QStringLiteral(", "));
    report.Show(QStringLiteral("The language file (Kurslyn-languages.txt) has no text for %1 of %2: "
                "the English text is shown instead").arg(named, language));
}

} // namespace

void TForm1::LoadLanguage()
{
    const QString file = LanguageFile();
    Texts = ReadPanelTexts(file, FileUsable(file, Places().LanguageFileShipped));
    if (!Texts.Translated) return; // the design captions stay
    ShowPanelTexts();
    TellMissingKeys(Report, Texts.Missing, Texts.Language);
    ComboBoxBaud->setItemText(ComboBoxBaud->findData(AutomaticBaud), Texts.BaudAutomatic);
}

// Keys 01 to 40 on the controls they name; the texts the panel composes into others
// (the maximum, the counts, the port button, the units) are read where they are used.
void TForm1::ShowPanelTexts()
{
    using Setter = std::function<void(const QString&)>;
    const auto caption = [](auto* control) { return Setter([control](const QString& t) { control->setText(t); }); };
    const auto groupCaption = [](TRadioGroup* g) { return Setter([g](const QString& t) { g->SetCaption(t); }); };
    const auto item = [](TRadioGroup* g, int i) { return Setter([g, i](const QString& t) { g->SetItem(i, t); }); };
    const Setter composed = [](const QString&) {};

    const Setter setters[PanelTexts::KeyCount] = {
        caption(BtnFullScreen),                                     // 01
        caption(CBRandom),                                          // 02
        composed, composed, composed, composed, composed,           // 03 - 07
        caption(BtnResetMaxSpeed),                                  // 08
        caption(BtnTest360),                                        // 09
        [this](const QString& t) { ComboBoxPorts->setEditText(t); }, // 10: the port box at once
        caption(BtnRefreshCOM),                                     // 11
        caption(CBSkibsUrAktivt),                                   // 12
        caption(BtnSoundTest),                                      // 13
        groupCaption(RGNorthIndicator),                             // 14
        item(RGNorthIndicator, 0),                                  // 15
        item(RGNorthIndicator, 1),                                  // 16
        groupCaption(RGCompassUp),                                  // 17
        item(RGCompassUp, 0),                                       // 18
        item(RGCompassUp, 1),                                       // 19
        groupCaption(RGColors),                                     // 20
        item(RGColors, 0), item(RGColors, 1), item(RGColors, 2),    // 21 - 23
        item(RGColors, 3), item(RGColors, 4), item(RGColors, 5),    // 24 - 26
        item(RGColors, 6), item(RGColors, 7), item(RGColors, 8),    // 27 - 29
        item(RGColors, 9), item(RGColors, 10),                      // 30 - 31
        groupCaption(RGDirections),                                 // 32
        item(RGDirections, 0),                                      // 33
        item(RGDirections, 1),                                      // 34
        groupCaption(RGTopSpeedLimit),                              // 35
        groupCaption(RGSpeedUnit),                                  // 36
        item(RGSpeedUnit, 0),                                       // 37
        item(RGSpeedUnit, 1),                                       // 38
        item(RGSpeedUnit, 2),                                       // 39
        caption(BtnReadmeFile),                                     // 40
    };
    for (int k = 1; k <= PanelTexts::KeyCount; ++k) setters[k - 1](Texts.Key(k));
}
