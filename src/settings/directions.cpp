// The eight direction names of the instrument: English, or local names from the
// settings file in which "#" and a decimal code stand for any character.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "platform/radio_group.h"

#include <QLabel>
#include <QStringList>

namespace {

const QString DefaultLocalNames = QStringLiteral("N,N#216,#216,S#216,S,SV,V,NV");

} // namespace

void TForm1::SetDirectionNames()
{
    if (RGDirections->ItemIndex() == 0) {
        CDstr = {QStringLiteral("N"), QStringLiteral("NE"), QStringLiteral("E"), QStringLiteral("SE"),
                 QStringLiteral("S"), QStringLiteral("SW"), QStringLiteral("W"), QStringLiteral("NW")};
    } else if (RGDirections->ItemIndex() == 1) {
        QString value = IniReadString(SettingsFile(), QStringLiteral("INSTRUMENT"), QStringLiteral("DIRECTIONSLOCAL"),
                                      DefaultLocalNames);
        TrimSpaces(value);
        RemoveChar(value, QLatin1Char(' '));
        IniWriteString(SettingsFile(), QStringLiteral("INSTRUMENT"), QStringLiteral("DIRECTIONSLOCAL"), value);
        // The Danish set: the three names with the letter Ø, each between commas.
        LocalDanish = value.contains(QStringLiteral(",N#216,")) && value.contains(QStringLiteral(",#216,")) &&
                      value.contains(QStringLiteral(",S#216,"));
        SplitFields(value, QStringLiteral(","));
        for (int i = 0; i < 8; ++i) CDstr[i] = i < FieldTable.Count ? DecodeCharCodes(FieldTable.Slots[i + 1]) : QString();
    }
    QStringList names(CDstr.begin(), CDstr.end());
    LbLocal->setText(names.join(QLatin1Char(',')));
}

QString TForm1::DecodeCharCodes(const QString& text)
{
    QString result;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        if (text[i] != QLatin1Char('#')) {
            result += text[i++];
            continue;
        }
        ++i; // the "#" itself is not copied
        for (int len = 3; len >= 1; --len) {
            if (i + len > n) continue;
            const QString group = text.mid(i, len);
            if (IsIntText(group)) {
                result += QChar(static_cast<char16_t>(TextToInt(group) & 0xFFFF));
                i += len;
                break;
            }
        }
    }
    return result;
}
