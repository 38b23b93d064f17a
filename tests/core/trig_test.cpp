// The game's own sine, cosine and arctangent. Every expected value here was taken from glibc 2.36 on
// x86-64 (the C library the recorded runs were made with), not from these functions: the runs recorded
// before they existed must replay unchanged, and a run recorded in any build must replay the same in every
// other.
#include "core/Trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

uint32_t Bits(float f) {
    if (std::isnan(f)) return 0x7fc00000u;  // NaN payloads are the platform's, not these functions'
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float FromBits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// One input of each range the functions treat apart: tiny, below pi/4, either side of pi/4, each quadrant,
// the edge at 120 where the reduction changes, large and the largest floats.
TEST(Trig, SineAndCosineGiveTheRecordedBitsOnEachPath) {
    struct Case {
        float x;
        uint32_t sin, cos;
    };
    const Case cases[] = {
        {0x1p-13f, 0x39000000u, 0x3f800000u},        {0x1p-1f, 0x3ef57744u, 0x3f60a940u},
        {0x1.9212d8p-1f, 0x3f350067u, 0x3f35097fu},  {0x1.921ff2p-1f, 0x3f350509u, 0x3f3504deu},
        {0x1p+0f, 0x3f576aa4u, 0x3f0a5140u},         {0x1p+1f, 0x3f68c7b7u, 0xbed51133u},
        {0x1.921fb6p+1f, 0xb3bbbd2eu, 0xbf800000u},  {-0x1.921fb6p+1f, 0x33bbbd2eu, 0xbf800000u},
        {0x1p+2f, 0xbf41bdcfu, 0xbf275530u},         {-0x1.6p+2f, 0x3f349e4au, 0x3f356b62u},
        {0x1.9p+6f, 0xbf01a12eu, 0x3f5cc0eeu},       {0x1.df999ap+6f, 0x3efe2bffu, 0x3f5e3a4du},
        {0x1.ep+6f, 0x3f14a2efu, 0x3f506e2au},       {-0x1.ep+6f, 0xbf14a2efu, 0x3f506e2au},
        {0x1.f4p+9f, 0x3f53ae61u, 0x3f0ff813u},      {-0x1.81cd6cp+13f, 0x3f344b08u, 0x3f35be20u},
        {0x1.2a05f2p+33f, 0xbef99a64u, 0x3f5f84c5u}, {-0x1.c363ccp+127f, 0xbf5ff9c4u, 0xbef7f57cu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bits(bbSinF(c.x)), c.sin) << std::hexfloat << c.x;
        EXPECT_EQ(Bits(bbCosF(c.x)), c.cos) << std::hexfloat << c.x;
    }
    EXPECT_EQ(Bits(bbSinF(-0.0f)), 0x80000000u);  // the sign of zero survives
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(bbSinF(bad)));
        EXPECT_TRUE(std::isnan(bbCosF(bad)));
    }
}

TEST(Trig, ArctangentGivesTheRecordedBitsInEveryQuadrantAndAtTheEdges) {
    struct Case {
        float y, x;
        uint32_t atan2;
    };
    const Case cases[] = {
        {1, 1, 0x3f490fdbu},
        {1, -1, 0x4016cbe4u},
        {-1, -1, 0xc016cbe4u},
        {-1, 1, 0xbf490fdbu},
        {0.0f, -1, 0x40490fdbu},   // +pi
        {-0.0f, -1, 0xc0490fdbu},  // -pi
        {3, 0, 0x3fc90fdbu},
        {-3, 0, 0xbfc90fdbu},
        {0.5f, 2, 0x3e7adbb0u},
        {2, 0.5f, 0x3fa9b465u},
        {0x1.93e594p+99f, 0x1.4484cp-100f, 0x3fc90fdbu},   // |y/x| beyond 2^60
        {0x1.4484cp-100f, -0x1.93e594p+99f, 0x40490fdbu},  // |y/x| below 2^-60, x negative
        {-7, 0.25f, 0xbfc47e11u},
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(bbAtan2F(c.y, c.x)), c.atan2) << c.y << ", " << c.x;
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FLOAT_EQ(bbAtan2F(inf, inf), 0.785398185f);
    EXPECT_FLOAT_EQ(bbAtan2F(-inf, -inf), -2.35619450f);
    EXPECT_EQ(Bits(bbAtan2F(-5, inf)), 0x80000000u);
    EXPECT_TRUE(std::isnan(bbAtan2F(std::numeric_limits<float>::quiet_NaN(), 1)));
}

// A million inputs spread over every float, hashed. The hashes were made with glibc's sinf, cosf and
// atan2f; a change to any one result in the sweep shows here.
TEST(Trig, ASweepOverAllFloatsHashesAsTheCLibraryDid) {
    uint64_t sinHash = 1469598103934665603ull, cosHash = sinHash, atanHash = sinHash;
    auto feed = [](uint64_t& h, float v) { h = (h ^ Bits(v)) * 1099511628211ull; };
    for (uint64_t i = 0; i < (1ull << 32); i += 4099) {
        const float x = FromBits(static_cast<uint32_t>(i));
        feed(sinHash, bbSinF(x));
        feed(cosHash, bbCosF(x));
    }
    for (uint64_t i = 0; i < (1ull << 32); i += 4099) {
        const float y = FromBits(static_cast<uint32_t>(i));
        const float x = FromBits(static_cast<uint32_t>(i * 2654435761u));
        feed(atanHash, bbAtan2F(y, x));
        feed(atanHash, bbAtan2F(y, 1.0f));
    }
    EXPECT_EQ(sinHash, 0x9717399520b15505ull);
    EXPECT_EQ(cosHash, 0x8545db1d229d8f66ull);
    EXPECT_EQ(atanHash, 0xcd96ed201ebaee14ull);
}

// Sine and cosine stay within one unit in the last place of the double-precision result; the arctangent,
// whose division rounds on its own, within two.
TEST(Trig, ResultsStayCloseToTheTrueValues) {
    for (uint64_t i = 0; i < (1ull << 32); i += 65537) {
        const float x = FromBits(static_cast<uint32_t>(i));
        if (!std::isfinite(x)) continue;
        const double s = std::sin(static_cast<double>(x)), c = std::cos(static_cast<double>(x));
        const double a = std::atan2(static_cast<double>(x), 1.5);
        const auto ulp = [](double v) {
            return std::nextafter(static_cast<float>(std::fabs(v)), INFINITY) -
                   static_cast<float>(std::fabs(v));
        };
        ASSERT_LE(std::fabs(bbSinF(x) - s), ulp(s)) << std::hexfloat << x;
        ASSERT_LE(std::fabs(bbCosF(x) - c), ulp(c)) << std::hexfloat << x;
        ASSERT_LE(std::fabs(bbAtan2F(x, 1.5f) - a), 2 * ulp(a)) << std::hexfloat << x;
    }
}

}  // namespace
