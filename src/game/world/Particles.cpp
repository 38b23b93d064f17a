// Particles and blood: two fixed pools of short-lived effects, thrown by the arena, shots and aliens.
#include <algorithm>
#include <cmath>

#include "core/Trig.h"
#include "game/MyApp.h"
#include "game/Names.h"
#include "graphics/Graphics.h"

namespace {

constexpr int kRecord = ParticleTable::kRecordSize;  // Floats per particle or splat record
constexpr int kBloodLast = 250;                      // splat records 0..250
constexpr int kParticleMax = 499;                    // the highest particleCount the pool holds (5100 Floats)

// Element index of the free record (its entry `kind` is 0) with the highest number among 0..last, or -1.
template <typename Entry>
int HighestFree(const Array<float>& pool, int last, Entry kind) {
    const RecordTable<Entry, kRecord, const float> table(pool);
    for (int i = last; i >= 0; --i)
        if (table.At(i)[kind] == 0) return kRecord * i;
    return -1;
}

int ParticleLast(const c_MyApp& app) {
    return std::min(app.effects.particleCount, kParticleMax);
}

}  // namespace

int c_MyApp::p_FreeParticle() {
    return HighestFree(effects.particles, ParticleLast(*this), kParticleKind);
}

namespace {

// Takes the particle slot and writes the record's kind, position and velocity; none when the pool is full.
ParticleRecord NewParticle(c_MyApp& app, int kind, float x, float y, float vx, float vy) {
    const int at = app.p_FreeParticle();
    if (at < 0) return ParticleRecord();
    const ParticleRecord p = ParticleTable(app.effects.particles).AtElement(at);
    p[kParticleKind] = static_cast<float>(kind);
    p[kParticleX] = x;
    p[kParticleY] = y;
    p[kParticleVX] = vx;
    p[kParticleVY] = vy;
    return p;
}

}  // namespace

void c_MyApp::p_ThrowParticle(float x, float y, int kind, int colour, float angle, float speed) {
    // The random direction and speed are drawn even when the pool turns out to be full.
    if (angle == kNoValue) angle = 360 * bb_random_Rnd();
    if (speed == kNoValue) speed = 5 * bb_random_Rnd() + 3;
    const ParticleRecord p =
        NewParticle(*this, kind, x, y, speed * bbSinF(angle * D2R), -speed * bbCosF(angle * D2R));
    if (!p) return;
    p[kParticleAngle] = 360 * bb_random_Rnd();
    p[kParticleSpin] = 16 * bb_random_Rnd() - 8;
    p[kParticleLife] = 0.7f + 0.6f * bb_random_Rnd();
    p[kParticleColour] = static_cast<float>(colour);
    p[kParticleValue] = static_cast<float>(p_Rand(0, 255));
}

void c_MyApp::p_AddParticle(int kind, float x, float y, float vx, float vy, int value, int colour, int life) {
    const ParticleRecord p = NewParticle(*this, kind, x, y, vx, vy);
    if (!p) return;
    p[kParticleAngle] = static_cast<float>(p_Rand(0, 360));
    p[kParticleSpin] = 14 * bb_random_Rnd() - 7;
    p[kParticleLife] = static_cast<float>(life + 1);
    p[kParticleColour] = static_cast<float>(colour);
    p[kParticleValue] = static_cast<float>(value);
}

void c_MyApp::p_ResetParticles(int count) {
    if (count >= 1 && count <= kParticleMax) effects.particleCount = count;
    p_FreeParticles(ParticleLast(*this));
}

void c_MyApp::p_FreeParticles(int last) {
    const ParticleTable table(effects.particles);
    for (int i = 0; i <= last; ++i) table.At(i)[kParticleKind] = kParticleFree;
}

void c_MyApp::p_DoParticles(float size) {
    p_ResetDraw();
    const ParticleTable table(effects.particles);
    for (int i = 0; i <= ParticleLast(*this); ++i) {
        const ParticleRecord p = table.At(i);
        const int kind = static_cast<int>(p[kParticleKind]);
        if (p[kParticleKind] <= 0) continue;
        p[kParticleX] += p[kParticleVX];
        p[kParticleY] += p[kParticleVY];
        p[kParticleAngle] += p[kParticleSpin];
        draw.drawRotation = kind == kParticleNumber ? 0 : -p[kParticleAngle];
        if (kind == kParticleDebris) {
            // Debris slides to a stop.
            p[kParticleVX] *= 0.98f;
            p[kParticleVY] *= 0.98f;
            p[kParticleSpin] *= 0.98f;
        }
        // Fully opaque while the life is above 1, then fading with it.
        draw.drawAlpha = p[kParticleLife] > 1 ? 1 : p[kParticleLife];
        draw.drawSizeX = draw.drawSizeY = size;
        p_Ink(static_cast<int>(p[kParticleColour]), 1);
        if (kind == kParticleDebris)
            p_DrawImg(Slot::kDebris, p[kParticleX] - play.cameraX, p[kParticleY] - play.cameraY,
                      p[kParticleValue]);
        if (kind == kParticleNumber)
            p_Text(p[kParticleX] - play.cameraX, p[kParticleY] - play.cameraY,
                   String(static_cast<int>(p[kParticleValue])));
        p[kParticleLife] -= 0.01f;
        if (p[kParticleLife] < 0) p[kParticleKind] = kParticleFree;
    }
}

void c_MyApp::p_ThrowBlood(float x, float y, float angle, float speed) {
    const int at = HighestFree(effects.bloodSplats, kBloodLast, kBloodShape);
    if (at < 0) return;
    const BloodRecord b = BloodTable(effects.bloodSplats).AtElement(at);
    b[kBloodShape] = static_cast<float>(p_Rand(1, 16));  // splat shape + 1
    b[kBloodX] = x;
    b[kBloodY] = y;
    b[kBloodVX] = speed * bbSinF(angle * D2R);
    b[kBloodVY] = -speed * bbCosF(angle * D2R);
    b[kBloodAngle] = 360 * bb_random_Rnd();
    b[kBloodSpin] = 4 * bb_random_Rnd() - 2;
    b[kBloodLife] = 100 * bb_random_Rnd() + 100;
}

void c_MyApp::p_DoBlood() {
    p_ResetDraw();
    draw.drawSizeX = draw.drawSizeY = 2;
    const BloodTable table(effects.bloodSplats);
    for (int i = 0; i <= kBloodLast; ++i) {
        const BloodRecord b = table.At(i);
        if (b[kBloodShape] <= 0) continue;
        b[kBloodX] += b[kBloodVX];
        b[kBloodY] += b[kBloodVY];
        b[kBloodAngle] += b[kBloodSpin];
        // Friction with a little randomness, so that neighbouring splats come to rest apart.
        b[kBloodVX] *= 0.85f + 0.09f * bb_random_Rnd();
        b[kBloodVY] *= 0.85f + 0.09f * bb_random_Rnd();
        b[kBloodSpin] *= 0.9f + 0.09f * bb_random_Rnd();
        b[kBloodLife] -= 0.5f + 0.35f * bb_random_Rnd();
        if (b[kBloodLife] > 0) {
            draw.drawAlpha = std::min(b[kBloodLife] * 0.02f, 1.0f);
            draw.drawRotation = b[kBloodAngle];
            p_DrawImg(Slot::kBlood, b[kBloodX] - play.cameraX, b[kBloodY] - play.cameraY, b[kBloodShape] - 1);
        }
        if (b[kBloodLife] < 1) b[kBloodShape] = 0;
    }
}
