// One whole instrument frame, drawn from a cleared background: speed bar, SOG,
// compass, COG with direction name and reciprocal, position, bell icon, time and unit.
#include "app/form1.h"
#include "instrument/layout.h"

#include "basis/demo_basis.h"
#include "platform/canvas.h"
#include "platform/radio_group.h"

#include <QCheckBox>
#include <QFont>

namespace {

// Faces that stand in for the rounded bold font where it is not installed,
// roundest first; the last is on every Debian desktop.
void RegisterRoundedFallbacks()
{
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("ARIAL Rounded MT Bold"),
                                   {QStringLiteral("Arial Rounded MT Bold"), QStringLiteral("Varela Round"),
                                    QStringLiteral("Nunito"), QStringLiteral("M PLUS Rounded 1c"),
                                    QStringLiteral("Comfortaa"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)done;
}

// One or two characters get blanks in front, so the figures stand right-aligned in three places.
QString WidenCourse(const QString& cogText)
{
    if (cogText.size() == 1) return QStringLiteral("  ") + cogText;
    if (cogText.size() == 2) return QStringLiteral(" ") + cogText;
    return cogText;
}

// A speed above the top of the scale can have more places before the point than the
// layout made room for; it is drawn as the layout for that many places draws it, so
// the figures never run into the compass.
SpeedFiguresGeometry ShownSpeedFigures(const TForm1& form, const QString& sogText)
{
    const int places = WholePlaces(sogText);
    if (places <= SpeedFigurePlaces(form.TopSpeedLimit)) return {form.SOGx, form.SOGy, form.SOGhsize, form.SOGvsize};
    return SpeedFiguresLayout(form.width(), form.height(), places);
}

} // namespace

void TForm1::DrawInstrument(const QString& sogText, const QString& cogText, const QString& latitudeText,
                            const QString& longitudeText, const QString& timeText)
{
    TCanvas& c = WindowCanvas();
    ClearInstrument();
    DrawSpeedBar(TextToReal(sogText));
    const SpeedFiguresGeometry sog = ShownSpeedFigures(*this, sogText);
    DrawDecimalText(sog.X, sog.Y, sogText, SOGcol, sog.HSize, sog.VSize);
    DrawCompass(COMPx, COMPy, COMPa, COMPr, COMPpw, TextToInt(cogText));

    const QString cog = WidenCourse(cogText);
    DrawGlyphText(COGx, COGy, cog, COGcol, COGhsize, COGvsize, &c);
    // "---" (no speed) is no course: it has no direction and no reciprocal either.
    if (cog != QStringLiteral("---")) {
        const QString direction = CourseToDirection(cog);
        if (RGDirections->ItemIndex() == 0 || LocalDanish)
            DrawGlyphText(DIRx, DIRy, direction, COGcol, DIRhsize, DIRvsize, &c);
        else
            DrawRoundedText(DIRx, DIRy, direction, COGcol, DIRhsize, DIRvsize);
        DrawGlyphText(OPPx, OPPy, OppositeCourse(cog), COGcol, OPPhsize, OPPvsize, &c);
    }

    DrawGlyphText(POSx, POSy1, latitudeText, POScol, POShsize, POSvsize, &c);
    DrawGlyphText(POSx, POSy2, longitudeText, POScol, POShsize, POSvsize, &c);
    if (CBSkibsUrAktivt->isChecked())
        DrawGlyphText(POSx, POSy3, QStringLiteral("         ") + BellIconStr, BELLcol, POShsize, POSvsize, &c);
    DrawGlyphText(POSx, POSy3, timeText, TIMEcol, POShsize, POSvsize, &c);
    DrawGlyphText(RoundHalfEven(width() * 0.49L), RoundHalfEven(height() * 0.04L), SpeedUnitStr, TOPcol, POShsize,
                  POSvsize, &c);
    if (GlyphTestMode) {
        DrawGlyphText(30, RoundHalfEven(height() * 0.6L), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 0, 5, 5, &c);
        DrawGlyphText(30, RoundHalfEven(height() * 0.7L), QStringLiteral("\u00C6\u00D8\u00C5-0123456789-# -$-%"), 0, 5, 5, &c);
    }

    // The frame is on the screen when this returns.
    c.EndPaint();
    repaint();
}

QString TForm1::CourseToDirection(const QString& cogText) const
{
    const int c = TextToInt(cogText);
    if (c < 0 || c > 360) return QString();
    if (c >= 338) return CDstr[0];
    return CDstr[(c + 22) / 45];
}

QString TForm1::OppositeCourse(const QString& cogText)
{
    long long c = static_cast<long long>(TextToInt(cogText)) + 180;
    if (c >= 360) c -= 360;
    return QString::number(c);
}

void TForm1::DrawRoundedText(int x, int y, const QString& text, TColor colour, int hsize, int vsize)
{
    RegisterRoundedFallbacks();
    const int S = RoundHalfEven((hsize + vsize) / 2.0L) * 12;
    const int xs = x - RoundHalfEven(S / 8.0L);
    const int ys = y - RoundHalfEven(S / 3.0L);
    TCanvas& c = WindowCanvas();
    c.SetFontName(QStringLiteral("ARIAL Rounded MT Bold"));
    c.SetFontStyle(TFontStyles{.Bold = true});
    c.SetFontSize(S);
    c.SetFontColor(colour);
    c.SetBrushStyle(TBrushStyle::bsClear);
    c.TextOut(xs, ys, text);
}
