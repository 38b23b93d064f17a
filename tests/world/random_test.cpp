// Seeding per station and whole-number draws: step counts, ranges, one step per draw, double-precision spans.
#include <gtest/gtest.h>

#include <cstdint>

#include "world/WorldApp.h"

namespace {

uint32_t Steps(uint32_t x, int n) {
    for (int i = 0; i < n; ++i) x = LcgStep(x);
    return x;
}

// The state whose next step has the top 24 bits `k` (and zero low bits), so the next unit draw is k / 2^24.
uint32_t StateBefore(uint32_t k) {
    uint32_t inverse = 1664525u;  // Newton's iteration for the inverse of the multiplier modulo 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - 1664525u * inverse;
    return ((k << 8) - 1013904223u) * inverse;
}

TEST(SeedRnd, StepsTheSeedByItsRemainder) {
    c_MyApp& app = WorldApp();
    struct Case {
        int seed;
        int steps;
    };
    // n = |seed rem 52| + 20 with a truncating remainder, then n + 1 steps.
    const Case cases[] = {{0, 21}, {52, 21}, {-1, 22}, {3, 24}, {51, 72}, {103, 72}, {-53, 22}, {88, 57}};
    for (const Case& c : cases) {
        bb_random_Seed = 777;
        app.p_SeedRnd(c.seed);
        EXPECT_EQ(static_cast<uint32_t>(bb_random_Seed), Steps(static_cast<uint32_t>(c.seed), c.steps))
            << "seed " << c.seed;
    }
}

TEST(SeedRnd, ClockSeedStartsFromTheHostMilliseconds) {
    c_MyApp& app = WorldApp();
    WorldHost().timeMs = 123456;
    app.p_SeedRnd(-37171650);
    EXPECT_EQ(static_cast<uint32_t>(bb_random_Seed), Steps(123456u, 43));
    WorldHost().timeMs = 0;
}

TEST(Rand, StaysInsideItsRangeAndStepsOnce) {
    c_MyApp& app = WorldApp();
    app.p_SeedRnd(99);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 20000; ++i) {
        const uint32_t before = static_cast<uint32_t>(bb_random_Seed);
        const int zero = app.p_Rand(0, 0);
        EXPECT_EQ(zero, 0);
        EXPECT_EQ(static_cast<uint32_t>(bb_random_Seed), LcgStep(before));
        const int v = app.p_Rand(1, 15);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 15);
        sawLo |= v == 1;
        sawHi |= v == 15;
        EXPECT_EQ(static_cast<uint32_t>(bb_random_Seed), LcgStep(LcgStep(before)));
    }
    EXPECT_TRUE(sawLo);
    EXPECT_TRUE(sawHi);
}

TEST(Rand, ExtremeUnitDrawsGiveTheEndsOfTheRange) {
    c_MyApp& app = WorldApp();
    bb_random_Seed = static_cast<int>(StateBefore(0xffffffu));  // u = 1 - 2^-24
    EXPECT_EQ(app.p_Rand(1, 15), 15);
    bb_random_Seed = static_cast<int>(StateBefore(0xffffffu));
    EXPECT_EQ(app.p_Rand(1, 4), 4);
    bb_random_Seed = static_cast<int>(StateBefore(0));  // u = 0
    EXPECT_EQ(app.p_Rand(6, 14), 6);
}

TEST(Rand, SpanIsEvaluatedInDoublePrecision) {
    // For these draws single precision would round lo + span × u up to the next whole number.
    c_MyApp& app = WorldApp();
    bb_random_Seed = static_cast<int>(StateBefore(5596136u));  // 1 + 14.99 × u = 5.99999992
    EXPECT_EQ(app.p_Rand(1, 15), 5);
    bb_random_Seed = static_cast<int>(StateBefore(4204816u));  // 1 + 3.99 × u = 1.99999999
    EXPECT_EQ(app.p_Rand(1, 4), 1);
}

}  // namespace
