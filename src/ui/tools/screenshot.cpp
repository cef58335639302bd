// Screenshots of the instrument (screenshot builds) and the documentation button.
#include "ui/window/form1.h"
#include "ui/instrument/instrument_view.h"

#include "core/basis.h"
#include "platform/error_report.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QUrl>

namespace {

const QString ScreenshotPrefix = QStringLiteral("krlnscreenshot-");
// The current folder of a portable program, the user's pictures folder (made when it
// is missing) of an installed one.
QDir ScreenshotFolder(const FilePlaces& places)
{
    const QString& folder = places.ScreenshotFolder;
    if (folder.isEmpty()) return QDir::current();
    QDir().mkpath(folder);
    return QDir(folder);
}

} // namespace

// The first frame of every visit to the instrument goes to krlnscreenshot-NNN.jpg in
// the current folder (the pictures folder of an installed program). A save that fails leaves the number and the flag alone, so the
// next frame of the same visit tries again.
void TForm1::SaveScreenshot()
{
    if (ScreenshotSaved) return;

    // A picture of the window's size, copied pixel for pixel from its drawing surface:
    // the instrument's frame image in instrument mode, the rendered widgets otherwise.
    QImage bitmap(width(), height(), QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    {
        QPainter p(&bitmap);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (InstrumentScreen && !View->Image().isNull())
            p.drawImage(0, 0, View->Image());
        else
            p.drawPixmap(0, 0, grab());
    }

    const QString name = ScreenshotPrefix + IntToZeroPadded(NextScreenshotBmpNumber, 3) + QStringLiteral(".jpg");
    const QString path = ScreenshotFolder(Places()).absoluteFilePath(name);

    // Written beside the target and renamed over it at the end: a failed save never
    // leaves half a picture, and an existing file of that name is replaced.
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
    } else {
        QImageWriter writer(&file, "JPG");
        writer.setQuality(100);
        if (!writer.write(bitmap)) {
            reason = writer.errorString();
            file.cancelWriting();
        } else if (!file.commit()) {
            reason = file.errorString();
        }
    }
    if (!reason.isEmpty())
        throw EPlatformError(QStringLiteral("Unable to save the screenshot %1: %2").arg(QDir::toNativeSeparators(path), reason));

    NextScreenshotBmpNumber = NextScreenshotBmpNumber + 1;
    ScreenshotSaved = true;
}

// Hands the file to whatever program the desktop associates with it. The name is
// passed as a file address, never as a command line. When the desktop has no program
// for it, the user is told where the file is, so it can be opened another way.
void TForm1::OpenDocument(const QString& fileName)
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
