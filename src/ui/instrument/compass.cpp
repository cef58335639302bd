// The window's compass operations: the compass itself is drawn by the core.
#include "ui/window/form1.h"

#include "core/compass.h"
#include "core/directions.h"
#include "platform/canvas.h"
#include "ui/controls/radio_group.h"

QPoint TForm1::RotatePoint(QPoint point, double angle)
{
    return ::RotatePoint(point, angle);
}

void TForm1::RotatedMoveTo(int centreX, int offsetX, int centreY, int offsetY, double angle)
{
    const QPoint p = ::RotatePoint(QPoint(offsetX, offsetY), angle);
    WindowCanvas().MoveTo(centreX + p.x(), centreY + p.y());
}

void TForm1::RotatedLineTo(int centreX, int offsetX, int centreY, int offsetY, double angle)
{
    const QPoint p = ::RotatePoint(QPoint(offsetX, offsetY), angle);
    WindowCanvas().LineTo(centreX + p.x(), centreY + p.y());
}

void TForm1::DrawCompass(int centreX, int centreY, int needleLength, int radius, int penWidth, int course)
{
    const CompassValue compass{QPoint(centreX, centreY),
                               needleLength,
                               radius,
                               penWidth,
                               course,
                               RGCompassUp->ItemIndex() == 1,
                               RGNorthIndicator->ItemIndex() == 1,
                               CourseKnown(Shown.Course),
                               Colours.ROSE,
                               Colours.NORTH,
                               Colours.COG,
                               Colours.BG};
    ::DrawCompass(WindowCanvas(), compass);
}

void TForm1::DrawCourseArrow(int centreX, int centreY, int size, int penWidth, int angle)
{
    if (!CourseKnown(Shown.Course)) return;
    if (RGCompassUp->ItemIndex() == 1) angle = 0;
    ::DrawCourseArrow(WindowCanvas(), QPoint(centreX, centreY), size, penWidth, angle, Colours.COG);
}
