#include "core/Trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Every multiply-add below that is meant to be fused is written as std::fma; nothing else may be fused, or
// the bits change with the compiler's flags. The build also compiles this file with -ffp-contract=off.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

struct Quadrant {
    double sign[4];  // sign of the sine in quadrants 0..3
    double c0, c1, s1, c2, s2, c3, s3, c4;
};

// Quadrants 0 and 1 use the first row; 2 and 3 the second, which is the first with cosine terms negated.
constexpr Quadrant kRows[2] = {
    {{1.0, -1.0, -1.0, 1.0},
     1.0,
     -0x1.ffffffd0c621cp-2,
     -0x1.555545995a603p-3,
     0x1.55553e1068f19p-5,
     0x1.1107605230bc4p-7,
     -0x1.6c087e89a359dp-10,
     -0x1.994eb3774cf24p-13,
     0x1.99343027bf8c3p-16},
    {{1.0, -1.0, -1.0, 1.0},
     -1.0,
     0x1.ffffffd0c621cp-2,
     -0x1.555545995a603p-3,
     -0x1.55553e1068f19p-5,
     0x1.1107605230bc4p-7,
     0x1.6c087e89a359dp-10,
     -0x1.994eb3774cf24p-13,
     -0x1.99343027bf8c3p-16},
};

constexpr double kHalfPiInverseScaled = 0x1.45f306dc9c883p+23;  // 2/pi times 2^24
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kPiOver2To62 = 0x1.921fb54442d18p-62;

// 4/pi in 32-bit windows one byte apart: entry i holds bytes i-3..i of its fraction.
constexpr uint32_t kFourOverPi[24] = {
    0xa2,       0xa2f9,     0xa2f983,   0xa2f9836e, 0xf9836e4e, 0x836e4e44, 0x6e4e4415, 0x4e441529,
    0x441529fc, 0x1529fc27, 0x29fc2757, 0xfc2757d1, 0x2757d1f5, 0x57d1f534, 0xd1f534dd, 0xf534ddc0,
    0x34ddc0db, 0xddc0db62, 0xc0db6295, 0xdb629599, 0x6295993c, 0x95993c43, 0x993c4390, 0x3c439041,
};

uint32_t Bits(float x) {
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// The top 12 bits less the sign: the exponent and three bits of the fraction, for range tests.
uint32_t Top12(float x) {
    return (Bits(x) >> 20) & 0x7ff;
}

// The sine polynomial for odd-numbered turns of the quadrant index is the cosine one.
float Poly(double x, double x2, const Quadrant& q, int n) {
    if ((n & 1) == 0) {
        const double x3 = x2 * x;
        const double s1 = std::fma(x2, q.s3, q.s2);
        const double x7 = x2 * x3;
        const double s = std::fma(x3, q.s1, x);
        return static_cast<float>(std::fma(s1, x7, s));
    }
    const double x4 = x2 * x2;
    const double c1 = std::fma(x2, q.c1, q.c0);
    const double c2 = std::fma(x2, q.c4, q.c3);
    const double x6 = x2 * x4;
    const double c = std::fma(x4, q.c2, c1);
    return static_cast<float>(std::fma(c2, x6, c));
}

// x less the nearest multiple of pi/2 for |x| below 120; *n is that multiple.
double ReduceSmall(double x, int* n) {
    const double r = x * kHalfPiInverseScaled;
    *n = (static_cast<int32_t>(r) + 0x800000) >> 24;
    return std::fma(-static_cast<double>(*n), kHalfPi, x);
}

// The same for any finite float of 120 or more (the sign is ignored), exactly in integers: a 32 x 96 bit
// product with 4/pi gives the fraction of the quadrant in 2.62 fixed point.
double ReduceLarge(uint32_t bits, int* n) {
    const uint32_t* window = &kFourOverPi[(bits >> 26) & 15];
    const int shift = (bits >> 23) & 7;
    uint32_t m = (bits & 0x7fffff) | 0x800000;
    m <<= shift;
    uint64_t r0 = static_cast<uint32_t>(m * window[0]);
    const uint64_t r1 = static_cast<uint64_t>(m) * window[4];
    const uint64_t r2 = static_cast<uint64_t>(m) * window[8];
    r0 = (r2 >> 32) | (r0 << 32);
    r0 += r1;
    const uint64_t q = (r0 + (1ULL << 61)) >> 62;
    r0 -= q << 62;
    *n = static_cast<int>(q);
    return static_cast<double>(static_cast<int64_t>(r0)) * kPiOver2To62;
}

// sin(y) for phase 0, cos(y) for phase 1.
float SinCos(float y, int phase) {
    double x = y;
    if (Top12(y) < Top12(0.785398185f)) {  // about |y| < pi/4
        if (Top12(y) < Top12(0x1p-12f)) return phase == 0 ? y : 1.0f;
        return Poly(x, x * x, kRows[0], phase);
    }
    int n = 0;
    int turn = 0;
    if (Top12(y) < Top12(120.0f)) {
        x = ReduceSmall(x, &n);
        turn = n;
    } else if (Top12(y) < Top12(INFINITY)) {
        x = ReduceLarge(Bits(y), &n);
        turn = n + static_cast<int>(Bits(y) >> 31);
    } else {
        return (y - y) / (y - y);  // NaN for infinities and NaNs
    }
    const double s = kRows[0].sign[turn & 3];
    return Poly(x * s, x * x, kRows[(turn & 2) ? 1 : 0], n ^ phase);
}

// The arctangent, all in float operations, each rounded as it goes: reduce |x| to one of five intervals
// around atan(0), atan(1/2), atan(1), atan(3/2) and atan(inf), then an odd polynomial of degree 23.
constexpr float kAtanHi[4] = {0x1.dac67p-2f, 0x1.921fb4p-1f, 0x1.f730bcp-1f, 0x1.921fb4p+0f};
constexpr float kAtanLo[4] = {0x1.586ed2p-28f, 0x1.4442d0p-25f, 0x1.281f68p-25f, 0x1.4442d0p-24f};
constexpr float kAtanPoly[11] = {
    0x1.555556p-2f, -0x1.99999ap-3f, 0x1.24924ap-3f, -0x1.c71c70p-4f, 0x1.745cdcp-4f, -0x1.3b0f2ap-4f,
    0x1.10d66ap-4f, -0x1.dde2d6p-5f, 0x1.97b4b2p-5f, -0x1.2b4442p-5f, 0x1.0ad3aep-6f,
};
constexpr float kPiOver4 = 0x1.921fb6p-1f;
constexpr float kPiOver2 = 0x1.921fb6p+0f;
constexpr float kPi = 0x1.921fb6p+1f;
constexpr float kPiLow = -0x1.777a5cp-24f;  // pi less kPi

float AtanF(float x) {
    const int32_t hx = static_cast<int32_t>(Bits(x));
    const int32_t ix = hx & 0x7fffffff;
    if (ix >= 0x4c000000) {  // |x| >= 2^25
        if (ix > 0x7f800000) return x + x;
        return hx > 0 ? kAtanHi[3] + kAtanLo[3] : -kAtanHi[3] - kAtanLo[3];
    }
    int id;
    if (ix < 0x3ee00000) {              // |x| < 7/16
        if (ix < 0x31000000) return x;  // |x| < 2^-29
        id = -1;
    } else {
        x = std::fabs(x);
        if (ix < 0x3f980000) {      // |x| < 19/16
            if (ix < 0x3f300000) {  // 7/16 <= |x| < 11/16
                id = 0;
                x = (2.0f * x - 1.0f) / (2.0f + x);
            } else {  // 11/16 <= |x| < 19/16
                id = 1;
                x = (x - 1.0f) / (x + 1.0f);
            }
        } else if (ix < 0x401c0000) {  // |x| < 39/16
            id = 2;
            x = (x - 1.5f) / (1.0f + 1.5f * x);
        } else {  // 39/16 <= |x| < 2^25
            id = 3;
            x = -1.0f / x;
        }
    }
    const float* a = kAtanPoly;
    const float z = x * x;
    const float w = z * z;
    const float odd = z * (a[0] + w * (a[2] + w * (a[4] + w * (a[6] + w * (a[8] + w * a[10])))));
    const float even = w * (a[1] + w * (a[3] + w * (a[5] + w * (a[7] + w * a[9]))));
    if (id < 0) return x - x * (odd + even);
    const float r = kAtanHi[id] - ((x * (odd + even) - kAtanLo[id]) - x);
    return hx < 0 ? -r : r;
}

}  // namespace

float bbAtan2F(float y, float x) {
    constexpr float kTiny = 0x1.4484cp-100f;  // keeps the exact multiples of pi/4 rounded as before
    const int32_t hx = static_cast<int32_t>(Bits(x)), hy = static_cast<int32_t>(Bits(y));
    const int32_t ix = hx & 0x7fffffff, iy = hy & 0x7fffffff;
    if (ix > 0x7f800000 || iy > 0x7f800000) return x + y;  // a NaN
    if (hx == 0x3f800000) return AtanF(y);
    const int m = ((hy >> 31) & 1) | ((hx >> 30) & 2);  // 2 * sign(x) + sign(y)
    if (iy == 0) {
        if (m <= 1) return y;
        return m == 2 ? kPi + kTiny : -kPi - kTiny;
    }
    if (ix == 0) return hy < 0 ? -kPiOver2 - kTiny : kPiOver2 + kTiny;
    if (ix == 0x7f800000) {
        if (iy == 0x7f800000) {
            switch (m) {
                case 0:
                    return kPiOver4 + kTiny;
                case 1:
                    return -kPiOver4 - kTiny;
                case 2:
                    return 3.0f * kPiOver4 + kTiny;
                default:
                    return -3.0f * kPiOver4 - kTiny;
            }
        }
        switch (m) {
            case 0:
                return 0.0f;
            case 1:
                return -0.0f;
            case 2:
                return kPi + kTiny;
            default:
                return -kPi - kTiny;
        }
    }
    if (iy == 0x7f800000) return hy < 0 ? -kPiOver2 - kTiny : kPiOver2 + kTiny;
    const int k = (iy - ix) >> 23;
    float z;
    if (k > 60) {
        z = kPiOver2 + 0.5f * kPiLow;  // |y/x| > 2^60
    } else if (hx < 0 && k < -60) {
        z = 0.0f;
    } else {
        z = AtanF(std::fabs(y / x));
    }
    switch (m) {
        case 0:
            return z;
        case 1:
            return -z;
        case 2:
            return kPi - (z - kPiLow);
        default:
            return (z - kPiLow) - kPi;
    }
}

float bbSinF(float x) {
    return SinCos(x, 0);
}

float bbCosF(float x) {
    return SinCos(x, 1);
}
