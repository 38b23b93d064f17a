// Particles and blood: two fixed pools of short-lived effects, thrown by the arena, shots and aliens.
#include <algorithm>
#include <cmath>

#include "game/MyApp.h"
#include "graphics/Graphics.h"

namespace {

constexpr int kRecord = 10;        // Floats per particle or splat record
constexpr int kBloodLast = 250;    // splat records 0..250
constexpr int kParticleMax = 499;  // the highest particleCount the pool holds (5100 Floats)
constexpr float kD2R = D2R;
constexpr int kKindDebris = 5;
constexpr int kKindNumber = 99;

// Element index of the free record with the highest number among 0..last, or -1.
int HighestFree(const Array<float>& pool, int last) {
    for (int i = last; i >= 0; --i)
        if (pool[static_cast<size_t>(kRecord * i)] == 0) return kRecord * i;
    return -1;
}

int ParticleLast(const c_MyApp& app) {
    return std::min(app.particleCount, kParticleMax);
}

}  // namespace

int c_MyApp::p_FreeParticle() {
    return HighestFree(particles, ParticleLast(*this));
}

namespace {

// Takes the particle slot and writes the record's kind, position and velocity; null when the pool is full.
float* NewParticle(c_MyApp& app, int kind, float x, float y, float vx, float vy) {
    const int at = app.p_FreeParticle();
    if (at < 0) return nullptr;
    float* p = &app.particles[static_cast<size_t>(at)];
    p[0] = static_cast<float>(kind);
    p[1] = x;
    p[2] = y;
    p[3] = vx;
    p[4] = vy;
    return p;
}

}  // namespace

void c_MyApp::p_ThrowParticle(float x, float y, int kind, int colour, float angle, float speed) {
    // The random direction and speed are drawn even when the pool turns out to be full.
    if (angle == kNoValue) angle = 360 * bb_random_Rnd();
    if (speed == kNoValue) speed = 5 * bb_random_Rnd() + 3;
    float* p =
        NewParticle(*this, kind, x, y, speed * std::sin(angle * kD2R), -speed * std::cos(angle * kD2R));
    if (!p) return;
    p[5] = 360 * bb_random_Rnd();
    p[6] = 16 * bb_random_Rnd() - 8;
    p[7] = 0.7f + 0.6f * bb_random_Rnd();
    p[8] = static_cast<float>(colour);
    p[9] = static_cast<float>(p_Rand(0, 255));
}

void c_MyApp::p_AddParticle(int kind, float x, float y, float vx, float vy, int value, int colour, int life) {
    float* p = NewParticle(*this, kind, x, y, vx, vy);
    if (!p) return;
    p[5] = static_cast<float>(p_Rand(0, 360));
    p[6] = 14 * bb_random_Rnd() - 7;
    p[7] = static_cast<float>(life + 1);
    p[8] = static_cast<float>(colour);
    p[9] = static_cast<float>(value);
}

void c_MyApp::p_ResetParticles(int count) {
    if (count >= 1 && count <= kParticleMax) particleCount = count;
    for (int i = 0; i <= ParticleLast(*this); ++i) particles[static_cast<size_t>(kRecord * i)] = 0;
}

void c_MyApp::p_DoParticles(float size) {
    p_ResetDraw();
    for (int i = 0; i <= ParticleLast(*this); ++i) {
        float* p = &particles[static_cast<size_t>(kRecord * i)];
        const int kind = static_cast<int>(p[0]);
        if (p[0] <= 0) continue;
        p[1] += p[3];
        p[2] += p[4];
        p[5] += p[6];
        drawRotation = kind == kKindNumber ? 0 : -p[5];
        if (kind == kKindDebris) {
            // Debris slides to a stop.
            p[3] *= 0.98f;
            p[4] *= 0.98f;
            p[6] *= 0.98f;
        }
        // Fully opaque while the life is above 1, then fading with it.
        drawAlpha = p[7] > 1 ? 1 : p[7];
        drawSizeX = drawSizeY = size;
        p_Ink(static_cast<int>(p[8]), 1);
        if (kind == kKindDebris) p_DrawImg(9, p[1] - cameraX, p[2] - cameraY, p[9]);
        if (kind == kKindNumber) p_Text(p[1] - cameraX, p[2] - cameraY, String(static_cast<int>(p[9])));
        p[7] -= 0.01f;
        if (p[7] < 0) p[0] = 0;
    }
}

void c_MyApp::p_ThrowBlood(float x, float y, float angle, float speed) {
    const int at = HighestFree(bloodSplats, kBloodLast);
    if (at < 0) return;
    float* b = &bloodSplats[static_cast<size_t>(at)];
    b[0] = static_cast<float>(p_Rand(1, 16));  // splat shape + 1
    b[1] = x;
    b[2] = y;
    b[3] = speed * std::sin(angle * kD2R);
    b[4] = -speed * std::cos(angle * kD2R);
    b[5] = 360 * bb_random_Rnd();
    b[6] = 4 * bb_random_Rnd() - 2;
    b[7] = 100 * bb_random_Rnd() + 100;
}

void c_MyApp::p_DoBlood() {
    p_ResetDraw();
    drawSizeX = drawSizeY = 2;
    for (int i = 0; i <= kBloodLast; ++i) {
        float* b = &bloodSplats[static_cast<size_t>(kRecord * i)];
        if (b[0] <= 0) continue;
        b[1] += b[3];
        b[2] += b[4];
        b[5] += b[6];
        // Friction with a little randomness, so that neighbouring splats come to rest apart.
        b[3] *= 0.85f + 0.09f * bb_random_Rnd();
        b[4] *= 0.85f + 0.09f * bb_random_Rnd();
        b[6] *= 0.9f + 0.09f * bb_random_Rnd();
        b[7] -= 0.5f + 0.35f * bb_random_Rnd();
        if (b[7] > 0) {
            drawAlpha = std::min(b[7] * 0.02f, 1.0f);
            drawRotation = b[5];
            p_DrawImg(15, b[1] - cameraX, b[2] - cameraY, b[0] - 1);
        }
        if (b[7] < 1) b[0] = 0;
    }
}
