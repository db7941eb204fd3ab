/*
 * Carries the chart settings record into the settings dialog's control values and back, and works
 * out which controls are enabled. EnvToControls fills both axis pages, the general page and the
 * colours page from the record. ControlsToEnv writes them back in the same order into a copy, so a
 * text that fails to parse throws EEnvControlValue naming its edit and leaves the record as it
 * was. AxisEnables and EnvEnables depend only on the control values, so they can be run again
 * after any change in the dialog.
 */
#include "core/dialogs/env_controls.h"

#include "core/render/axis.h"
#include "core/render/axis_text.h"
#include "core/render/canvas_wmf.h"
#include "core/text/number_text.h"

#include <algorithm>

namespace kestrom {

namespace {

bool On(std::uint8_t Flag) {
    return Flag != 0;
}

// Grid styles past the last item leave the style box without a selection.
int GridStyleItem(TPenStyleExt Style) {
    // Only the low seven bits choose the item, so a style of 130 shows item 2. An item at or past
    // kPenStyleExtCount gives -1, which StoreAxis then does not store.
    const int item = static_cast<int>(Style) & 0x7F;
    return item < kPenStyleExtCount ? item : -1;
}

// An angle the spin edit can show, with the same direction: 0 .. 360 as it is, any other angle
// reduced to 0 .. 359.
int AngleItem(std::int32_t Angle) {
    // E.g. 360 stays 360, while -90 or 450 go through NormalizeAngle.
    return Angle >= 0 && Angle <= kAngleMax ? Angle : TCanvasWMF::NormalizeAngle(Angle);
}

TAxisControls AxisToControls(const TConstAxisSettings& F, int Labels, char Separator) {
    TAxisControls a;
    a.MarkItem = MarksItemOf(On(F.ShowMarks()), On(F.LabelMarks()));
    a.ShowGrid = On(F.ShowGrid());
    a.AutoGap = On(F.AutoScale());
    a.AutoExact = On(F.AutoDecimals());
    a.AutoGrid = On(F.AutoTicks());
    a.AutoLeg = On(F.AutoLabelStep());
    a.ShowZoom = On(F.Scroll());
    a.IntGrid = F.IntegerTicks();
    a.GridColor = F.ColorGrid();
    a.GridStyle = GridStyleItem(F.GridStyle());
    // One decimals value formats all six real edits of the axis.
    const std::uint8_t decimals = F.Decimals();
    a.Min = RealEditOf(F.RangeMin(), decimals, Separator);
    a.Max = RealEditOf(F.RangeMax(), decimals, Separator);
    a.ZoomMin = RealEditOf(F.ViewMin(), decimals, Separator);
    a.ZoomMax = RealEditOf(F.ViewMax(), decimals, Separator);
    a.StartGrid = RealEditOf(F.TickStart(), decimals, Separator);
    a.StepGrid = RealEditOf(F.TickStep(), decimals, Separator);
    // Runs before LabelStart is assigned, so that LabelStartMax is known for the clamp on the next
    // line.
    SetLabelCount(a, Labels);
    // E.g. a LabelStart of 7 with 3 labels shows 3, and 0 or a negative value shows 1.
    a.LabelStart = std::clamp<std::int32_t>(F.LabelStart(), 1, a.LabelStartMax);
    a.LabelStep = std::clamp<std::int32_t>(F.LabelStep(), 1, kLabelSpinMax);
    a.Exact = std::min<int>(decimals, kDecimalsMax);
    const std::int32_t angle = F.FontMarks().Angle; // a packed field: read by value
    a.Angle = AngleItem(angle);
    return a;
}

// Turns a conversion error into EEnvControlValue carrying the failing edit; any other exception
// passes through unchanged.
template <typename TAction> void StoreEdit(TEnvEdit Edit, TAction Action) {
    try {
        Action();
    } catch (const EConvertError& e) {
        throw EEnvControlValue(e.what(), Edit);
    }
}

// The six real edits of an axis come in this order in TEnvEdit, from the axis' first one.
TEnvEdit FirstAxisEdit(TAxisId Axis) {
    // Relies on TEnvEdit listing the edits in the same order as the arrays in StoreAxis: Y's
    // fourth edit (offset 3) is LowY + 3 = ZoomMaxY.
    return Axis == TAxisId::X ? TEnvEdit::LeftX : TEnvEdit::LowY;
}

void StoreAxis(const TAxisControls& a, const TAxisSettings& F, char Separator) {
    // The item maps back onto two flags: mkLabels sets both, mkNumbers only ShowMarks, mkNone
    // neither. Reading them back through MarksItemOf gives the same item.
    F.ShowMarks() = a.MarkItem != mkNone;
    F.LabelMarks() = a.MarkItem == mkLabels;
    F.ShowGrid() = a.ShowGrid;
    F.AutoScale() = a.AutoGap;
    F.AutoDecimals() = a.AutoExact;
    F.AutoTicks() = a.AutoGrid;
    F.AutoLabelStep() = a.AutoLeg;
    F.Scroll() = a.ShowZoom;
    F.SetIntegerTicks(a.IntGrid); // nothing on an axis without whole-number ticks
    const TRealEdit* edits[] = {&a.Min, &a.Max, &a.ZoomMin, &a.ZoomMax, &a.StartGrid, &a.StepGrid};
    TExtended* fields[] = {&F.RangeMin(), &F.RangeMax(),  &F.ViewMin(),
                           &F.ViewMax(),  &F.TickStart(), &F.TickStep()};
    // Stored in order, so if one edit throws, the edits before it are already written; this only
    // affects the copy that ControlsToEnv works on.
    for (int i = 0; i < 6; ++i)
        StoreEdit(static_cast<TEnvEdit>(static_cast<int>(FirstAxisEdit(F.Id())) + i),
                  [&] { StoreRealEdit(*edits[i], *fields[i], Separator); });
    // Clamped on store as well, so an Exact of 12 is stored as 9 in the one-byte field.
    F.Decimals() = static_cast<std::uint8_t>(std::clamp(a.Exact, 0, kDecimalsMax));
    F.FontMarks().Angle = std::clamp(a.Angle, 0, kAngleMax);
    F.SetColorGrid(a.GridColor);
    if (a.GridStyle >= 0)
        F.GridStyle() = static_cast<TPenStyleExt>(a.GridStyle);
    // The max with 1 keeps the clamp bounds in order even when LabelStartMax is below 1, since
    // std::clamp needs low <= high.
    F.SetLabelStart(std::clamp(a.LabelStart, 1, std::max(a.LabelStartMax, 1)));
    F.SetLabelStep(std::clamp(a.LabelStep, 1, kLabelSpinMax));
}

std::int32_t FrameValue(const std::string& Text, TEnvEdit Edit) {
    std::int32_t value = 0;
    // Parsed every time, so a frame text that does not convert fails even when the user left it
    // alone.
    StoreEdit(Edit, [&] { value = text::ParseInt(Text); });
    return value;
}

} // namespace

int MarksItemOf(bool ShowMarks, bool LabelMarks) {
    // Labels take precedence: LabelMarks alone gives mkLabels even when ShowMarks is off.
    if (LabelMarks)
        return mkLabels;
    return ShowMarks ? mkNumbers : mkNone;
}

TRealEdit RealEditOf(const TExtended& Field, std::uint8_t Decimals, char Separator) {
    return {FloatToEditText(Decimals, Field.Get(), Separator), false};
}

void StoreRealEdit(const TRealEdit& Edit, TExtended& Field, char Separator) {
    if (!Edit.Modified)
        return;
    Field.Set(text::ParseFieldFloat(Edit.Text, Separator));
}

void SetLabelCount(TAxisControls& Axis, int Count) {
    // A Count of 0 or less still gives a maximum of 1, so the spin range is never empty; the spin
    // edit shows only from two labels on.
    Axis.LabelStartMax = std::max(Count, 1);
    Axis.LabelStartVisible = Count > 1;
    Axis.LabelStart = std::clamp(Axis.LabelStart, 1, Axis.LabelStartMax);
}

TEnvControls EnvToControls(const TGraphEnvironment& Env, int LabelsX, int LabelsY, char Separator) {
    TEnvControls c;
    for (TAxisId axis : kAxes)
        c.Axis(axis) = AxisToControls(AxisSettings(Env, axis),
                                      axis == TAxisId::X ? LabelsX : LabelsY, Separator);

    c.General.ShowLegBox = On(Env.ShowLegends);
    c.General.ShowHoriz = On(Env.LegendsHorizontal);
    c.General.AutoPosFrame = On(Env.AutoPlotPos);
    c.General.CenterFrame = On(Env.SquarePlot);
    c.General.FrameLeft = std::to_string(Env.FrameLeft);
    c.General.FrameTop = std::to_string(Env.FrameTop);
    c.General.FrameWidth = std::to_string(Env.FrameWidth);
    c.General.FrameHeight = std::to_string(Env.FrameHeight);

    c.Colors.IntBorder = Env.ColorPlotBorder;
    c.Colors.IntFon = Env.ColorPlotBack;
    c.Colors.ExtBorder = Env.ColorOuterBorder;
    c.Colors.ExtFon = Env.ColorOuterBack;
    c.Colors.LegBoxBorder = Env.ColorLegendsBorder;
    c.Colors.LegBoxFon = Env.ColorLegendsBack;
    c.Colors.ShowZeroLine = On(Env.ShowZeroLines);
    c.Colors.ZeroLine = Env.ColorZeroLines;
    return c;
}

void ControlsToEnv(const TEnvControls& Controls, TGraphEnvironment& Env, char Separator) {
    // Stored into a copy first: a text that does not convert leaves the record whole.
    TGraphEnvironment env = Env;

    // AxisSettings over env edits the copy, so Env itself is untouched until the end.
    for (TAxisId axis : kAxes)
        StoreAxis(Controls.Axis(axis), AxisSettings(env, axis), Separator);
    // The Y marks item rules the marks on both sides of the plot.
    env.ShowMarksYRight = Controls.Y.MarkItem != mkNone;

    const TGeneralControls& g = Controls.General;
    env.ShowLegends = g.ShowLegBox;
    env.LegendsHorizontal = g.ShowHoriz;
    env.AutoPlotPos = g.AutoPosFrame;
    env.SquarePlot = g.CenterFrame;
    env.FrameLeft = FrameValue(g.FrameLeft, TEnvEdit::FrameLeft);
    env.FrameTop = FrameValue(g.FrameTop, TEnvEdit::FrameTop);
    env.FrameWidth = FrameValue(g.FrameWidth, TEnvEdit::FrameWidth);
    env.FrameHeight = FrameValue(g.FrameHeight, TEnvEdit::FrameHeight);

    const TColorControls& k = Controls.Colors;
    env.ColorPlotBorder = k.IntBorder;
    env.ColorPlotBack = k.IntFon;
    env.ColorOuterBorder = k.ExtBorder;
    env.ColorOuterBack = k.ExtFon;
    env.ColorLegendsBorder = k.LegBoxBorder;
    env.ColorLegendsBack = k.LegBoxFon;
    env.ShowZeroLines = k.ShowZeroLine;
    env.ColorZeroLines = k.ZeroLine;

    // Reached only when every text converted; this one assignment replaces the whole record.
    Env = env;
}

TAxisEnables AxisEnables(const TAxisControls& Axis) {
    TAxisEnables e;
    e.MinMax = !Axis.AutoGap;
    e.Zoom = Axis.ShowZoom;
    e.Exact = !Axis.AutoExact;
    e.StartGrid = !Axis.AutoGrid;
    // StepGrid follows StartGrid: both depend on the AutoGrid box.
    e.StepGrid = e.StartGrid;
    e.Leg = !Axis.AutoLeg;
    e.Grid = Axis.ShowGrid;
    e.NumbersGroup = Axis.MarkItem == mkNumbers;
    e.LabelsGroup = Axis.MarkItem == mkLabels;
    e.MarkFont = Axis.MarkItem != mkNone;
    return e;
}

TEnvEnables EnvEnables(const TEnvControls& Controls) {
    TEnvEnables e;
    for (TAxisId axis : kAxes)
        e.Axis(axis) = AxisEnables(Controls.Axis(axis));
    e.LegendFont = Controls.General.ShowLegBox;
    e.Frame = !Controls.General.AutoPosFrame;
    e.ZeroLine = Controls.Colors.ShowZeroLine;
    return e;
}

} // namespace kestrom
