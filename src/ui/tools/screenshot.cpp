// Screenshots of the instrument (screenshot builds) and the documentation button.
#include "ui/window/form1.h"
#include "ui/tools/open_document.h"
#include "ui/instrument/instrument_view.h"

#include "platform/error_report.h"
#include "ui/tools/screenshot_series.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QUrl>

// The first frame of every visit to the instrument goes to krlnscreenshot-NNN.jpg in
// the current folder (the pictures folder of an installed program).
void TForm1::SaveScreenshot()
{
    if (Shots.SavedThisVisit()) return;

    // A picture of the window's size, copied pixel for pixel from its drawing surface:
    // the instrument's frame image in instrument mode, the rendered widgets otherwise.
    QImage bitmap(width(), height(), QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    {
        QPainter p(&bitmap);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (View->Showing() && !View->Image().isNull())
            p.drawImage(0, 0, View->Image());
        else
            p.drawPixmap(0, 0, grab());
    }

    Shots.Save(bitmap);
}

// Hands the file to whatever program the desktop associates with it. The name is
// passed as a file address, never as a command line. When the desktop has no program
// for it, the user is told where the file is, so it can be opened another way.
void OpenDocument(const QString& fileName)
{
    if (fileName.isEmpty()) return;
    const QString path = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    if (!QFileInfo::exists(path)) throw EPlatformError(QStringLiteral("The user guide %1 is not there.").arg(path));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        throw EPlatformError(QStringLiteral("No program to show the user guide was found on this computer.\n"
                                            "The guide is %1").arg(path));
}

void TForm1::BtnReadmeFileClick()
{
    OpenDocument(Places().GuideFile);
}
