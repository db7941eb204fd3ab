#pragma once
// The settings dialog's controls as plain values, and the rules that carry a settings record into
// them and back: which marks item an axis shows, the texts of the real-number edits and the rule
// that an edit the user did not touch leaves its ten bytes alone, the ranges of the spin edits,
// and which controls each check box and radio group enables. It holds no widget: the dialog reads
// its controls into these values and writes them out again, and everything in between is here.
//
// Fonts, captions and series styles are not among these values: the dialog's font buttons, the
// captions dialog and the series page change the record directly.
#include "core/errors.h"
#include "core/render/axis.h"
#include "core/render/extended.h"
#include "core/render/graph_environment.h"

#include <cstdint>
#include <string>

namespace kestrom {

// Items of an axis's marks radio group ("Числа", "Метки", "Нет").
enum TMarksItem : int {
    mkNumbers = 0,
    mkLabels = 1,
    mkNone = 2,
};

// "Метки" when the axis draws its labels, else "Числа" when it draws marks, else "Нет".
int MarksItemOf(bool ShowMarks, bool LabelMarks);

// Ranges of the spin edits.
inline constexpr int kDecimalsMax = 9; // SEd_ExactX, SEd_ExactY
inline constexpr int kAngleMax = 360;  // SEd_AngleX, SEd_AngleY (step 90)
inline constexpr int kAngleStep = 90;
inline constexpr int kLabelSpinMax = 1000000000; // seStrtLeg*, seStepLeg*

// A real-number edit: its text and whether the user changed it since it was filled. Edit texts
// here are UTF-8, as typed: a text that is no number ends up in a message.
struct TRealEdit {
    std::string Text;
    bool Modified = false;
};

// The edit of Field: FloatToEditText with Decimals decimals, not modified.
TRealEdit RealEditOf(const TExtended& Field, std::uint8_t Decimals, char Separator);

// A modified edit is read with Separator and stored into Field; an untouched one leaves Field's
// ten bytes exactly as they were, so the rounding of the shown text never reaches the record.
// Throws EConvertError for a modified text that is not a number.
void StoreRealEdit(const TRealEdit& Edit, TExtended& Field, char Separator);

// The controls of one axis page, with the grid page's controls of that axis. The Y page has no
// whole-number check box (IntGrid stays false and is not stored).
struct TAxisControls {
    bool AutoGap = false;  // ChBox_AutoGap*
    TRealEdit Min, Max;    // Ed_LeftX/Ed_RightX, Ed_LowY/Ed_TopY
    bool ShowZoom = false; // ChBox_ShowZoom*
    TRealEdit ZoomMin, ZoomMax;
    bool AutoExact = false;         // ChBox_AutoExact*
    int Exact = 0;                  // SEd_Exact*, 0 .. kDecimalsMax
    int MarkItem = mkNumbers;       // rgMark*
    int Angle = 0;                  // SEd_Angle*, 0 .. kAngleMax: the angle of the marks font
    bool AutoLeg = false;           // ChBox_AutoLeg*
    int LabelStart = 1;             // seStrtLeg*, 1 .. LabelStartMax
    int LabelStartMax = 1;          // the number of labels of the axis, at least 1
    bool LabelStartVisible = false; // more than one label
    int LabelStep = 1;              // seStepLeg*, 1 .. kLabelSpinMax
    bool IntGrid = false;           // ChBox_IntGridX
    bool AutoGrid = false;          // ChBox_AutoGrid*
    TRealEdit StartGrid, StepGrid;
    bool ShowGrid = false;       // ChBox_ShowGrid*
    std::uint32_t GridColor = 0; // ceGrid*
    int GridStyle = 0;           // Stl_Grid* item; -1 (no item selected) leaves the field as it was
};

// The general page.
struct TGeneralControls {
    bool ShowLegBox = false;                                  // ChBox_ShowLegBox
    bool ShowHoriz = false;                                   // ChBox_ShowHoriz
    bool AutoPosFrame = false;                                // ChBox_AutoPosFrame
    bool CenterFrame = false;                                 // ChBox_CenterFrame
    std::string FrameLeft, FrameTop, FrameWidth, FrameHeight; // Ed_Frame*, whole numbers
};

// The colours page.
struct TColorControls {
    std::uint32_t IntBorder = 0, IntFon = 0;       // ceIntBorder, ceIntFon
    std::uint32_t ExtBorder = 0, ExtFon = 0;       // ceExtBorder, ceExtFon
    std::uint32_t LegBoxBorder = 0, LegBoxFon = 0; // ceLegBoxBorder, ceLegBoxFon
    bool ShowZeroLine = false;                     // ChBox_ShowZeroLine
    std::uint32_t ZeroLine = 0;                    // ceZeroLine
};

struct TEnvControls {
    TAxisControls X;
    TAxisControls Y;
    TAxisControls& Axis(TAxisId Id) { return Id == TAxisId::X ? X : Y; }
    const TAxisControls& Axis(TAxisId Id) const { return Id == TAxisId::X ? X : Y; }
    TGeneralControls General;
    TColorControls Colors;
};

// The edits whose text can be refused, in the order they are stored.
enum class TEnvEdit {
    LeftX,
    RightX,
    ZoomMinX,
    ZoomMaxX,
    StartGridX,
    StepGridX,
    LowY,
    TopY,
    ZoomMinY,
    ZoomMaxY,
    StartGridY,
    StepGridY,
    FrameLeft,
    FrameTop,
    FrameWidth,
    FrameHeight,
};

// A text of the settings controls that is not a number: the conversion's message, and which edit
// holds it.
class EEnvControlValue : public EConvertError {
public:
    EEnvControlValue(const std::string& Message, TEnvEdit Edit)
        : EConvertError(Message), FEdit(Edit) {}
    TEnvEdit Edit() const { return FEdit; }

private:
    TEnvEdit FEdit;
};

// The controls showing Env, its X axis having LabelsX labels and its Y axis LabelsY; real numbers
// with Separator. Spin values are brought into their ranges as a spin edit would show them.
TEnvControls EnvToControls(const TGraphEnvironment& Env, int LabelsX, int LabelsY, char Separator);

// Stores the controls into Env: X axis, Y axis, general page, colours page. The Y marks item sets
// ShowMarksYRight together with ShowMarksY. Modified real edits are read with Separator, the
// frame edits are read as whole numbers whether changed or not. A text that does not convert
// throws EEnvControlValue naming its edit, and Env is then left as it was.
void ControlsToEnv(const TEnvControls& Controls, TGraphEnvironment& Env, char Separator);

// What the check boxes and the radio group of one axis enable or show.
struct TAxisEnables {
    bool MinMax = false;       // Ed_LeftX, Ed_RightX: scale not automatic
    bool Zoom = false;         // Ed_ZoomMinX, Ed_ZoomMaxX: scrolling shown
    bool Exact = false;        // SEd_ExactX: decimals not automatic
    bool StartGrid = false;    // Ed_StartGridX: ticks not automatic
    bool StepGrid = false;     // Ed_StepGridX: exactly when the start is
    bool Leg = false;          // seStrtLegX, seStepLegX: label step not automatic
    bool Grid = false;         // ceGridX, Stl_GridX: grid shown
    bool NumbersGroup = false; // gbMarkXNum shown ("Числа")
    bool LabelsGroup = false;  // gbMarkXLeg shown ("Метки")
    bool MarkFont = false;     // bFontLegX, SEd_AngleX, lAngleX: marks drawn
};

struct TEnvEnables {
    TAxisEnables X;
    TAxisEnables Y;
    TAxisEnables& Axis(TAxisId Id) { return Id == TAxisId::X ? X : Y; }
    const TAxisEnables& Axis(TAxisId Id) const { return Id == TAxisId::X ? X : Y; }
    bool LegendFont = false; // sb_FontLegBox and ChBox_ShowHoriz: legend box shown
    bool Frame = false;      // the four frame edits: plot position not automatic
    bool ZeroLine = false;   // ceZeroLine: zero lines shown
};

TAxisEnables AxisEnables(const TAxisControls& Axis);
TEnvEnables EnvEnables(const TEnvControls& Controls);

// The start spin edit of an axis's labels for Count labels: its upper bound and whether it shows.
void SetLabelCount(TAxisControls& Axis, int Count);

} // namespace kestrom
