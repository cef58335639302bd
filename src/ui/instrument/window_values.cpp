#include "ui/instrument/window_values.h"

#include "ui/window/form1.h"
#include "ui/controls/radio_group.h"

#include <utility>

namespace {

// Each geometry field of the window beside its place in the layout.
constexpr std::pair<int InstrumentLayout::*, int TForm1::*> LayoutFields[] = {
    {&InstrumentLayout::SBARb, &TForm1::SBARb},       {&InstrumentLayout::SBARhsize, &TForm1::SBARhsize},
    {&InstrumentLayout::SBARvsize, &TForm1::SBARvsize}, {&InstrumentLayout::LeftMargin, &TForm1::LeftMargin},
    {&InstrumentLayout::SOGx, &TForm1::SOGx},         {&InstrumentLayout::SOGy, &TForm1::SOGy},
    {&InstrumentLayout::SOGhsize, &TForm1::SOGhsize}, {&InstrumentLayout::SOGvsize, &TForm1::SOGvsize},
    {&InstrumentLayout::COGx, &TForm1::COGx},         {&InstrumentLayout::COGy, &TForm1::COGy},
    {&InstrumentLayout::COGhsize, &TForm1::COGhsize}, {&InstrumentLayout::COGvsize, &TForm1::COGvsize},
    {&InstrumentLayout::DIRx, &TForm1::DIRx},         {&InstrumentLayout::DIRy, &TForm1::DIRy},
    {&InstrumentLayout::DIRhsize, &TForm1::DIRhsize}, {&InstrumentLayout::DIRvsize, &TForm1::DIRvsize},
    {&InstrumentLayout::OPPx, &TForm1::OPPx},         {&InstrumentLayout::OPPy, &TForm1::OPPy},
    {&InstrumentLayout::OPPhsize, &TForm1::OPPhsize}, {&InstrumentLayout::OPPvsize, &TForm1::OPPvsize},
    {&InstrumentLayout::COMPx, &TForm1::COMPx},       {&InstrumentLayout::COMPy, &TForm1::COMPy},
    {&InstrumentLayout::COMPa, &TForm1::COMPa},       {&InstrumentLayout::COMPr, &TForm1::COMPr},
    {&InstrumentLayout::COMPpw, &TForm1::COMPpw},     {&InstrumentLayout::POSx, &TForm1::POSx},
    {&InstrumentLayout::POSy1, &TForm1::POSy1},       {&InstrumentLayout::POSy2, &TForm1::POSy2},
    {&InstrumentLayout::POSy3, &TForm1::POSy3},       {&InstrumentLayout::POShsize, &TForm1::POShsize},
    {&InstrumentLayout::POSvsize, &TForm1::POSvsize},
};

} // namespace

InstrumentLayout LayoutOf(const TForm1& form)
{
    InstrumentLayout layout;
    for (const auto& [value, field] : LayoutFields) layout.*value = form.*field;
    return layout;
}

void SetLayout(TForm1& form, const InstrumentLayout& layout)
{
    for (const auto& [value, field] : LayoutFields) form.*field = layout.*value;
}

InstrumentColours ColoursOf(const TForm1& f)
{
    return {f.BGcol, f.SOGcol, f.COGcol, f.NORTHcol, f.ROSEcol, f.POScol, f.TOPcol, f.TIMEcol, f.BELLcol};
}

InstrumentColours CustomColoursOf(const TForm1& f)
{
    return {f.CustomBGcol,  f.CustomSOGcol, f.CustomCOGcol,  f.CustomNORTHcol, f.CustomROSEcol,
            f.CustomPOScol, f.CustomTOPcol, f.CustomTIMEcol, f.CustomBELLcol};
}

void SetColours(TForm1& f, const InstrumentColours& c)
{
    f.BGcol = c.BG, f.SOGcol = c.SOG, f.COGcol = c.COG, f.NORTHcol = c.NORTH, f.ROSEcol = c.ROSE;
    f.POScol = c.POS, f.TOPcol = c.TOP, f.TIMEcol = c.TIME, f.BELLcol = c.BELL;
}

int ChosenTopSpeed(const TForm1& form)
{
    const int k = form.RGTopSpeedLimit->ItemIndex();
    if (k >= 0 && k < static_cast<int>(form.TopSpeedLimitSetting.size()))
        return form.TopSpeedLimitSetting[static_cast<size_t>(k)];
    return form.TopSpeedLimit;
}
