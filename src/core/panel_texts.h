// The texts of the control panel in the translation the language file
// "Kurslyn-languages.txt" names under LOCALIZATION/LANGUAGE: keys 01 to 40 (captions,
// option items and the texts the panel composes) and 47 (the automatic baud item).
#pragma once

#include "core/fix_watchdog.h"

#include <QString>
#include <QStringList>

#include <array>

// The keys whose texts the panel composes into others (the rest are captions).
enum class PanelText {
    Max = 3,
    Lines = 4,
    FilteredLines = 5,
    ClosePort = 6,
    OpenPort = 7,
    SelectPort = 10,
    Knots = 37,
    Kmh = 38,
    Mph = 39,
};

struct PanelTexts {
    static constexpr int KeyCount = 40;
    QString Language = QStringLiteral("ENGLISH");
    // Whether the file has the language's section: only then are its texts put on the
    // controls, which otherwise keep their design captions.
    bool Translated = false;
    std::array<QString, KeyCount> Keys; // key 01 first
    QString BaudAutomatic = QStringLiteral("Automatic baud");
    QStringList Missing; // keys of the section without a text: they keep the English one

    const QString& Key(int key) const { return Keys[static_cast<size_t>(key - 1)]; }
    const QString& operator[](PanelText text) const { return Key(static_cast<int>(text)); }
};

// The texts the program shows when no translation is chosen.
PanelTexts EnglishPanelTexts();
// The texts of the translation the file names; the English ones where the file cannot
// be used (usable false), names no language or has no section for it.
PanelTexts ReadPanelTexts(const QString& file, bool usable);
// Whether a line of the file, blanks at both ends removed, is the line (a to z in
// either case). Lines are read as the INI layer reads them.
bool FileContainsLine(const QString& fileName, const QString& lineText);

// The words for old data in the language's section of the language file (keys 41 to
// 49); a key the section lacks, or a file that cannot be read, keeps the English words.
StaleWords ReadStaleWords(const QString& file, const QString& language);
