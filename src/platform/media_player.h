// A wave-file player: opens a file by name, plays it to its end before returning, closes.
// libsndfile decodes the file, ALSA plays it on the default sound device.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class TMediaPlayer : public QObject {
    Q_OBJECT
public:
    explicit TMediaPlayer(QObject* parent = nullptr);
    ~TMediaPlayer() override;

    // The file is used as named: a bare name is resolved against the current folder.
    QString FileName() const { return File; }
    void SetFileName(const QString& name) { File = name; }
    bool Wait() const { return WaitFlag; }
    void SetWait(bool wait) { WaitFlag = wait; }
    bool Visible() const { return false; }
    void SetVisible(bool) {}
    // The ALSA device the sound goes to; "default" unless changed.
    QString DeviceName() const { return Device; }
    void SetDeviceName(const QString& name) { Device = name; }
    bool IsOpen() const { return Stream != nullptr; }

    // Opens the file and the sound device. Raises EPlatformError naming the file when it is
    // missing, unreadable or not a sound file, and "no sound output: <reason>" when no sound
    // device can be opened. An open player is closed first.
    void Open();
    // Plays the file from its start to its end and returns only then (Wait or not: there is
    // no playing in the background). Raises EPlatformError when the player is not open or the
    // device fails while playing.
    void Play();
    // Releases the device and the file; closing a closed player does nothing.
    void Close();

private:
    struct TStream;
    QString File;
    QString Device = QStringLiteral("default");
    bool WaitFlag = false;
    std::unique_ptr<TStream> Stream;
};
