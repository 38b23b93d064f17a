// The two clamped float to int conversions: truncation toward zero, and what each gives beyond its range.
#include "core/Truncate.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Truncate, EachConversionKeepsItsOwnClampsAndItsOwnAnswerForNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        int toInt, to2e9;
    };
    const Case cases[] = {
        {0.0f, 0, 0},
        {2.9f, 2, 2},
        {-2.9f, -2, -2},
        {1.999e9f, 1999000064, 1999000064},
        {2.0e9f, 2000000000, 2000000000},
        {2.1e9f, 2100000000, 2000000000},
        {-2.1e9f, -2100000000, -2000000000},
        {2147483520.0f, 2147483647, 2000000000},  // the largest float below 2^31 is still pinned
        {2147483392.0f, 2147483392, 2000000000},
        {-2147483648.0f, -2147483647 - 1, -2000000000},
        {3.0e10f, 2147483647, 2000000000},
        {-3.0e10f, -2147483647 - 1, -2000000000},
        {inf, 2147483647, 2000000000},
        {-inf, -2147483647 - 1, -2000000000},
        {nan, 0, -2000000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bbTruncClampToInt(c.v), c.toInt) << c.v;
        EXPECT_EQ(bbTruncClampTo2e9(c.v), c.to2e9) << c.v;
    }
}

}  // namespace
