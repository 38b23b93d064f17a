// The game's seeded random numbers: seeding per station and whole-number draws from the shared generator.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game/MyApp.h"

namespace {
// The seed value that asks for a clock-based start instead of a fixed one.
constexpr int kClockSeed = -37171650;
}  // namespace

void c_MyApp::p_SeedRnd(int seed) {
    bb_random_Seed = seed;
    uint32_t x;
    int n;
    if (seed == kClockSeed) {
        x = static_cast<uint32_t>(bb_app_Millisecs());
        n = 42;
    } else {
        x = static_cast<uint32_t>(seed);
        n = std::abs(seed % 52) + 20;  // truncating remainder: 20..71
    }
    // Stirring the seed a seed-dependent number of times keeps neighbouring seeds' sequences apart.
    for (int i = 0; i <= n; ++i) x = x * 1664525u + 1013904223u;
    bb_random_Seed = static_cast<int>(x);
}

int c_MyApp::p_Rand(float lo, float hi) {
    const double u = bb_random_Rnd();
    // The span uses the single-precision 0.99 but is evaluated in double, so the top value stays reachable
    // and no rounding ever lifts a result past hi.
    const double span = static_cast<double>(hi) + static_cast<double>(0.99f) - static_cast<double>(lo);
    return static_cast<int>(std::floor(static_cast<double>(lo) + span * u));
}
