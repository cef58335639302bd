// The eight direction names of the instrument: English, or local names from the
// settings file in which "#" and a decimal code stand for any character.
#include "ui/window/form1.h"
#include "ui/settings/settings_store.h"

#include "core/basis.h"
#include "core/directions.h"
#include "ui/controls/radio_group.h"

#include <QLabel>
#include <QStringList>

void TForm1::SetDirectionNames()
{
    if (Controls().RGDirections->ItemIndex() == 0) {
        Chosen.Directions = EnglishDirectionNames();
    } else if (Controls().RGDirections->ItemIndex() == 1) {
        const QString key = QStringLiteral("DIRECTIONSLOCAL");
        const QString value = CleanLocalDirections(
            IniReadString(SettingsFile(), QStringLiteral("INSTRUMENT"), key, DefaultLocalDirections()));
        Settings->Store([&](const QString& file) { IniWriteString(file, QStringLiteral("INSTRUMENT"), key, value); });
        Chosen.LocalDanish = IsDanishDirections(value);
        Chosen.Directions = LocalDirectionNames(value);
    }
    QStringList names(Chosen.Directions.begin(), Chosen.Directions.end());
    Controls().LbLocal->setText(names.join(QLatin1Char(',')));
}

