/*
 * Filters the widget's events for as long as the counter lives, counts paint events and returns
 * false, so each event still reaches the widget.
 */
#include "support/paint_counter.h"

#include <QEvent>
#include <QWidget>

PaintCounter::PaintCounter(QWidget& widget) : Widget(widget) { Widget.installEventFilter(this); }

PaintCounter::~PaintCounter() { Widget.removeEventFilter(this); }

bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &Widget && event->type() == QEvent::Paint) {
        ++Paints;
        if (OnPaint) OnPaint();
    }
    return false;
}
