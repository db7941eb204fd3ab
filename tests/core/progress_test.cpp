/*
 * Checks that TProgress scales each part's own count into that part's share of the whole, holds
 * reports past the end at the part's end, and throws ECancelled on the first report after Cancel.
 */
#include "core/progress.h"

#include <gtest/gtest.h>

namespace kestrom {
namespace {

TEST(ProgressTest, PartsMoveTheFractionWithinTheirShare) {
    TProgress progress;
    progress.Report(1, 4);
    EXPECT_DOUBLE_EQ(progress.Fraction(), 0.25);
    // From 0.5 over a share of 0.25, 0 of 10 gives 0.5 and 10 of 10 gives 0.75.
    progress.SetPart(0.5, 0.25);
    progress.Report(0, 10);
    EXPECT_DOUBLE_EQ(progress.Fraction(), 0.5);
    progress.Report(10, 10);
    EXPECT_DOUBLE_EQ(progress.Fraction(), 0.75);
    progress.Report(20, 10); // past the end stays at the part's end
    EXPECT_DOUBLE_EQ(progress.Fraction(), 0.75);
    progress.SetPart(0.0, 1.0);
    progress.Report(3, 4);
    EXPECT_DOUBLE_EQ(progress.Fraction(), 0.75);
    progress.Cancel();
    EXPECT_THROW(progress.Report(4, 4), ECancelled);
}

} // namespace
} // namespace kestrom
