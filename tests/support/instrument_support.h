// Helpers of the instrument tests: a recording canvas on the window, filters of
// recorded operations, and a screen of a chosen size for the offscreen platform.
#pragma once

#include "ui/window/form1.h"
#include "platform/canvas.h"
#include "support/offscreen_screen.h"

#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

// Puts a recording canvas on the window (it records and paints into FrameImage).
TRecordingCanvas& RecordOn(TForm1& form);

// The recorded operations of one kind.
std::vector<TCanvasOp> OpsOf(const std::vector<TCanvasOp>& ops, TCanvasOpKind kind);

// A straight line drawn with LineTo: from, to, pen width and colour.
struct LineOp {
    QPoint From, To;
    int Width;
    TColor Colour;
    bool operator==(const LineOp&) const = default;
};
std::vector<LineOp> LinesOf(const std::vector<TCanvasOp>& ops);
bool HasLine(const std::vector<LineOp>& lines, QPoint from, QPoint to);

// Operations moved by (dx, dy).
std::vector<TCanvasOp> Shifted(std::vector<TCanvasOp> ops, int dx, int dy);
// Equal kinds, points and pens (and brushes of filled shapes), operation by operation.
::testing::AssertionResult SameOps(const std::vector<TCanvasOp>& a, const std::vector<TCanvasOp>& b);

