/*
 * Tests the two-way mapping between a TGraphEnvironment record and the dialog's TEnvControls.
 * EnvToControls fills the controls from a record, given the label counts of each axis and a
 * decimal separator, and ControlsToEnv writes them back. The checks cover several rules. Edits
 * that were not typed into keep the record's exact bytes. Each control writes only its own byte
 * range, and ChangedBytes finds that range by comparing two records byte by byte. A bad text
 * throws EEnvControlValue, names its edit and leaves the whole record unchanged. The rules for
 * mark items, label-start limits and enabled controls are checked too.
 */
#include "core/dialogs/env_controls.h"
#include "core/render/graph_environment.h"
#include "support/same_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kestrom {
namespace {

using testing_support::SameBytes;

// Offsets of the bytes in which two records differ.
std::vector<std::size_t> ChangedBytes(const TGraphEnvironment& A, const TGraphEnvironment& B) {
    // The records are read as raw bytes, so a change anywhere in them is seen, and each offset
    // maps straight onto the byte ranges listed in EachControlStoresIntoItsOwnField.
    const auto* a = reinterpret_cast<const std::uint8_t*>(&A);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&B);
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < sizeof A; ++i)
        if (a[i] != b[i])
            changed.push_back(i);
    return changed;
}

// With DecimalsX 2 the edit shows 1.234567 as "1.23". Stored back unmodified, the record must
// still hold 1.234567, because only an edit marked Modified is parsed.
TEST(EnvControlsTest, UntouchedEditKeepsEveryDigitAndATouchedOneStoresItsText) {
    TGraphEnvironment env = DefaultEnvironment();
    env.DecimalsX = 2;
    env.RangeMinX.Set(1.234567);
    // The full extended value is kept so that it can be compared exactly after the round trip.
    const TExtended before = env.RangeMinX;

    for (const char separator : {'.', ','}) {
        // Failures are labelled with the separator in use, so a comma-only fault can be told
        // apart.
        SCOPED_TRACE(separator);
        TGraphEnvironment edited = env;
        TEnvControls c = EnvToControls(edited, 0, 0, separator);
        EXPECT_EQ(c.X.Min.Text, separator == '.' ? "1.23" : "1,23");
        EXPECT_FALSE(c.X.Min.Modified);
        ControlsToEnv(c, edited, separator);
        EXPECT_EQ(edited.RangeMinX, before);
        // The whole record must come back unchanged, not only this field.
        EXPECT_TRUE(SameBytes(edited, env));

        // Once typed into, the shown text is what is stored.
        c.X.Min.Modified = true;
        // Now the shown text "1.23" is parsed and replaces the value. The result equals
        // FromDouble(1.23), not the stored 1.234567.
        ControlsToEnv(c, edited, separator);
        EXPECT_EQ(edited.RangeMinX, TExtended::FromDouble(1.23));
        c.X.Min.Text = separator == '.' ? "-2.5" : "-2,5";
        ControlsToEnv(c, edited, separator);
        EXPECT_EQ(edited.RangeMinX.Get(), -2.5);
    }

    // The defaults' -0.1 has no exact double; untouched, its ten bytes come back as they were.
    TGraphEnvironment defaults = DefaultEnvironment();
    ControlsToEnv(EnvToControls(defaults, 0, 0, '.'), defaults, '.');
    EXPECT_TRUE(SameBytes(defaults, DefaultEnvironment()));
}

// Labels win even when Show is false, as the second case shows; numbers need Show; otherwise the
// item is mkNone.
TEST(EnvControlsTest, MarksItemFollowsLabelsThenMarks) {
    struct Case {
        bool Show, Labels;
        int Item;
    };
    for (const Case& c : {Case{true, true, mkLabels}, Case{false, true, mkLabels},
                          Case{true, false, mkNumbers}, Case{false, false, mkNone}})
        EXPECT_EQ(MarksItemOf(c.Show, c.Labels), c.Item) << c.Show << c.Labels;
}

TEST(EnvControlsTest, YMarksItemSetsTheRightHandMarksToo) {
    struct Case {
        int Item;
        std::uint8_t ShowMarks, ShowRight, Labels;
    };
    for (const Case& c :
         {Case{mkNone, 0, 0, 0}, Case{mkNumbers, 1, 1, 0}, Case{mkLabels, 1, 1, 1}}) {
        SCOPED_TRACE(c.Item);
        TGraphEnvironment env = DefaultEnvironment();
        // Starting from the opposite of the expected value proves that the store really writes
        // ShowMarksYRight.
        env.ShowMarksYRight = !c.ShowRight;
        TEnvControls controls = EnvToControls(env, 0, 0, '.');
        controls.Y.MarkItem = c.Item;
        ControlsToEnv(controls, env, '.');
        EXPECT_EQ(env.ShowMarksY, c.ShowMarks);
        EXPECT_EQ(env.ShowMarksYRight, c.ShowRight);
        EXPECT_EQ(env.LabelMarksY, c.Labels);

        // The X item leaves the right-hand Y marks alone.
        const std::uint8_t right = env.ShowMarksYRight;
        controls = EnvToControls(env, 0, 0, '.');
        controls.X.MarkItem = c.Item;
        // The Y item is rebuilt from the record just stored, so this second store changes no Y
        // field; only the X fields may move.
        controls.Y.MarkItem = MarksItemOf(env.ShowMarksY, env.LabelMarksY);
        ControlsToEnv(controls, env, '.');
        EXPECT_EQ(env.ShowMarksX, c.ShowMarks);
        EXPECT_EQ(env.LabelMarksX, c.Labels);
        EXPECT_EQ(env.ShowMarksYRight, right);
    }
}

// Each control changed alone changes its own field and nothing else.
TEST(EnvControlsTest, EachControlStoresIntoItsOwnField) {
    // The test asserts that at least one byte changed and that every changed byte lies in [Offset,
    // Offset + Size).
    struct Case {
        const char* Control;
        std::function<void(TEnvControls&)> Change;
        std::size_t Offset; // first byte of the field
        std::size_t Size;
    };
    const std::vector<Case> cases = {
        {"ChBox_ShowLegBox", [](TEnvControls& c) { c.General.ShowLegBox = !c.General.ShowLegBox; },
         0, 1},
        {"ChBox_ShowHoriz", [](TEnvControls& c) { c.General.ShowHoriz = !c.General.ShowHoriz; }, 1,
         1},
        {"ChBox_ShowGridX", [](TEnvControls& c) { c.X.ShowGrid = !c.X.ShowGrid; }, 7, 1},
        {"ChBox_ShowGridY", [](TEnvControls& c) { c.Y.ShowGrid = !c.Y.ShowGrid; }, 8, 1},
        {"ChBox_ShowZeroLine",
         [](TEnvControls& c) { c.Colors.ShowZeroLine = !c.Colors.ShowZeroLine; }, 9, 1},
        {"ChBox_AutoGapX", [](TEnvControls& c) { c.X.AutoGap = !c.X.AutoGap; }, 10, 1},
        {"ChBox_AutoGapY", [](TEnvControls& c) { c.Y.AutoGap = !c.Y.AutoGap; }, 11, 1},
        {"ChBox_IntGridX", [](TEnvControls& c) { c.X.IntGrid = !c.X.IntGrid; }, 14, 1},
        {"ChBox_AutoExactX", [](TEnvControls& c) { c.X.AutoExact = !c.X.AutoExact; }, 15, 1},
        {"ChBox_AutoExactY", [](TEnvControls& c) { c.Y.AutoExact = !c.Y.AutoExact; }, 16, 1},
        {"ChBox_AutoGridX", [](TEnvControls& c) { c.X.AutoGrid = !c.X.AutoGrid; }, 17, 1},
        {"ChBox_AutoGridY", [](TEnvControls& c) { c.Y.AutoGrid = !c.Y.AutoGrid; }, 18, 1},
        {"ChBox_AutoLegX", [](TEnvControls& c) { c.X.AutoLeg = !c.X.AutoLeg; }, 19, 1},
        {"ChBox_AutoLegY", [](TEnvControls& c) { c.Y.AutoLeg = !c.Y.AutoLeg; }, 20, 1},
        {"ChBox_ShowZoomX", [](TEnvControls& c) { c.X.ShowZoom = !c.X.ShowZoom; }, 21, 1},
        {"ChBox_ShowZoomY", [](TEnvControls& c) { c.Y.ShowZoom = !c.Y.ShowZoom; }, 22, 1},
        {"ChBox_AutoPosFrame",
         [](TEnvControls& c) { c.General.AutoPosFrame = !c.General.AutoPosFrame; }, 23, 1},
        {"ChBox_CenterFrame",
         [](TEnvControls& c) { c.General.CenterFrame = !c.General.CenterFrame; }, 24, 1},
        {"SEd_AngleX", [](TEnvControls& c) { c.X.Angle = 90; }, 25 + 43, 4},
        {"SEd_AngleY", [](TEnvControls& c) { c.Y.Angle = 270; }, 72 + 43, 4},
        {"ceExtBorder", [](TEnvControls& c) { c.Colors.ExtBorder = 0x123456; }, 646, 4},
        {"ceIntBorder", [](TEnvControls& c) { c.Colors.IntBorder = 0x123456; }, 650, 4},
        {"ceZeroLine", [](TEnvControls& c) { c.Colors.ZeroLine = 0x123456; }, 654, 4},
        {"ceExtFon", [](TEnvControls& c) { c.Colors.ExtFon = 0x123456; }, 658, 4},
        {"ceIntFon", [](TEnvControls& c) { c.Colors.IntFon = 0x123456; }, 662, 4},
        {"ceGridX", [](TEnvControls& c) { c.X.GridColor = 0x123456; }, 666, 4},
        {"ceGridY", [](TEnvControls& c) { c.Y.GridColor = 0x123456; }, 670, 4},
        {"ceLegBoxBorder", [](TEnvControls& c) { c.Colors.LegBoxBorder = 0x123456; }, 674, 4},
        {"ceLegBoxFon", [](TEnvControls& c) { c.Colors.LegBoxFon = 0x123456; }, 678, 4},
        {"Stl_GridX", [](TEnvControls& c) { c.X.GridStyle = pseBmpD4S2; }, 682, 1},
        {"Stl_GridY", [](TEnvControls& c) { c.Y.GridStyle = pseDashDot; }, 683, 1},
        {"Ed_ZoomMinX",
         [](TEnvControls& c) {
             // The edit cases pass Modified true. An unmodified edit is never read, so no byte
             // would change and the ASSERT below would fail.
             c.X.ZoomMin = {"7", true};
         },
         684, 10},
        {"Ed_ZoomMaxX",
         [](TEnvControls& c) {
             c.X.ZoomMax = {"7", true};
         },
         694, 10},
        {"Ed_ZoomMinY",
         [](TEnvControls& c) {
             c.Y.ZoomMin = {"7", true};
         },
         704, 10},
        {"Ed_ZoomMaxY",
         [](TEnvControls& c) {
             c.Y.ZoomMax = {"7", true};
         },
         714, 10},
        {"Ed_LeftX",
         [](TEnvControls& c) {
             c.X.Min = {"7", true};
         },
         724, 10},
        {"Ed_RightX",
         [](TEnvControls& c) {
             c.X.Max = {"7", true};
         },
         734, 10},
        {"Ed_LowY",
         [](TEnvControls& c) {
             c.Y.Min = {"7", true};
         },
         744, 10},
        {"Ed_TopY",
         [](TEnvControls& c) {
             c.Y.Max = {"7", true};
         },
         754, 10},
        {"Ed_StartGridX",
         [](TEnvControls& c) {
             c.X.StartGrid = {"7", true};
         },
         764, 10},
        {"Ed_StepGridX",
         [](TEnvControls& c) {
             c.X.StepGrid = {"7", true};
         },
         774, 10},
        {"Ed_StartGridY",
         [](TEnvControls& c) {
             c.Y.StartGrid = {"7", true};
         },
         784, 10},
        {"Ed_StepGridY",
         [](TEnvControls& c) {
             c.Y.StepGrid = {"7", true};
         },
         794, 10},
        {"seStrtLegX", [](TEnvControls& c) { c.X.LabelStart = 4; }, 804, 4},
        {"seStepLegX", [](TEnvControls& c) { c.X.LabelStep = 3; }, 808, 4},
        {"seStrtLegY", [](TEnvControls& c) { c.Y.LabelStart = 4; }, 812, 4},
        {"seStepLegY", [](TEnvControls& c) { c.Y.LabelStep = 3; }, 816, 4},
        {"SEd_ExactX", [](TEnvControls& c) { c.X.Exact = 5; }, 820, 1},
        {"SEd_ExactY", [](TEnvControls& c) { c.Y.Exact = 5; }, 821, 1},
        {"Ed_FrameLeft", [](TEnvControls& c) { c.General.FrameLeft = "17"; }, 822, 4},
        {"Ed_FrameTop", [](TEnvControls& c) { c.General.FrameTop = "17"; }, 826, 4},
        {"Ed_FrameWidth", [](TEnvControls& c) { c.General.FrameWidth = "17"; }, 830, 4},
        {"Ed_FrameHeight", [](TEnvControls& c) { c.General.FrameHeight = "17"; }, 834, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Control);
        const TGraphEnvironment before = DefaultEnvironment();
        TGraphEnvironment env = before;
        // Nine labels per axis give the label-start spins a maximum of nine, so the start value 4
        // set below is in range.
        TEnvControls controls = EnvToControls(env, 9, 9, '.');
        c.Change(controls);
        ControlsToEnv(controls, env, '.');
        const std::vector<std::size_t> changed = ChangedBytes(before, env);
        // Without this check a control that stored nothing would pass the range loop vacuously.
        ASSERT_FALSE(changed.empty());
        for (const std::size_t offset : changed) {
            EXPECT_GE(offset, c.Offset);
            EXPECT_LT(offset, c.Offset + c.Size);
        }
    }
}

TEST(EnvControlsTest, LoadedControlsShowTheRecord) {
    TGraphEnvironment env = DefaultEnvironment();
    env.LabelMarksX = 0;
    env.ShowMarksY = 0;
    env.LabelMarksY = 0;
    env.FrameLeft = -12;
    env.DecimalsY = 12; // computed decimals may pass the spin edit's nine
    env.FontMarksX.Angle = 450;
    env.FontMarksY.Angle = 360;
    env.GridStyleX = static_cast<TPenStyleExt>(40);
    env.LabelStepY = 0;
    // The X axis has three labels and Y has none; the comma separator shows up in the texts.
    const TEnvControls c = EnvToControls(env, 3, 0, ',');
    // With labels off, X keeps its default shown marks and gets mkNumbers; Y has marks and labels
    // off and gets mkNone.
    EXPECT_EQ(c.X.MarkItem, mkNumbers);
    EXPECT_EQ(c.Y.MarkItem, mkNone);
    EXPECT_EQ(c.General.FrameLeft, "-12");
    // The record's twelve decimals are clamped to kDecimalsMax on the spin edit, while the Min
    // text below still uses all twelve.
    EXPECT_EQ(c.Y.Exact, kDecimalsMax);
    EXPECT_EQ(c.Y.Min.Text, "-1,000000000000"); // twelve decimals of the record, ten digits
    // An angle of 450 shows as 90 while 360 stays 360, so the shown angle is not simply the stored
    // one taken modulo 360.
    EXPECT_EQ(c.X.Angle, 90);
    EXPECT_EQ(c.Y.Angle, 360);
    // A pen style outside the known values shows as -1.
    EXPECT_EQ(c.X.GridStyle, -1);
    // A label step of 0 in the record shows as 1.
    EXPECT_EQ(c.Y.LabelStep, 1);
}

TEST(EnvControlsTest, ABadTextNamesItsEditAndLeavesTheRecordWhole) {
    struct Case {
        std::function<void(TEnvControls&)> Change;
        TEnvEdit Edit;
    };
    // The cases are two separators in one text, an empty text, a non-integer frame size, and a
    // number too large for a double. Each must name its own edit.
    const Case cases[] = {
        {[](TEnvControls& c) {
             c.X.Max = {"1,5.", true};
         },
         TEnvEdit::RightX},
        {[](TEnvControls& c) {
             c.Y.StepGrid = {"", true};
         },
         TEnvEdit::StepGridY},
        {[](TEnvControls& c) { c.General.FrameHeight = "2.5"; }, TEnvEdit::FrameHeight},
        {[](TEnvControls& c) {
             c.Y.ZoomMin = {"1e999", true};
         },
         TEnvEdit::ZoomMinY},
    };
    for (const Case& c : cases) {
        TGraphEnvironment env = DefaultEnvironment();
        TEnvControls controls = EnvToControls(env, 0, 0, '.');
        // Stored before the bad one, yet not kept.
        controls.X.Min = {"42", true};
        controls.X.AutoGap = false;
        c.Change(controls);
        try {
            ControlsToEnv(controls, env, '.');
            ADD_FAILURE() << "no error";
        } catch (const EEnvControlValue& e) {
            EXPECT_EQ(e.Edit(), c.Edit);
            EXPECT_NE(std::string(e.what()).find("is not a valid"), std::string::npos) << e.what();
        }
        // The store is all or nothing: the X.Min and AutoGap values set before the bad edit are
        // not kept either.
        EXPECT_TRUE(SameBytes(env, DefaultEnvironment()));
    }
    // An untouched edit is never read, whatever it shows.
    TGraphEnvironment env = DefaultEnvironment();
    TEnvControls controls = EnvToControls(env, 0, 0, '.');
    // Modified is false, so the text is never parsed and no error is raised.
    controls.X.Max = {"garbage", false};
    EXPECT_NO_THROW(ControlsToEnv(controls, env, '.'));
}

TEST(EnvControlsTest, LabelStartFollowsTheNumberOfLabels) {
    TGraphEnvironment env = DefaultEnvironment();
    env.LabelStartX = 7;
    struct Case {
        int Labels, Max, Start;
        bool Visible;
    };
    // Zero or one label gives a maximum of 1 and hides the spin. Two labels show it and clamp the
    // stored start 7 down to 2. Ten labels keep 7.
    for (const Case& c :
         {Case{0, 1, 1, false}, Case{1, 1, 1, false}, Case{2, 2, 2, true}, Case{10, 10, 7, true}}) {
        SCOPED_TRACE(c.Labels);
        const TEnvControls controls = EnvToControls(env, c.Labels, 0, '.');
        EXPECT_EQ(controls.X.LabelStartMax, c.Max);
        EXPECT_EQ(controls.X.LabelStart, c.Start);
        EXPECT_EQ(controls.X.LabelStartVisible, c.Visible);
    }
    TAxisControls axis = EnvToControls(env, 0, 0, '.').X;
    SetLabelCount(axis, 5); // labels added in the labels dialog
    EXPECT_TRUE(axis.LabelStartVisible);
    // SetLabelCount recomputes the maximum and the visibility on an axis already loaded, without a
    // new EnvToControls.
    EXPECT_EQ(axis.LabelStartMax, 5);
}

TEST(EnvControlsTest, EnableRules) {
    TAxisControls axis;
    axis.AutoGap = true;
    axis.ShowZoom = false;
    axis.AutoExact = true;
    axis.AutoGrid = true;
    axis.AutoLeg = true;
    axis.ShowGrid = false;
    axis.MarkItem = mkNone;
    // All Auto flags are on, zoom and grid are off and there are no marks, so every dependent
    // control is disabled.
    TAxisEnables e = AxisEnables(axis);
    EXPECT_FALSE(e.MinMax || e.Zoom || e.Exact || e.StartGrid || e.StepGrid || e.Leg || e.Grid ||
                 e.NumbersGroup || e.LabelsGroup || e.MarkFont);

    // A value-initialised axis with zoom and grid shown enables every control but the labels
    // group.
    axis = TAxisControls{};
    axis.ShowZoom = true;
    axis.ShowGrid = true;
    e = AxisEnables(axis);
    EXPECT_TRUE(e.MinMax && e.Zoom && e.Exact && e.StartGrid && e.StepGrid && e.Leg && e.Grid &&
                e.NumbersGroup && e.MarkFont);
    EXPECT_FALSE(e.LabelsGroup);
    // Switching to mkLabels swaps the numbers group for the labels group; the mark font stays
    // enabled.
    axis.MarkItem = mkLabels;
    e = AxisEnables(axis);
    EXPECT_TRUE(e.LabelsGroup && e.MarkFont);
    EXPECT_FALSE(e.NumbersGroup);

    TEnvControls controls;
    controls.General.ShowLegBox = true;
    controls.General.AutoPosFrame = true;
    controls.Colors.ShowZeroLine = false;
    // The legend font follows ShowLegBox, the frame edits are off while AutoPosFrame is set, and
    // the zero-line colour is off with ShowZeroLine false.
    const TEnvEnables all = EnvEnables(controls);
    EXPECT_TRUE(all.LegendFont);
    EXPECT_FALSE(all.Frame);
    EXPECT_FALSE(all.ZeroLine);
}

} // namespace
} // namespace kestrom
