// Float sine, cosine and arctangent that give the same bits on every host.
//
// The game's rules run on these: shot and alien headings, particle throws and the blood splats that the
// end-of-run check hashes. A run recorded in one build must replay to the same state in every other (the
// desktop, the browser, the server's verifier), so the results cannot depend on whose C library is linked.
// C libraries round a few inputs differently; these functions do not call one.
//
// The results equal those of glibc 2.36 on x86-64 (sinf and cosf as it runs them on a CPU with FMA, and
// atan2f) bit for bit: every float was compared for sine, cosine and the arctangent of one argument, and
// 400 million pairs for atan2. So the runs recorded before these existed replay unchanged.
//
// Sine and cosine reduce by pi/2 in double (with a 192-bit 4/pi for large inputs), then evaluate short
// polynomials in double with fused multiply-adds, rounded once to float: under 0.57 units in the last
// place. std::fma is exact wherever it is implemented in software, so the fused steps give the same bits
// without an FMA instruction. The arctangent is all float operations, each rounded in turn: within two
// units in the last place.
#pragma once

float bbSinF(float x);
float bbCosF(float x);

// atan2(y, x) in radians, in (-pi, pi].
float bbAtan2F(float y, float x);
