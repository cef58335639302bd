// The numbered screenshots of a screenshot build: the first frame of every visit to
// the instrument goes to krlnscreenshot-NNN.jpg, the next number each time.
#pragma once

#include <QImage>
#include <QString>

class ScreenshotSeries {
public:
    // Pictures go to the folder named (made when it is missing), or to the current
    // folder when none is named (a portable program).
    explicit ScreenshotSeries(QString folder = QString());

    int NextNumber() const { return Next; }
    void SetNextNumber(int number) { Next = number; }
    bool SavedThisVisit() const { return Saved; }
    // A new visit to the instrument: its first frame is saved.
    void NewVisit() { Saved = false; }
    // As the visit's picture had been saved: no frame of it is saved.
    void SkipVisit() { Saved = true; }
    // Saves the picture unless this visit has one, under the next number. A save that
    // fails raises its error and leaves the number and the visit alone, so the next
    // frame of the same visit tries again.
    void Save(const QImage& picture);

private:
    QString Folder;
    int Next = 0;
    bool Saved = false;
};
