// A wave-file player: opens a file by name, plays it to its end before returning, closes.
#pragma once

#include <QObject>
#include <QString>

class TMediaPlayer : public QObject {
    Q_OBJECT
public:
    explicit TMediaPlayer(QObject* parent = nullptr);
    ~TMediaPlayer() override;

    QString FileName() const { return File; }
    void SetFileName(const QString& name) { File = name; }
    bool Wait() const { return WaitFlag; }
    void SetWait(bool wait) { WaitFlag = wait; }
    bool Visible() const { return false; }
    void SetVisible(bool) {}

    void Open();  // raises EPlatformError naming the file when it cannot be opened
    void Play();  // plays from start to end; returns when done
    void Close();

private:
    QString File;
    bool WaitFlag = false;
};
