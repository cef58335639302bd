// Loading the settings file and the language file as a user may leave them: any
// bytes. Loading may report errors (they are shown and the program goes on) but
// must not crash or misbehave.
//
// Input: settings file \0 language file (without a zero byte, the shipped language file).
#include "fuzz_support.h"

#include "sources/serial_names.h"
#include "platform/error_report.h"
#include "ui/controls/radio_group.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// The window as it starts: the first item of every group and the bell off.
void StartingState(TForm1& w)
{
    for (TRadioGroup* g : {w.Controls().RGColors, w.Controls().RGNorthIndicator, w.Controls().RGCompassUp, w.Controls().RGDirections, w.Controls().RGSpeedUnit, w.Controls().RGTopSpeedLimit})
        g->SetItemIndex(0);
    w.Controls().CBSkibsUrAktivt->setChecked(false);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzing();
    TForm1& w = FuzzWindow();
    // One port in the list, and no device stands for it: loading it fails as a held port does.
    w.Controls().ComboBoxPorts->clear();
    w.Controls().ComboBoxPorts->addItem(SerialPortPrefix() + QStringLiteral("Fuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TForm1& w = FuzzWindow();
    StartingState(w);
    const QList<QByteArray> parts = SplitInput(data, size, 2);
    static const QByteArray shippedLanguages = ShippedFile(QStringLiteral("Kurslyn-languages.txt"));
    WriteProgramFile(QStringLiteral("Kurslyn.ini"), parts[0]);
    WriteProgramFile(QStringLiteral("Kurslyn-languages.txt"), parts.size() > 1 ? parts[1] : shippedLanguages);

    FuzzErrors().RunGuarded([&w] { w.ReadFiles(); });
    FuzzErrors().RunGuarded([&w] { w.ReadFiles(); });
    RunPendingEvents();
    return 0;
}
