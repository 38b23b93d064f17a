// Particles and blood: slot choice, the exact order of their random draws, life, alpha and drawing.
#include <cmath>

#include "graphics/Graphics.h"
#include "play/PlayWorld.h"

namespace play {
namespace {

constexpr float kD2R = D2R;

class Particles : public PlayTest {
  protected:
    void FillParticles(int last) {
        for (int i = 0; i <= last; ++i) app.particles[10 * i] = 5;
    }
    void FillBlood() {
        for (int i = 0; i <= 250; ++i) app.bloodSplats[10 * i] = 3;
    }
};

TEST_F(Particles, ANewParticleTakesTheHighestFreeRecord) {
    FillParticles(250);
    EXPECT_EQ(app.p_FreeParticle(), -1);
    app.particles[30] = 0;
    app.particles[2000] = 0;
    EXPECT_EQ(app.p_FreeParticle(), 2000);
    app.p_ThrowParticle(10, 20, 5, 9, 90, 2);
    EXPECT_EQ(app.particles[2000], 5);
    EXPECT_EQ(app.particles[2001], 10);
    EXPECT_EQ(app.p_FreeParticle(), 30);
    // Records above particleCount are not part of the pool.
    app.particles[30] = 5;
    app.particleCount = 300;
    EXPECT_EQ(app.p_FreeParticle(), 3000);
}

TEST_F(Particles, AFullPoolDropsTheParticleAfterDrawingOnlyTheRandomDirection) {
    FillParticles(250);
    const int seed = bb_random_Seed;
    app.p_ThrowParticle(0, 0, 5, 9, 45, 3);
    EXPECT_EQ(bb_random_Seed, seed) << "no draws after a failed search";
    app.p_AddParticle(99, 0, 0, 0, -0.25f, 50, 3, 0);
    EXPECT_EQ(bb_random_Seed, seed);
    app.p_ThrowParticle(0, 0, 5, 9, kNoValue, kNoValue);
    Tape tape(seed);
    tape.U();
    tape.U();
    EXPECT_EQ(bb_random_Seed, tape.Seed()) << "the random angle and speed come before the search";
}

TEST_F(Particles, ThrowDrawsInItsExactOrder) {
    Tape tape(bb_random_Seed);
    const float angle = 360 * tape.U();
    const float speed = 5 * tape.U() + 3;
    const float spinAngle = 360 * tape.U();
    const float spin = 16 * tape.U() - 8;
    const float life = 0.7f + 0.6f * tape.U();
    const int frame = tape.Rand(0, 255);

    app.p_ThrowParticle(100, 200, 5, 4, kNoValue, kNoValue);
    const float* p = &app.particles[2500];
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[2], 200);
    EXPECT_EQ(p[3], speed * std::sin(angle * kD2R));
    EXPECT_EQ(p[4], -speed * std::cos(angle * kD2R));
    EXPECT_EQ(p[5], spinAngle);
    EXPECT_EQ(p[6], spin);
    EXPECT_EQ(p[7], life);
    EXPECT_EQ(p[8], 4);
    EXPECT_EQ(p[9], frame);
    EXPECT_EQ(bb_random_Seed, tape.Seed());
    EXPECT_GE(p[7], 0.7f);
    EXPECT_LT(p[7], 1.3f);

    // A given angle and speed make no draws of their own: heading 90 at speed 2 is 2 pixels right.
    app.p_ThrowParticle(0, 0, 5, 9, 90, 2);
    EXPECT_FLOAT_EQ(app.particles[2493], 2);
    EXPECT_NEAR(app.particles[2494], 0, 1e-6);
}

TEST_F(Particles, AddParticlePlacesAScoreNumber) {
    Tape tape(bb_random_Seed);
    const int angle = tape.Rand(0, 360);
    const float spin = 14 * tape.U() - 7;
    app.p_AddParticle(99, 30, 40, 0, -0.25f, 50, 3, 0);
    const float* p = &app.particles[2500];
    EXPECT_EQ(p[0], 99);
    EXPECT_EQ(p[1], 30);
    EXPECT_EQ(p[2], 40);
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(p[4], -0.25f);
    EXPECT_EQ(p[5], angle);
    EXPECT_EQ(p[6], spin);
    EXPECT_EQ(p[7], 1);
    EXPECT_EQ(p[8], 3);
    EXPECT_EQ(p[9], 50);
    EXPECT_EQ(bb_random_Seed, tape.Seed());
}

TEST_F(Particles, DebrisStaysOpaqueAboveLifeOneThenFadesAndIsFreed) {
    app.cameraX = 1000;
    app.cameraY = 2000;
    app.p_ThrowParticle(1100, 2100, 5, 2, 90, 1);
    float* p = &app.particles[2500];
    p[7] = 1.3f;
    p[6] = 10;
    int opaque = 0, updates = 0;
    float lastAlpha = 2;
    while (p[0] != 0) {
        const float x = p[1] + p[3], vx = p[3], angle = p[5] + p[6];
        app.drawListLength = 0;
        app.p_DoParticles(1.5f);
        ++updates;
        ASSERT_LT(updates, 300);
        const std::vector<Entry> e = Entries(app);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].slot, 9);
        EXPECT_EQ(e[0].frame, p[9]);
        EXPECT_EQ(e[0].x, x - 1000);
        EXPECT_EQ(e[0].rotation, -angle);
        EXPECT_EQ(e[0].sizeX, 1.5f);
        EXPECT_EQ(e[0].red, 255);  // orange
        EXPECT_EQ(e[0].green, 127.5f);
        EXPECT_LE(e[0].alpha, lastAlpha);
        lastAlpha = e[0].alpha;
        if (e[0].alpha == 1) ++opaque;
        if (p[0] != 0) {
            EXPECT_FLOAT_EQ(p[3], vx * 0.98f) << "debris slides to a stop";
        }
    }
    // 1.3 down to 1.0 in hundredths: about 30 opaque updates, then about 100 fading ones.
    EXPECT_GE(opaque, 30);
    EXPECT_LE(opaque, 31);
    EXPECT_GE(updates, 130);
    EXPECT_LE(updates, 132);
}

TEST_F(Particles, ScoreNumbersAreTextThatRisesUnturned) {
    app.p_AddParticle(99, app.cameraX + 300, app.cameraY + 200, 0, -0.25f, 125, 3, 0);
    app.drawListLength = 0;
    app.p_DoParticles(1);
    const std::vector<Entry> e = Entries(app);
    ASSERT_EQ(e.size(), 3u) << "three digits";
    for (const Entry& g : e) {
        EXPECT_EQ(g.slot, 90);
        EXPECT_EQ(g.rotation, 0);
        EXPECT_EQ(g.alpha, 1);
        EXPECT_EQ(g.blue, 25.5f);  // yellow
    }
    EXPECT_EQ(e[0].frame, '1' - 32);
    EXPECT_EQ(e[2].frame, '5' - 32);
    EXPECT_EQ(app.particles[2502], app.cameraY + 200 - 0.25f);
    EXPECT_FLOAT_EQ(app.particles[2507], 0.99f);
    // 100 updates to fade out.
    int updates = 1;
    while (app.particles[2500] != 0) {
        app.p_DoParticles(1);
        ++updates;
        ASSERT_LT(updates, 200);
    }
    EXPECT_GE(updates, 100);
    EXPECT_LE(updates, 102);
}

TEST_F(Particles, ResetKeepsTheCountWithinItsRangeAndFreesThePool) {
    FillParticles(499);
    app.p_ResetParticles(0);
    EXPECT_EQ(app.particleCount, 250);
    EXPECT_EQ(LiveRecords(app.particles, 250), 0);
    EXPECT_EQ(app.particles[2510], 5) << "records beyond the pool stay";
    app.p_ResetParticles(500);
    EXPECT_EQ(app.particleCount, 250);
    app.p_ResetParticles(499);
    EXPECT_EQ(app.particleCount, 499);
    EXPECT_EQ(LiveRecords(app.particles, 499), 0);
    EXPECT_EQ(app.p_FreeParticle(), 4990);
    app.p_ResetParticles(1);
    EXPECT_EQ(app.particleCount, 1);
    EXPECT_EQ(app.p_FreeParticle(), 10);
}

TEST_F(Particles, BloodTakesTheHighestFreeSplatAndDrawsInOrder) {
    FillBlood();
    const int seed = bb_random_Seed;
    app.p_ThrowBlood(0, 0, 0, 1);
    EXPECT_EQ(bb_random_Seed, seed) << "a full pool draws nothing";
    app.bloodSplats[30] = 0;
    app.bloodSplats[2000] = 0;

    Tape tape(seed);
    const int shape = tape.Rand(1, 16);
    const float angle = 360 * tape.U(), spin = 4 * tape.U() - 2, life = 100 * tape.U() + 100;
    app.p_ThrowBlood(50, 60, 180, 3);
    const float* b = &app.bloodSplats[2000];
    EXPECT_EQ(b[0], shape);
    EXPECT_EQ(b[1], 50);
    EXPECT_EQ(b[2], 60);
    EXPECT_NEAR(b[3], 0, 1e-6);
    EXPECT_FLOAT_EQ(b[4], 3) << "heading 180 is down the screen";
    EXPECT_EQ(b[5], angle);
    EXPECT_EQ(b[6], spin);
    EXPECT_EQ(b[7], life);
    EXPECT_EQ(bb_random_Seed, tape.Seed());
    EXPECT_EQ(app.bloodSplats[30], 0);
}

TEST_F(Particles, SplatsSlowDownAndFadeOverTheirLastFiftyUnits) {
    app.cameraX = 500;
    app.cameraY = 0;
    app.p_ThrowBlood(600, 100, 90, 4);
    float* b = &app.bloodSplats[2500];
    b[7] = 60.8f;

    // One update, replayed draw by draw: four draws per live splat.
    Tape tape(bb_random_Seed);
    const float x = b[1] + b[3], vx = b[3], spin = b[6], angle = b[5] + b[6];
    const float u1 = tape.U(), u2 = tape.U(), u3 = tape.U(), u4 = tape.U();
    app.drawListLength = 0;
    app.drawAlpha = 0.5f;
    app.p_DoBlood();
    EXPECT_EQ(b[1], x);
    EXPECT_EQ(b[3], vx * (0.85f + 0.09f * u1));
    EXPECT_EQ(b[6], spin * (0.9f + 0.09f * u3));
    EXPECT_EQ(b[7], 60.8f - (0.5f + 0.35f * u4));
    EXPECT_EQ(bb_random_Seed, tape.Seed());
    (void)u2;
    std::vector<Entry> e = Entries(app);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].slot, 15);
    EXPECT_EQ(e[0].frame, b[0] - 1);
    EXPECT_EQ(e[0].x, x - 500);
    EXPECT_EQ(e[0].rotation, angle) << "splats turn the other way from particles";
    EXPECT_EQ(e[0].sizeX, 2);
    EXPECT_EQ(e[0].alpha, 1) << "above 50 fully opaque";

    b[7] = 30.5f;
    app.drawListLength = 0;
    app.p_DoBlood();
    e = Entries(app);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_FLOAT_EQ(e[0].alpha, b[7] * 0.02f);
    EXPECT_GT(e[0].alpha, 0.59f);
    EXPECT_LE(e[0].alpha, 0.6f);

    // Freed on the update its life falls below 1; drawn that update only while still above 0.
    b[7] = 1.4f;
    app.drawListLength = 0;
    app.p_DoBlood();
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(Entries(app).size(), 1u);
    app.drawListLength = 0;
    app.p_DoBlood();
    EXPECT_EQ(Entries(app).size(), 0u);
}

}  // namespace
}  // namespace play
