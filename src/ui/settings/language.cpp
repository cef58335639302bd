// The language file "Kurslyn-languages.txt" in the program's folder: the texts of
// the control panel in the translation that LOCALIZATION/LANGUAGE names.
#include "ui/window/form1.h"

#include "core/basis.h"
#include "core/panel_texts.h"
#include "platform/error_report.h"
#include "ui/panel/control_panel.h"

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
    const PanelTexts texts = ReadPanelTexts(file, FileUsable(file, Places().LanguageFileShipped));
    Panel().UseTexts(texts);
    if (texts.Translated) TellMissingKeys(Report, texts.Missing, texts.Language);
}
