/*
 * Filters and compares lists of recorded canvas operations. The filters copy what matches in
 * recorded order, and HasLine searches what LinesOf returns. Shifted and SameOps together can show
 * that one frame is another one moved: shift the first, then compare it with the second.
 */
#include "support/canvas_ops.h"

std::vector<TCanvasOp> OpsOf(const std::vector<TCanvasOp>& ops, TCanvasOpKind kind)
{
    std::vector<TCanvasOp> out;
    for (const TCanvasOp& op : ops)
        if (op.Kind == kind) out.push_back(op);
    return out;
}

std::vector<LineOp> LinesOf(const std::vector<TCanvasOp>& ops)
{
    std::vector<LineOp> out;
    // Relies on a LineTo operation holding its start in Points[0] and its end in Points[1].
    for (const TCanvasOp& op : ops)
        if (op.Kind == TCanvasOpKind::LineTo) out.push_back({op.Points[0], op.Points[1], op.PenWidth, op.PenColor});
    return out;
}

bool HasLine(const std::vector<LineOp>& lines, QPoint from, QPoint to)
{
    // Direction counts: a line from (0,0) to (5,0) is not found as (5,0) to (0,0). Width and
    // colour are ignored.
    for (const LineOp& l : lines)
        if (l.From == from && l.To == to) return true;
    return false;
}

std::vector<TCanvasOp> Shifted(std::vector<TCanvasOp> ops, int dx, int dy)
{
    for (TCanvasOp& op : ops)
        for (QPoint& p : op.Points) p += QPoint(dx, dy);
    return ops;
}

// The brush matters only to the shapes it fills.
static bool Filled(const TCanvasOp& op)
{
    return op.Kind == TCanvasOpKind::Rectangle || op.Kind == TCanvasOpKind::Ellipse || op.Kind == TCanvasOpKind::Polygon;
}

::testing::AssertionResult SameOps(const std::vector<TCanvasOp>& a, const std::vector<TCanvasOp>& b)
{
    // Equal sizes are what make b[i] valid in the loop below.
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "op counts " << a.size() << " and " << b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        const TCanvasOp &x = a[i], &y = b[i];
        // The brush colour counts only for a solid brush, so two unfilled rectangles with
        // different leftover brush colours are still the same.
        if (x.Kind != y.Kind || x.Points != y.Points || x.PenWidth != y.PenWidth || x.PenColor != y.PenColor ||
            (Filled(x) && (x.BrushStyle != y.BrushStyle ||
                           (x.BrushStyle == TBrushStyle::bsSolid && x.BrushColor != y.BrushColor)))) {
            auto show = [](const TCanvasOp& o) {
                std::string s = "kind " + std::to_string(int(o.Kind)) + " pen " + std::to_string(o.PenWidth) + " points";
                for (const QPoint& p : o.Points) s += " (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
                return s;
            };
            return ::testing::AssertionFailure() << "op " << i << ": " << show(x) << " vs " << show(y);
        }
    }
    return ::testing::AssertionSuccess();
}
