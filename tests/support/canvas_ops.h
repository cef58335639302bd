// Filters and comparisons of the operations a recording canvas kept: what the
// drawing tests of the core and of the window check their frames with.
#pragma once

#include "core/schemes.h"
#include "platform/canvas.h"

#include <QPoint>

#include <gtest/gtest.h>

#include <vector>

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

