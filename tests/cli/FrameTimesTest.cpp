/*
 * Adds unsorted times to CFrameTimes and checks the minimum, median, maximum and summary line.
 */
#include <gtest/gtest.h>

#include "CFrameTimes.h"

namespace {

TEST(FrameTimesTest, OddCountTakesTheMiddleTime) {
    CFrameTimes times;
    for (double ms : {9.0, 1.0, 3.0, 2.0, 7.0}) {
        times.Add(ms);
    }
    EXPECT_DOUBLE_EQ(1.0, times.Minimum());
    EXPECT_DOUBLE_EQ(3.0, times.Median());
    EXPECT_DOUBLE_EQ(9.0, times.Maximum());
}

TEST(FrameTimesTest, EvenCountTakesTheMeanOfTheMiddleTwo) {
    CFrameTimes times;
    for (double ms : {4.0, 1.0, 2.0, 10.0}) {
        times.Add(ms);
    }
    // Sorted, the times are 1, 2, 4 and 10, so the median is (2 + 4) / 2 = 3.
    EXPECT_DOUBLE_EQ(3.0, times.Median());
}

TEST(FrameTimesTest, SummaryHasTwoDecimalsEach) {
    CFrameTimes times;
    times.Add(2.104);
    times.Add(3.0461);
    times.Add(2.406);
    // Values are rounded, not cut: 2.406 gives 2.41 and 3.0461 gives 3.05.
    EXPECT_EQ(QStringLiteral("min 2.10 median 2.41 max 3.05 ms"), times.Summary());
    CFrameTimes single;
    single.Add(12.5);
    EXPECT_EQ(QStringLiteral("min 12.50 median 12.50 max 12.50 ms"), single.Summary());
}

}  // namespace
