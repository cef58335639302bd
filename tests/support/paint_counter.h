// Watches one widget's paint events: a picture has reached the screen when its paint
// event has come. Counts them and runs OnPaint at each, before the widget paints.
// No test framework in it, so the benchmarks use it too.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget);
    ~PaintCounter() override;
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int Count() const { return Paints; }
    std::function<void()> OnPaint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& Widget;
    int Paints = 0;
};
