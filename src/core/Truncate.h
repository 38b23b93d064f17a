// Float to int conversions that stay defined for every float: each truncates toward zero, and they differ
// only in what they give for values an int cannot hold. The two are not interchangeable.
#pragma once

// Truncates toward zero, clamped to the int range; NaN gives 0.
inline int bbTruncClampToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

// Truncates toward zero, clamped to plus or minus 2,000,000,000; NaN gives -2,000,000,000.
inline int bbTruncClampTo2e9(float v) {
    if (!(v > -2.0e9f && v < 2.0e9f)) return v > 0 ? 2000000000 : -2000000000;
    return static_cast<int>(v);
}
