// The chart control's windowless state: ranges and their clamp, bars, scrolling, layout, the
// resize rule, events, zoom mode and loading through the state.
#include "core/chart/chart_file.h"
#include "core/chart/graph_state.h"
#include "core/render/text_metrics.h"

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrom {
namespace {

namespace fs = std::filesystem;

// Tests of TGraphState run with no window. The fixture builds the state with fixed text metrics
// and a scroll bar thickness, logs draw and picture events in the order they arrive, and counts
// part alignments. Tests drive it through SetActive, ControlResize, Redraw, Scroll,
// UpdateAxisRanges, the menu commands, zoom mode and file loading. They check the environment's
// ranges and windows, the bars, the part rectangles, the image size and which events were raised.
// kBar is the bar thickness in pixels: in the layout test each shown bar takes 16 pixels from the
// image, so 300 - 16 = 284 and 200 - 16 = 184.
constexpr int kBar = 16;

class GraphStateTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so Metrics exists before Chart is constructed with
    // it. The handlers record the order of draw and picture events and count alignments
    // separately.
    GraphStateTest() : Chart(Metrics, kBar) {
        Chart.OnAfterDraw = [this] { Log.push_back("draw"); };
        Chart.OnShowPicture = [this] { Log.push_back("picture"); };
        Chart.OnPartsAligned = [this] { ++Aligned; };
    }

    // Counts only the draw entries; picture entries are left out.
    int Draws() const {
        int n = 0;
        for (const std::string& s : Log)
            n += s == "draw";
        return n;
    }

    // The activation comes first: the inactive-chart test shows that a resize alone draws nothing.
    // Activate(300, 200) on a fresh chart gives exactly one draw.
    void Activate(int W = 300, int H = 200) {
        Chart.SetActive(true);
        Chart.ControlResize(W, H);
    }

    // Turns autoscale off and scrolling on for one axis, then sets its range and window. The
    // settings object is const, yet its accessors still write the environment's fields.
    void SetAxis(TAxisId Axis, double RangeMin, double RangeMax, double ViewMin, double ViewMax) {
        const TAxisSettings s = AxisSettings(Chart.Environment, Axis);
        s.AutoScale() = 0;
        s.Scroll() = 1;
        s.RangeMin().Set(RangeMin);
        s.RangeMax().Set(RangeMax);
        s.ViewMin().Set(ViewMin);
        s.ViewMax().Set(ViewMax);
    }

    TFixedTextMetrics Metrics;
    TGraphState Chart;
    // Event names in the order the state raised them.
    std::vector<std::string> Log;
    // Number of OnPartsAligned calls; scrolling must leave it unchanged.
    int Aligned = 0;
};

// A default-built chart is inactive: Redraw and ControlResize raise no event and record no image
// size.
TEST_F(GraphStateTest, NewChartIsInactiveAndDrawsNothing) {
    EXPECT_FALSE(Chart.Active());
    EXPECT_EQ(Chart.Environment, DefaultEnvironment());
    EXPECT_EQ(Chart.Funcs.Count(), 0);
    for (const std::string& c : Chart.Captions)
        EXPECT_TRUE(c.empty());
    Chart.Redraw();
    Chart.ControlResize(300, 200);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Aligned, 0);
    EXPECT_EQ(Chart.LastImageWidth(), 0);
}

// The stored last image size decides: the same 300x200 draws nothing, while one pixel wider
// redraws and resizes the metafile.
TEST_F(GraphStateTest, ResizeRedrawsOnlyWhenTheImageSizeChanges) {
    Activate(300, 200);
    EXPECT_EQ(Draws(), 1);
    EXPECT_EQ(Chart.Metafile().Width(), 300);
    EXPECT_EQ(Chart.Metafile().Height(), 200);
    EXPECT_EQ(Chart.LastImageWidth(), 300);
    EXPECT_EQ(Chart.LastImageHeight(), 200);
    Chart.ControlResize(300, 200);
    EXPECT_EQ(Draws(), 1);
    Chart.ControlResize(301, 200);
    EXPECT_EQ(Draws(), 2);
    EXPECT_EQ(Chart.Metafile().Width(), 301);
    // The picture reaches the shell before the event.
    EXPECT_EQ(Log, (std::vector<std::string>{"picture", "draw", "picture", "draw"}));
}

// With both bars shown, 5 - 16 and 3 - 16 leave no room, yet the image and metafile are held at
// one pixel each way.
TEST_F(GraphStateTest, TinyControlStillGetsOneByOneImage) {
    SetAxis(TAxisId::X, 0, 109, 0, 10);
    SetAxis(TAxisId::Y, 0, 109, 0, 10);
    Activate(5, 3);
    EXPECT_TRUE(Chart.Bar(TAxisId::X).Visible);
    EXPECT_TRUE(Chart.Bar(TAxisId::Y).Visible);
    EXPECT_EQ(Chart.ImageWidth(), 1);
    EXPECT_EQ(Chart.ImageHeight(), 1);
    EXPECT_EQ(Chart.Metafile().Width(), 1);
    EXPECT_EQ(Chart.Metafile().Height(), 1);
}

// Ranges 0..109 with 10-wide windows show both bars. The Y bar takes the right 16 columns and
// stops above the X bar at row 184. The X bar takes the bottom 16 rows and stops at the Y bar, and
// the image gets the corner left over.
TEST_F(GraphStateTest, PartsAreLaidOutAroundTheShownBars) {
    SetAxis(TAxisId::X, 0, 109, 0, 10);
    SetAxis(TAxisId::Y, 0, 109, 0, 10);
    Activate(300, 200);
    EXPECT_EQ(Chart.BarRect(TAxisId::Y), (TRect{284, 0, 300, 184}));
    EXPECT_EQ(Chart.BarRect(TAxisId::X), (TRect{0, 184, 284, 200}));
    EXPECT_EQ(Chart.ImageRect(), (TRect{0, 0, 284, 184}));
    EXPECT_EQ(Chart.Metafile().Width(), 284);

    // Redraw puts the window back to the whole range 0..109, the X bar hides, and the image
    // regains the bottom 16 rows.
    Chart.Environment.ScrollX = 0; // the whole X range again: the bar goes
    Chart.Redraw();
    EXPECT_FALSE(Chart.Bar(TAxisId::X).Visible);
    EXPECT_EQ(Chart.ImageRect(), (TRect{0, 0, 284, 200}));
    EXPECT_EQ(Chart.Environment.ViewMinX.Get(), 0.0);
    EXPECT_EQ(Chart.Environment.ViewMaxX.Get(), 109.0);
}

TEST_F(GraphStateTest, WindowEqualToTheRangeHidesTheBar) {
    SetAxis(TAxisId::X, 0, 10, 0, 10);
    Activate(300, 200);
    EXPECT_FALSE(Chart.Bar(TAxisId::X).Visible);
    EXPECT_EQ(Chart.BarRect(TAxisId::X).Height(), 0);
    EXPECT_EQ(Chart.ImageRect().Bottom, 200);
}

struct RangeCase {
    const char* Name;
    bool AutoScale;
    bool Scroll;
    double RangeMin, RangeMax, ViewMin, ViewMax; // before
    double WantRangeMin, WantRangeMax, WantViewMin, WantViewMax;
};

// One visible series spans X 2..8 and Y -3..5.
const RangeCase kRangeCases[] = {
    {"auto, no scroll", true, false, 0, 0, 0, 0, 2, 8, 2, 8},
    {"auto, window below the range", true, true, 0, 0, 0, 5, 2, 8, 2, 5},
    {"auto, window above the range", true, true, 0, 0, 3, 9, 2, 8, 3, 8},
    {"auto, window wider than the range", true, true, 0, 0, 0, 10, 2, 8, 2, 8},
    {"auto, window inside", true, true, 0, 0, 3, 4, 2, 8, 3, 4},
    {"fixed, window inside", false, true, -100, 100, 1, 20, -100, 100, 1, 20},
    {"fixed, no scroll", false, false, -100, 100, 1, 20, -100, 100, -100, 100},
    {"fixed, window sticks out at both ends", false, true, 0, 1, -5, 5, 0, 1, 0, 1},
};

TEST_F(GraphStateTest, AxisRangesFollowAutoscaleScrollAndClamp) {
    TFuncForGraph* s = Chart.Funcs.AddNew();
    s->StyleIndex = 1;
    s->AddPoint(2, -3);
    s->AddPoint(8, 5);
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.Name);
        TGraphEnvironment& e = Chart.Environment;
        e.AutoScaleX = e.AutoScaleY = c.AutoScale;
        e.ScrollX = e.ScrollY = c.Scroll;
        for (TExtended* f : {&e.RangeMinX, &e.RangeMinY})
            f->Set(c.RangeMin);
        for (TExtended* f : {&e.RangeMaxX, &e.RangeMaxY})
            f->Set(c.RangeMax);
        for (TExtended* f : {&e.ViewMinX, &e.ViewMinY})
            f->Set(c.ViewMin);
        for (TExtended* f : {&e.ViewMaxX, &e.ViewMaxY})
            f->Set(c.ViewMax);
        Chart.UpdateAxisRanges();
        EXPECT_EQ(e.RangeMinX.Get(), c.WantRangeMin);
        EXPECT_EQ(e.RangeMaxX.Get(), c.WantRangeMax);
        EXPECT_EQ(e.ViewMinX.Get(), c.WantViewMin);
        EXPECT_EQ(e.ViewMaxX.Get(), c.WantViewMax);
        // The Y data spans -3..5, unlike X, so Y's range is checked only for autoscale rows. For
        // every row the Y window must lie inside the Y range.
        if (c.AutoScale) {
            EXPECT_EQ(e.RangeMinY.Get(), -3.0);
            EXPECT_EQ(e.RangeMaxY.Get(), 5.0);
        }
        EXPECT_GE(e.ViewMinY.Get(), e.RangeMinY.Get());
        EXPECT_LE(e.ViewMaxY.Get(), e.RangeMaxY.Get());
    }
}

// No series and the default environment: X gets the range -1..1, but both ends of the Y range and
// the window's top are expected at -1.
TEST_F(GraphStateTest, EmptyAutoscaledChartTakesTheListFallbacks) {
    Chart.UpdateAxisRanges();
    const TGraphEnvironment& e = Chart.Environment;
    EXPECT_EQ(e.RangeMinX.Get(), -1.0);
    EXPECT_EQ(e.RangeMaxX.Get(), 1.0);
    EXPECT_EQ(e.RangeMinY.Get(), -1.0);
    EXPECT_EQ(e.RangeMaxY.Get(), -1.0);
    EXPECT_EQ(e.ViewMaxY.Get(), -1.0);
}

// The whole TExtended values are compared, not doubles, so a clamp that passed through double
// would change the bytes and fail. The window's min of 0 lies below the new range min, so the
// clamp copies that bound.
TEST_F(GraphStateTest, ClampCopiesTheRangeBytes) {
    const TExtended tenth = TExtended::FromRaw(0xCCCCCCCCCCCCCCCDull, 0x3FFB); // no double
    SetAxis(TAxisId::X, 0, 1, 0, 1);
    Chart.Environment.RangeMinX = tenth;
    Chart.UpdateAxisRanges();
    EXPECT_EQ(Chart.Environment.ViewMinX, tenth);
    // Without scrolling the window takes the whole range, so ViewMaxX must get RangeMaxX's exact
    // bytes.
    Chart.Environment.ScrollX = 0;
    Chart.Environment.RangeMaxX = tenth;
    Chart.UpdateAxisRanges();
    EXPECT_EQ(Chart.Environment.ViewMaxX, tenth);
}

// A bar position and the window expected after scrolling to it.
struct ScrollMove {
    int Position;
    double ViewMin;
    double ViewMax;
};

// The axis, its starting window and the moves to make on it.
struct ScrollCase {
    TAxisId Axis;
    double ViewMin, ViewMax; // of the range 0 .. 109, where the bar stands at 1
    std::vector<ScrollMove> Moves;
};

// The X bar counts from the left end, the Y bar from the top.
const ScrollCase kScrollCases[] = {
    {TAxisId::X, 0, 10, {{51, 50, 60}, {100, 99, 109}}},
    {TAxisId::Y, 99, 109, {{100, 0, 10}, {2, 98, 108}}},
};

// Worked numbers from the cases: position 1 puts the window at the start, and LargeChange is the
// window width, 10. On X the window minimum is position - 1, so 51 gives 50..60. On Y it is 100 -
// position, so 100 gives 0..10 and 2 gives 98..108. Each scroll redraws once, keeps the range and
// bar layout, and records the position. Repeating the same position does not draw again.
TEST_F(GraphStateTest, ScrollMovesTheWindowAndOnlyRenders) {
    for (const ScrollCase& c : kScrollCases) {
        SCOPED_TRACE(c.Axis == TAxisId::X ? "X" : "Y");
        SetAxis(c.Axis, 0, 109, c.ViewMin, c.ViewMax);
        Activate();
        Chart.Redraw(); // the size did not change for the second axis
        const TAxisSettings s = AxisSettings(Chart.Environment, c.Axis);
        ASSERT_TRUE(Chart.Bar(c.Axis).Visible);
        EXPECT_EQ(Chart.Bar(c.Axis).Position, 1);
        EXPECT_EQ(Chart.Bar(c.Axis).LargeChange, 10);
        EXPECT_EQ(Chart.LastBarPos(c.Axis), 1);
        const TRect bar = Chart.BarRect(c.Axis);
        EXPECT_EQ(c.Axis == TAxisId::X ? bar.Height() : bar.Width(), kBar);
        for (const ScrollMove& m : c.Moves) {
            const int draws = Draws();
            const int aligned = Aligned;
            Chart.Scroll(c.Axis, m.Position);
            EXPECT_EQ(s.ViewMin().Get(), m.ViewMin) << m.Position;
            EXPECT_EQ(s.ViewMax().Get(), m.ViewMax) << m.Position;
            EXPECT_EQ(s.RangeMax().Get(), 109.0);
            EXPECT_EQ(Chart.LastBarPos(c.Axis), m.Position);
            EXPECT_EQ(Draws(), draws + 1);
            EXPECT_EQ(Aligned, aligned);      // bars and layout untouched
            Chart.Scroll(c.Axis, m.Position); // already applied
            EXPECT_EQ(Draws(), draws + 1);
        }
        // The next redraw puts the bar where the window now is.
        Chart.Redraw();
        EXPECT_EQ(Chart.Bar(c.Axis).Position, c.Moves.back().Position);
    }
}

// On a logarithmic axis the bar counts decades: a window of one decade in a range of four
// scrolls a decade per third of the bar and keeps its width in decades; the ends are the range's
// own values. A range reaching zero keeps the bar linear.
TEST_F(GraphStateTest, ALogarithmicAxisScrollsThroughItsDecades) {
    // Four decades with a one-decade window: LargeChange is 33, and the bar starts at its minimum.
    SetAxis(TAxisId::X, 1, 10000, 1, 10);
    Chart.Extension.AxisX.Log = true;
    Activate();
    Chart.Redraw();
    ASSERT_TRUE(Chart.Bar(TAxisId::X).Visible);
    EXPECT_EQ(Chart.Bar(TAxisId::X).Position, ScrollBarMin);
    EXPECT_EQ(Chart.Bar(TAxisId::X).LargeChange, 33) << "a third of the decades";
    const TAxisSettings s = AxisSettings(Chart.Environment, TAxisId::X);
    // At the far end the window is 1000..10000; the top is the range's own value.
    Chart.Scroll(TAxisId::X, ScrollBarMax);
    EXPECT_EQ(s.ViewMax().Get(), 10000.0);
    EXPECT_NEAR(s.ViewMin().Get(), 1000.0, 1e-9);
    // Halfway along, the window starts about 10^1.5, half of the three decades it can travel.
    Chart.Scroll(TAxisId::X, (ScrollBarMin + ScrollBarMax) / 2);
    EXPECT_NEAR(std::log10(s.ViewMax().Get()) - std::log10(s.ViewMin().Get()), 1.0, 1e-12);
    EXPECT_NEAR(std::log10(s.ViewMin().Get()), 1.5, 0.02);
    Chart.Scroll(TAxisId::X, ScrollBarMin);
    EXPECT_EQ(s.ViewMin().Get(), 1.0);

    // With the range starting at 0 the bar works linearly. At the far end the window keeps its
    // 9-unit width and runs 9991..10000.
    SetAxis(TAxisId::X, 0, 10000, 1, 10);
    Chart.Redraw();
    Chart.Scroll(TAxisId::X, ScrollBarMax);
    EXPECT_EQ(s.ViewMax().Get(), 10000.0);
    EXPECT_EQ(s.ViewMin().Get(), 10000.0 - 9.0) << "linear: the same width in values";
}

TEST_F(GraphStateTest, ScrollThatDoesNotMoveTheWindowDoesNotRender) {
    // A zero-width range beyond the window: any position gives the same window.
    SetAxis(TAxisId::X, 5, 5, 5, 5);
    // Overwriting all four bounds with 0 leaves a range and window of zero width.
    Chart.Environment.RangeMinX.Set(0);
    Chart.Environment.ViewMinX.Set(0);
    Chart.Environment.ViewMaxX.Set(0);
    Chart.Environment.RangeMaxX.Set(0);
    Activate();
    const int draws = Draws();
    // The position is recorded even though nothing is drawn.
    Chart.Scroll(TAxisId::X, 40);
    EXPECT_EQ(Chart.LastBarPos(TAxisId::X), 40);
    EXPECT_EQ(Draws(), draws);
}

// Arming sets the owner's OnRangeChange aside and raises OnZoomModeChange once. A second arm
// changes nothing. The first range event ends zoom mode, raises the mode change again and redraws
// once. Only after that does the owner's handler get events again. EndZoomMode while not armed
// neither redraws nor raises anything.
TEST_F(GraphStateTest, ZoomModeHoldsTheOwnersRangeHandlerUntilAZoom) {
    Activate();
    int owner = 0, modeChanges = 0;
    Chart.OnRangeChange = [&] { ++owner; };
    Chart.OnZoomModeChange = [&] { ++modeChanges; };
    Chart.ArmZoomMode();
    Chart.ArmZoomMode(); // armed once only: the owner's handler is not overwritten
    EXPECT_TRUE(Chart.ZoomMode());
    EXPECT_EQ(modeChanges, 1);
    const int draws = Draws();

    Chart.RaiseRangeChange(); // the zoom's event ends zoom mode instead of reaching the owner
    EXPECT_FALSE(Chart.ZoomMode());
    EXPECT_EQ(owner, 0);
    EXPECT_EQ(modeChanges, 2);
    EXPECT_EQ(Draws(), draws + 1);

    Chart.RaiseRangeChange();
    EXPECT_EQ(owner, 1);
    Chart.EndZoomMode(); // not armed: nothing
    EXPECT_EQ(Draws(), draws + 1);
}

// ToggleSeriesVisible takes a number from 1: with one series, 0 and 2 are ignored without a
// redraw, and 1 hides the series. The three later commands each redraw once: two legend toggles
// and Autoscale. ToggleLegends turns any nonzero value into 0 and 0 into 1.
TEST_F(GraphStateTest, MenuStateCommandsRedraw) {
    Activate();
    TFuncForGraph* s = Chart.Funcs.AddNew();
    s->StyleIndex = 1;
    int draws = Draws();
    Chart.ToggleSeriesVisible(0);
    Chart.ToggleSeriesVisible(2);
    EXPECT_EQ(Draws(), draws);
    Chart.ToggleSeriesVisible(1);
    EXPECT_FALSE(s->Visible());
    EXPECT_EQ(Draws(), ++draws);

    Chart.Environment.ShowLegends = 2; // any nonzero byte means shown
    Chart.ToggleLegends();
    EXPECT_EQ(Chart.Environment.ShowLegends, 0);
    Chart.ToggleLegends();
    EXPECT_EQ(Chart.Environment.ShowLegends, 1);

    Chart.Environment.AutoScaleX = 0;
    Chart.Autoscale();
    EXPECT_TRUE(Chart.Environment.AutoScaleX);
    EXPECT_TRUE(Chart.Environment.AutoScaleY);
    EXPECT_EQ(Draws(), draws + 3);
}

// The state calls a copy of the handler, so clearing OnCursorValue from inside it does not destroy
// the running lambda. The second raise then calls nothing, and the first call's values stay.
TEST_F(GraphStateTest, EventsAreCalledThroughACopy) {
    int calls = 0;
    double x = 0, y = 0;
    Chart.OnCursorValue = [&](double X, double Y) {
        x = X;
        y = Y;
        Chart.OnCursorValue = nullptr; // a handler may replace itself
        ++calls;
    };
    Chart.RaiseCursorValue(1.5, -2);
    Chart.RaiseCursorValue(3, 4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.0);
}

// Loading replaces the series and draws once. The settings page and the owner's OnRangeChange
// handler survive the load.
TEST_F(GraphStateTest, LoadReplacesTheChartAndRedrawsButKeepsEventsAndPage) {
    const fs::path path = fs::path(KESTROM_FIXTURES) / "chart" / "small.ctg";
    Activate();
    Chart.SettingsPage = 4;
    int ranges = 0;
    Chart.OnRangeChange = [&] { ++ranges; };
    const int draws = Draws();
    Chart.LoadChartFromFile(path);
    EXPECT_EQ(Draws(), draws + 1);
    EXPECT_EQ(Chart.Funcs.Count(), 2);
    EXPECT_EQ(Chart.SettingsPage, 4);
    Chart.RaiseRangeChange();
    EXPECT_EQ(ranges, 1);

    // A damaged file changes nothing and draws nothing.
    const std::vector<std::uint8_t> before = ChartToBytes(Chart.DrawParams());
    // A file that fails its check throws EChartFile. The chart's serialised bytes stay the same
    // and no draw happens.
    EXPECT_THROW(Chart.LoadChartFromFile(fs::path(KESTROM_FIXTURES) / "chart" / "bad_sum.ctg"),
                 EChartFile);
    EXPECT_EQ(ChartToBytes(Chart.DrawParams()), before);
    EXPECT_EQ(Draws(), draws + 1);
}

// The window's load reads regular files only: the same chart loads, and a FIFO with no writer is
// refused at once with a message that says why, changing nothing.
TEST_F(GraphStateTest, TheWindowsLoadRefusesFifosInsteadOfBlocking) {
    const fs::path path = fs::path(KESTROM_FIXTURES) / "chart" / "small.ctg";
    Activate();
    Chart.LoadChartFromFile(path, TReadSource::RegularFileOnly);
    EXPECT_EQ(Chart.Funcs.Count(), 2);
    EXPECT_THROW(Chart.LoadChartFromFile(fs::path(KESTROM_FIXTURES) / "chart" / "bad_sum.ctg",
                                         TReadSource::RegularFileOnly),
                 EChartFile);

    // The process id in the name keeps concurrent runs from sharing one FIFO.
    const fs::path fifo =
        fs::temp_directory_path() / ("kestrom_state_fifo_" + std::to_string(::getpid()) + ".ctg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::uint8_t> before = ChartToBytes(Chart.DrawParams());
    const int draws = Draws();
    try {
        // Opening a FIFO with no writer for reading would block. With RegularFileOnly the load
        // must throw EChartFileIO instead, and the message must quote the path.
        Chart.LoadChartFromFile(fifo, TReadSource::RegularFileOnly);
        ADD_FAILURE() << "no error";
    } catch (const EChartFileIO& e) {
        EXPECT_EQ(std::string(e.what()), "Не удалось открыть файл \"" + fifo.string() +
                                             "\": это устройство или канал, а не файл");
    }
    // The FIFO is removed before the remaining checks run.
    fs::remove(fifo);
    EXPECT_EQ(ChartToBytes(Chart.DrawParams()), before);
    EXPECT_EQ(Draws(), draws);
}

} // namespace
} // namespace kestrom
