/*
 * Creates a widget, resizes it and checks its width is 10.
 */
#include <QWidget>
#include <gtest/gtest.h>
TEST(SmokeGui, Widget) { QWidget w; w.resize(10, 10); EXPECT_EQ(w.width(), 10); }
