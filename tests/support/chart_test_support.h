/*
 * A gtest fixture builds a shown 500 by 400 owner widget holding one TGraphSimple child, which
 * gets an eleven-point parabola and callbacks that count range changes, cursor reports and draws
 * and collect error messages. Because gtest constructs a fresh fixture for each test, every
 * counter and the error list start empty in each test. The layout helpers read positions through
 * the chart's renderer. The mouse helpers build Qt mouse events and deliver them synchronously to
 * the chart's image widget with sendEvent, so a test can check the counters straight after a call.
 */
#pragma once
// A shown chart widget with one series and helpers that send it real mouse events, for the
// gesture and menu tests.
#include "core/chart/graph_state.h"
#include "core/series/func_for_graph.h"
#include "gui/chart/graph_image.h"
#include "gui/chart/graph_simple.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>

namespace kestrom::testing_support {

class ChartWidgetTest : public ::testing::Test {
protected:
    // The callbacks are installed before the series is added and before SetActive, so anything
    // those later calls trigger is already counted.
    ChartWidgetTest() {
        Owner.resize(500, 400);
        Owner.show();
        Chart = new TGraphSimple(&Owner);
        Chart->SetDecimalSeparator('.');
        Chart->SetErrorDisplay([this](const QString& Message) { Errors << Message; });
        Chart->OnRangeChange = [this](TGraphSimple&) { ++RangeChanges; };
        Chart->OnCursorValue = [this](TGraphSimple&, double X, double Y) {
            ++CursorValues;
            CursorX = X;
            CursorY = Y;
        };
        Chart->OnAfterDraw = [this](TGraphSimple&) { ++Draws; };
        TFuncForGraph* series = Chart->Funcs().AddNew();
        series->Name = "Parabola";
        series->StyleIndex = 1;
        // Points (0,0), (1,1) … (10,100): X spans 0..10 and Y spans 0..100.
        for (int i = 0; i <= 10; ++i)
            series->AddPoint(i, i * i);
        Chart->setGeometry(0, 0, 400, 300);
        Chart->SetActive(true);
    }

    TGraphImage* Image() const { return Chart->Image(); }
    const TGraphScale& Scale() const { return Chart->Renderer().GetScale(); }
    const TGraphLayout& Layout() const { return Chart->Renderer().GetLayout(); }
    // Integer halving; e.g. PlotLeft 50 and PlotWidth 201 give 150.
    int PlotCentreX() const { return Layout().PlotLeft + Layout().PlotWidth / 2; }
    int PlotCentreY() const { return Layout().PlotTop + Layout().PlotHeight / 2; }

    // Fixed ranges on both axes, then a redraw.
    void FixRanges() {
        TGraphEnvironment& env = Chart->Environment();
        env.AutoScaleX = false;
        env.AutoScaleY = false;
        Chart->Redraw();
    }

    void Send(QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Buttons,
              Qt::KeyboardModifiers Keys = Qt::NoModifier) {
        const QPointF local(X, Y);
        // The global position is mapped from the image widget, the same widget that receives the
        // event, so local and global coordinates agree.
        QMouseEvent event(Type, local, Image()->mapToGlobal(local), Button, Buttons, Keys);
        QCoreApplication::sendEvent(Image(), &event);
    }
    void Press(int X, int Y, Qt::KeyboardModifiers Keys = Qt::NoModifier,
               Qt::MouseButton Button = Qt::LeftButton) {
        // The held-buttons set includes the button just pressed, as in a real press.
        Send(QEvent::MouseButtonPress, X, Y, Button, Button, Keys);
    }
    void Move(int X, int Y, Qt::MouseButtons Buttons = Qt::LeftButton,
              Qt::KeyboardModifiers Keys = Qt::NoModifier) {
        // A move has no triggering button; with the default held button, a plain Move is a
        // left-button drag.
        Send(QEvent::MouseMove, X, Y, Qt::NoButton, Buttons, Keys);
    }
    void Release(int X, int Y, Qt::MouseButton Button = Qt::LeftButton) {
        // No buttons remain held after the release.
        Send(QEvent::MouseButtonRelease, X, Y, Button, Qt::NoButton);
    }
    // Press, release, second press as a double click, release.
    void DoubleClick(int X, int Y) {
        Press(X, Y);
        Release(X, Y);
        // The double-click event reports the left button as held, like the second press it
        // replaces.
        Send(QEvent::MouseButtonDblClick, X, Y, Qt::LeftButton, Qt::LeftButton);
        Release(X, Y);
    }

    // The four ranges, compared byte for byte.
    struct Ranges {
        TExtended MinX, MaxX, MinY, MaxY;
        bool operator==(const Ranges& Other) const {
            // Raw bytes are compared, so equal values with different bit patterns differ and
            // identical bit patterns match even where value comparison would not.
            return std::memcmp(this, &Other, sizeof(Ranges)) == 0;
        }
    };
    Ranges CurrentRanges() {
        const TGraphEnvironment& env = Chart->Environment();
        // The braced order must follow the member order MinX, MaxX, MinY, MaxY.
        return {env.RangeMinX, env.RangeMaxX, env.RangeMinY, env.RangeMaxY};
    }

    QWidget Owner;
    TGraphSimple* Chart = nullptr; // owned by Owner
    // Filled only by the callbacks installed in the constructor.
    QStringList Errors;
    int RangeChanges = 0;
    int CursorValues = 0;
    double CursorX = 0.0;
    double CursorY = 0.0;
    int Draws = 0;
};

} // namespace kestrom::testing_support
