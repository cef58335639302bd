// The panel's baud-rate box: the choice stored and handed to the port's rate search,
// which applies it at once.
#include "ui/window/form1.h"
#include "ui/settings/settings_store.h"

#include "core/options.h"
#include "sources/baud_searcher.h"

#include <QComboBox>

void TForm1::ShowBaudChoice() { Controls().ComboBoxBaud->setCurrentIndex(Controls().ComboBoxBaud->findData(Baud->Choice())); }

void TForm1::ComboBoxBaudChange()
{
    const int choice = Controls().ComboBoxBaud->currentData().toInt();
    try {
        Settings->Store([choice](const QString& file) { WriteBaud(file, choice); });
        Baud->Choose(choice);
    } catch (...) {
        ShowPortState();
        throw;
    }
    ShowPortState();
}
