#include "ui/tools/screenshot_series.h"

#include "core/basis.h"
#include "platform/error_report.h"

#include <QDir>
#include <QImageWriter>
#include <QSaveFile>

namespace {

const QString ScreenshotPrefix = QStringLiteral("krlnscreenshot-");

QDir FolderOf(const QString& folder)
{
    if (folder.isEmpty()) return QDir::current();
    QDir().mkpath(folder);
    return QDir(folder);
}

// Written beside the target and renamed over it at the end: a failed save never
// leaves half a picture, and an existing file of that name is replaced. The reason
// it failed; empty when it did not.
QString SaveJpeg(const QImage& picture, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    QImageWriter writer(&file, "JPG");
    writer.setQuality(100);
    if (!writer.write(picture)) {
        file.cancelWriting();
        return writer.errorString();
    }
    return file.commit() ? QString() : file.errorString();
}

} // namespace

ScreenshotSeries::ScreenshotSeries(QString folder) : Folder(std::move(folder)) {}

void ScreenshotSeries::Save(const QImage& picture)
{
    if (Saved) return;
    const QString name = ScreenshotPrefix + IntToZeroPadded(Next, 3) + QStringLiteral(".jpg");
    const QString path = FolderOf(Folder).absoluteFilePath(name);
    const QString reason = SaveJpeg(picture, path);
    if (!reason.isEmpty())
        throw EPlatformError(QStringLiteral("Unable to save the screenshot %1: %2").arg(QDir::toNativeSeparators(path), reason));
    ++Next;
    Saved = true;
}
