// Particles and blood: slot choice, the exact order of their random draws, life, alpha and drawing.
#include <cmath>

#include "graphics/Graphics.h"
#include "play/PlayWorld.h"

namespace play {
namespace {

// Drives the two effect pools directly: a test throws or fills records, runs p_DoParticles or
// p_DoBlood, and reads the records and the draw list. A particle record is taken while its kind is
// not 0, a splat while its shape is not 0, so the fill helpers need to set just that one field.
// Expected random values come from a Tape started at the current seed before the call.
class Particles : public PlayTest {
  protected:
    ParticleRecord Particle(int i) { return ParticleTable(app.effects.particles).At(i); }
    BloodRecord Blood(int i) { return BloodTable(app.effects.bloodSplats).At(i); }
    void FillParticles(int last) {
        for (int i = 0; i <= last; ++i) Particle(i)[kParticleKind] = 5;
    }
    void FillBlood() {
        for (int i = 0; i <= 250; ++i) Blood(i)[kBloodShape] = 3;
    }
};

TEST_F(Particles, ANewParticleTakesTheHighestFreeRecord) {
    FillParticles(250);
    EXPECT_EQ(app.p_FreeParticle(), -1);
    Particle(3)[kParticleKind] = 0;
    Particle(200)[kParticleKind] = 0;
    // Offsets count elements, ten per record, so 2000 means record 200. Record 3 is free as well
    // but is handed out later.
    EXPECT_EQ(app.p_FreeParticle(), 2000);
    app.p_ThrowParticle(10, 20, 5, 9, 90, 2);
    EXPECT_EQ(Particle(200)[kParticleKind], 5);
    EXPECT_EQ(Particle(200)[kParticleX], 10);
    EXPECT_EQ(app.p_FreeParticle(), 30);
    // Records above particleCount are not part of the pool.
    Particle(3)[kParticleKind] = 5;
    // The count is the index of the last record in the pool, so raising it to 300 makes record 300
    // the first candidate.
    app.effects.particleCount = 300;
    EXPECT_EQ(app.p_FreeParticle(), 3000);
}

TEST_F(Particles, AFullPoolDropsTheParticleAfterDrawingOnlyTheRandomDirection) {
    FillParticles(250);
    const int seed = bb_random_Seed;
    app.p_ThrowParticle(0, 0, 5, 9, 45, 3);
    EXPECT_EQ(bb_random_Seed, seed) << "no draws after a failed search";
    app.p_AddParticle(99, 0, 0, 0, -0.25f, 50, 3, 0);
    EXPECT_EQ(bb_random_Seed, seed);
    // kNoValue asks for a random angle and speed. Those two draws happen before the search for a
    // free record, so they are spent even though nothing is thrown.
    app.p_ThrowParticle(0, 0, 5, 9, kNoValue, kNoValue);
    Tape tape(seed);
    tape.U();
    tape.U();
    EXPECT_EQ(bb_random_Seed, tape.Seed()) << "the random angle and speed come before the search";
}

TEST_F(Particles, ThrowDrawsInItsExactOrder) {
    // The tape must start before the throw, and its calls must keep this order: angle, speed,
    // starting angle, spin, life, picture. Swapping two of them would give both the wrong values
    // while the final seed might still agree.
    Tape tape(bb_random_Seed);
    const float angle = 360 * tape.U();
    const float speed = 5 * tape.U() + 3;
    const float spinAngle = 360 * tape.U();
    const float spin = 16 * tape.U() - 8;
    const float life = 0.7f + 0.6f * tape.U();
    const int frame = tape.Rand(0, 255);

    app.p_ThrowParticle(100, 200, 5, 4, kNoValue, kNoValue);
    const ParticleRecord p = Particle(250);
    EXPECT_EQ(p[kParticleKind], 5);
    EXPECT_EQ(p[kParticleX], 100);
    EXPECT_EQ(p[kParticleY], 200);
    EXPECT_EQ(p[kParticleVX], speed * std::sin(angle * D2R));
    EXPECT_EQ(p[kParticleVY], -speed * std::cos(angle * D2R));
    EXPECT_EQ(p[kParticleAngle], spinAngle);
    EXPECT_EQ(p[kParticleSpin], spin);
    EXPECT_EQ(p[kParticleLife], life);
    EXPECT_EQ(p[kParticleColour], 4);
    EXPECT_EQ(p[kParticleValue], frame);
    EXPECT_EQ(bb_random_Seed, tape.Seed());
    EXPECT_GE(p[kParticleLife], 0.7f);
    EXPECT_LT(p[kParticleLife], 1.3f);

    // A given angle and speed make no draws of their own: heading 90 at speed 2 is 2 pixels right.
    app.p_ThrowParticle(0, 0, 5, 9, 90, 2);
    EXPECT_FLOAT_EQ(Particle(249)[kParticleVX], 2);
    EXPECT_NEAR(Particle(249)[kParticleVY], 0, 1e-6);
}

TEST_F(Particles, AddParticlePlacesAScoreNumber) {
    Tape tape(bb_random_Seed);
    // Unlike a thrown particle, this one gets a whole starting angle from 0 to 360, and its life
    // is fixed at 1 without a draw.
    const int angle = tape.Rand(0, 360);
    const float spin = 14 * tape.U() - 7;
    app.p_AddParticle(99, 30, 40, 0, -0.25f, 50, 3, 0);
    const ParticleRecord p = Particle(250);
    EXPECT_EQ(p[kParticleKind], 99);
    EXPECT_EQ(p[kParticleX], 30);
    EXPECT_EQ(p[kParticleY], 40);
    EXPECT_EQ(p[kParticleVX], 0);
    EXPECT_EQ(p[kParticleVY], -0.25f);
    EXPECT_EQ(p[kParticleAngle], angle);
    EXPECT_EQ(p[kParticleSpin], spin);
    EXPECT_EQ(p[kParticleLife], 1);
    EXPECT_EQ(p[kParticleColour], 3);
    EXPECT_EQ(p[kParticleValue], 50);
    EXPECT_EQ(bb_random_Seed, tape.Seed());
}

TEST_F(Particles, DebrisStaysOpaqueAboveLifeOneThenFadesAndIsFreed) {
    app.play.cameraX = 1000;
    app.play.cameraY = 2000;
    app.p_ThrowParticle(1100, 2100, 5, 2, 90, 1);
    const ParticleRecord p = Particle(250);
    // The random life and spin are replaced by fixed values, so the number of updates counted
    // below does not depend on the seed.
    p[kParticleLife] = 1.3f;
    p[kParticleSpin] = 10;
    int opaque = 0, updates = 0;
    float lastAlpha = 2;
    while (p[kParticleKind] != 0) {
        // The expected position and angle are worked out before the update, because p_DoParticles
        // moves and turns the particle first, then draws it, and slows it last.
        const float x = p[kParticleX] + p[kParticleVX], vx = p[kParticleVX],
                    angle = p[kParticleAngle] + p[kParticleSpin];
        app.draw.drawListLength = 0;
        app.p_DoParticles(1.5f);
        ++updates;
        ASSERT_LT(updates, 300);
        const std::vector<Entry> e = Entries(app);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].slot, 9);
        EXPECT_EQ(e[0].frame, p[kParticleValue]);
        EXPECT_EQ(e[0].x, x - 1000);
        EXPECT_EQ(e[0].rotation, -angle);
        EXPECT_EQ(e[0].sizeX, 1.5f);
        EXPECT_EQ(e[0].red, 255);  // orange
        EXPECT_EQ(e[0].green, 127.5f);
        EXPECT_LE(e[0].alpha, lastAlpha);
        lastAlpha = e[0].alpha;
        if (e[0].alpha == 1) ++opaque;
        if (p[kParticleKind] != 0) {
            EXPECT_FLOAT_EQ(p[kParticleVX], vx * 0.98f) << "debris slides to a stop";
        }
    }
    // 1.3 down to 1.0 in hundredths: about 30 opaque updates, then about 100 fading ones.
    EXPECT_GE(opaque, 30);
    EXPECT_LE(opaque, 31);
    EXPECT_GE(updates, 130);
    EXPECT_LE(updates, 132);
}

TEST_F(Particles, ScoreNumbersAreTextThatRisesUnturned) {
    app.p_AddParticle(99, app.play.cameraX + 300, app.play.cameraY + 200, 0, -0.25f, 125, 3, 0);
    app.draw.drawListLength = 0;
    app.p_DoParticles(1);
    const std::vector<Entry> e = Entries(app);
    ASSERT_EQ(e.size(), 3u) << "three digits";
    for (const Entry& g : e) {
        EXPECT_EQ(g.slot, 90);
        EXPECT_EQ(g.rotation, 0);
        EXPECT_EQ(g.alpha, 1);
        EXPECT_EQ(g.blue, 25.5f);  // yellow
    }
    // The font's frames start at the space character, code 32, so the digit 1 is frame 17.
    EXPECT_EQ(e[0].frame, '1' - 32);
    EXPECT_EQ(e[2].frame, '5' - 32);
    EXPECT_EQ(Particle(250)[kParticleY], app.play.cameraY + 200 - 0.25f);
    EXPECT_FLOAT_EQ(Particle(250)[kParticleLife], 0.99f);
    // 100 updates to fade out.
    int updates = 1;
    while (Particle(250)[kParticleKind] != 0) {
        app.p_DoParticles(1);
        ++updates;
        ASSERT_LT(updates, 200);
    }
    EXPECT_GE(updates, 100);
    EXPECT_LE(updates, 102);
}

TEST_F(Particles, ResetKeepsTheCountWithinItsRangeAndFreesThePool) {
    FillParticles(499);
    // Counts from 1 to 499 are accepted. The values just outside, 0 and 500, both fall back to
    // 250.
    app.p_ResetParticles(0);
    EXPECT_EQ(app.effects.particleCount, 250);
    EXPECT_EQ(LiveRecords(app.effects.particles, 250), 0);
    EXPECT_EQ(Particle(251)[kParticleKind], 5) << "records beyond the pool stay";
    app.p_ResetParticles(500);
    EXPECT_EQ(app.effects.particleCount, 250);
    app.p_ResetParticles(499);
    EXPECT_EQ(app.effects.particleCount, 499);
    EXPECT_EQ(LiveRecords(app.effects.particles, 499), 0);
    EXPECT_EQ(app.p_FreeParticle(), 4990);
    app.p_ResetParticles(1);
    EXPECT_EQ(app.effects.particleCount, 1);
    // A count of 1 still gives two usable records, 0 and 1, and the higher is handed out first.
    EXPECT_EQ(app.p_FreeParticle(), 10);
}

TEST_F(Particles, BloodTakesTheHighestFreeSplatAndDrawsInOrder) {
    FillBlood();
    const int seed = bb_random_Seed;
    app.p_ThrowBlood(0, 0, 0, 1);
    EXPECT_EQ(bb_random_Seed, seed) << "a full pool draws nothing";
    Blood(3)[kBloodShape] = 0;
    Blood(200)[kBloodShape] = 0;

    Tape tape(seed);
    const int shape = tape.Rand(1, 16);
    const float angle = 360 * tape.U(), spin = 4 * tape.U() - 2, life = 100 * tape.U() + 100;
    app.p_ThrowBlood(50, 60, 180, 3);
    const BloodRecord b = Blood(200);
    EXPECT_EQ(b[kBloodShape], shape);
    EXPECT_EQ(b[kBloodX], 50);
    EXPECT_EQ(b[kBloodY], 60);
    EXPECT_NEAR(b[kBloodVX], 0, 1e-6);
    EXPECT_FLOAT_EQ(b[kBloodVY], 3) << "heading 180 is down the screen";
    EXPECT_EQ(b[kBloodAngle], angle);
    EXPECT_EQ(b[kBloodSpin], spin);
    EXPECT_EQ(b[kBloodLife], life);
    EXPECT_EQ(bb_random_Seed, tape.Seed());
    EXPECT_EQ(Blood(3)[kBloodShape], 0);
}

TEST_F(Particles, SplatsSlowDownAndFadeOverTheirLastFiftyUnits) {
    app.play.cameraX = 500;
    app.play.cameraY = 0;
    app.p_ThrowBlood(600, 100, 90, 4);
    const BloodRecord b = Blood(250);
    b[kBloodLife] = 60.8f;

    // One update, replayed draw by draw: four draws per live splat.
    Tape tape(bb_random_Seed);
    const float x = b[kBloodX] + b[kBloodVX], vx = b[kBloodVX], spin = b[kBloodSpin],
                angle = b[kBloodAngle] + b[kBloodSpin];
    // The draws go to the x speed, an unchecked value, the spin and the life. The second must
    // still be taken, or the spin and life would be predicted from the wrong numbers.
    const float u1 = tape.U(), u2 = tape.U(), u3 = tape.U(), u4 = tape.U();
    app.draw.drawListLength = 0;
    // The alpha is set to 0.5 beforehand so that the opaque splat expected below shows that
    // p_DoBlood sets its own.
    app.draw.drawAlpha = 0.5f;
    app.p_DoBlood();
    EXPECT_EQ(b[kBloodX], x);
    EXPECT_EQ(b[kBloodVX], vx * (0.85f + 0.09f * u1));
    EXPECT_EQ(b[kBloodSpin], spin * (0.9f + 0.09f * u3));
    EXPECT_EQ(b[kBloodLife], 60.8f - (0.5f + 0.35f * u4));
    EXPECT_EQ(bb_random_Seed, tape.Seed());
    (void)u2;
    std::vector<Entry> e = Entries(app);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].slot, 15);
    EXPECT_EQ(e[0].frame, b[kBloodShape] - 1);
    EXPECT_EQ(e[0].x, x - 500);
    EXPECT_EQ(e[0].rotation, angle) << "splats turn the other way from particles";
    EXPECT_EQ(e[0].sizeX, 2);
    EXPECT_EQ(e[0].alpha, 1) << "above 50 fully opaque";

    b[kBloodLife] = 30.5f;
    app.draw.drawListLength = 0;
    app.p_DoBlood();
    e = Entries(app);
    ASSERT_EQ(e.size(), 1u);
    // The alpha uses the life after this update's loss of 0.5 to 0.85: 30.5 falls to between 29.65
    // and 30, giving 0.593 to 0.6.
    EXPECT_FLOAT_EQ(e[0].alpha, b[kBloodLife] * 0.02f);
    EXPECT_GT(e[0].alpha, 0.59f);
    EXPECT_LE(e[0].alpha, 0.6f);

    // Freed on the update its life falls below 1; drawn that update only while still above 0.
    b[kBloodLife] = 1.4f;
    app.draw.drawListLength = 0;
    app.p_DoBlood();
    EXPECT_EQ(b[kBloodShape], 0);
    EXPECT_EQ(Entries(app).size(), 1u);
    app.draw.drawListLength = 0;
    app.p_DoBlood();
    EXPECT_EQ(Entries(app).size(), 0u);
}

}  // namespace
}  // namespace play
