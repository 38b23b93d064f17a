// Shots and aliens on station 1: turning, walls, doors and crates against shots, hits and kills, homing,
// aliens walking, blocked by walls, touching the player and falling off the world.
#include <cmath>

#include "graphics/Graphics.h"
#include "play/PlayWorld.h"

namespace play {
namespace {

// Open floor of room 1, away from walls and crates.
constexpr int kOpenX = 518, kOpenY = 518;

// Sets up one object record at a time, runs p_DoObjects for a single update, then reads the
// results back from the records, the particle and blood pools, the score, the recorded sounds and
// the draw list. Tests of random behaviour start a Tape from bb_random_Seed before the update and
// repeat the expected draws in order. Comparing the two seeds afterwards shows a missing or extra
// draw even where no stored value reveals it, so a change to the order of draws in play code has
// to be mirrored here.
class Objects : public PlayTest {
  protected:
    // Gives a view into app.world.objects, not a snapshot: tests keep the result and see what
    // p_DoObjects changed. The index counts records, while p_FreeObj returns element offsets, ten
    // per record.
    ObjectRecord Record(int i) { return ObjectTable(app.world.objects).At(i); }
    // A shot in record i that arrives at world (x, y) on its next step, flying at `heading`.
    ObjectRecord Shot(int i, int kind, float x, float y, float heading, float damage = 2, float speed = 8) {
        const ObjectRecord s = Record(i);
        s[kObjectKind] = static_cast<float>(kind);
        // Headings run clockwise from up the screen, and y grows downwards: heading 90 at speed 8
        // gives about (8, 0), heading 0 gives (0, -8).
        s[kShotVX] = speed * std::sin(heading * D2R);
        s[kShotVY] = -speed * std::cos(heading * D2R);
        // The shot starts one step back, so the velocity must be set before this line. At heading
        // 90 a target x of 8288 gives a start of 8280, and the first update brings the shot to
        // 8288.
        s[kObjectX] = x - s[kShotVX];
        s[kObjectY] = y - s[kShotVY];
        s[kShotHeading] = heading;
        s[kShotLife] = 120;
        s[kShotDamage] = damage;
        return s;
    }
    ObjectRecord Alien(int i, int variant, float x, float y) {
        const ObjectRecord a = Record(i);
        a[kObjectKind] = static_cast<float>(kAlienKindBase + variant);
        // The target is the alien's own position, so on its first step it counts as arrived and
        // picks a new one. Tests that need a straight walk overwrite the target afterwards.
        a[kObjectX] = a[kAlienTargetX] = x;
        a[kObjectY] = a[kAlienTargetY] = y;
        // Variant 1 starts with 4 hit points and variant 6 with 14; the hit counts in the
        // AlienHitPoints cases depend on this.
        a[kAlienHitPoints] = static_cast<float>(2 * variant + 2);
        return a;
    }
    void SetWall(int x, int y, int code) { app.GridSet(x, y, kLayerWall, code); }
    static float Cell(int c) { return 16.0f * static_cast<float>(c); }
    // A random state whose next alien step neither changes the frame nor picks a new target.
    int SteadySeed() {
        // Tries seeds from 1 upwards until the first draw is at least 0.2 (no frame change) and
        // the second at least 0.04 (no new target). About three seeds in four pass, so the search
        // is short. The result holds for the very next draws, so assign it just before the update.
        for (int seed = 1;; ++seed) {
            Tape t(seed);
            if (t.U() * 10 >= 2 && t.U() * 25 >= 1) return seed;
        }
    }
};

TEST_F(Objects, WhichWayTakesTheShortTurn) {
    struct Case {
        float current, target;
        int lo, hi, turn;
    };
    // The range lo..hi is a ring of hi - lo + 1 values, and the turn is cut to a whole number
    // towards zero. From 350 to 10 is +20 across the seam, an exact half turn goes negative, and
    // 90 to 45.5 is -44.5, cut to -44. On the ring 0..3, going from 0 to 3 is one step back.
    const Case cases[] = {
        {0, 10, 0, 359, 10},   {0, 350, 0, 359, -10},  {0, 180, 0, 359, -180}, {0, 179, 0, 359, 179},
        {350, 10, 0, 359, 20}, {10, 350, 0, 359, -20}, {-30, 30, 0, 359, 60},  {720, 0, 0, 359, 0},
        {0, -90, 0, 359, -90}, {0, 359.5f, 0, 359, 0}, {0, 10.7f, 0, 359, 10}, {90, 45.5f, 0, 359, -44},
        {0, 3, 0, 3, -1},      {0, 1, 0, 3, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c_MyApp::m_WhichWayDoIGo(c.current, c.target, c.lo, c.hi), c.turn)
            << c.current << " -> " << c.target << " on " << c.lo << ".." << c.hi;
}

struct WallCase {
    int wall;  // layer-3 code of the cell the shot flies into
    bool stops;
};

class ShotsAgainstCells : public Objects, public ::testing::WithParamInterface<WallCase> {};

TEST_P(ShotsAgainstCells, WallsAndDoorsUnlessWellOpenStopTheShotWithSparks) {
    const WallCase& c = GetParam();
    SetWall(kOpenX, kOpenY, c.wall);
    // The shot starts 8 pixels left of the cell's corner, so this one update carries it into the
    // cell under test.
    Shot(0, 1, Cell(kOpenX), Cell(kOpenY), 90);
    app.p_DoObjects();
    EXPECT_EQ(Record(0)[kObjectKind], c.stops ? 0 : 1);
    const int sparks = LiveRecords(app.effects.particles, 250);
    if (c.stops) {
        EXPECT_GE(sparks, 2);
        EXPECT_LE(sparks, 5);
        // New particles take the highest free record, so three sparks sit in 250, 249 and 248. The
        // loop walks down over just those.
        for (int i = 250; i > 250 - sparks; --i)
            EXPECT_EQ(ParticleTable(app.effects.particles).At(i)[kParticleColour], 9) << "white";
    } else {
        EXPECT_EQ(sparks, 0);
    }
    EXPECT_EQ(app.play.score, 0) << "no crate here";
    // The shot is drawn where it arrived, with its kind's frame.
    const std::vector<Entry> e = Entries(app);
    // One entry is expected in both cases: a shot that stops is still drawn in the update that
    // frees its record.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].slot, 3);
    EXPECT_EQ(e[0].frame, 32);
    EXPECT_EQ(e[0].x, Cell(kOpenX) - app.play.cameraX);
    EXPECT_EQ(e[0].rotation, -90);
}

// The codes sit on both sides of the limits: 101 lets the shot through and 102 stops it, 117
// passes and 118 stops, 123 stops and 124 passes. Code -1 is an empty cell, while 0 is already a
// wall.
INSTANTIATE_TEST_SUITE_P(Station, ShotsAgainstCells,
                         ::testing::Values(WallCase{-1, false}, WallCase{0, true}, WallCase{12, true},
                                           WallCase{20, true}, WallCase{40, true}, WallCase{100, false},
                                           WallCase{101, false}, WallCase{102, true}, WallCase{107, true},
                                           WallCase{117, false}, WallCase{118, true}, WallCase{123, true},
                                           WallCase{124, false}, WallCase{125, false}));

struct CrateCellCase {
    int dx, dy;  // the cell hit, from the crate's anchor
};

class ShotsAgainstCrates : public Objects, public ::testing::WithParamInterface<CrateCellCase> {};

TEST_P(ShotsAgainstCrates, AnyCellOfACrateDamagesItsAnchor) {
    const CrateCellCase& c = GetParam();
    // The disk crate of station 1 stands at (514, 509).
    const int ax = 514, ay = 509;
    // The test relies on the station's own map having this crate. The assertion ends the test here
    // if the map changes, before the counter is read as hit points.
    ASSERT_EQ(app.GridGet(ax, ay, kLayerContent), 200);
    const int hp = app.GridGet(ax, ay, kLayerCounter);
    // Damage 3 is not the default of 2, so the counter check below also shows that the shot's own
    // damage is used. The crate covers two cells by two, and a hit on any of the four has to reach
    // the counter at the anchor.
    Shot(0, 1, Cell(ax + c.dx), Cell(ay + c.dy), 0, 3);
    app.p_DoObjects();
    EXPECT_EQ(Record(0)[kObjectKind], 0);
    EXPECT_EQ(app.GridGet(ax, ay, kLayerCounter), hp - 3);
    EXPECT_EQ(app.play.score, 1);
    ASSERT_EQ(audio.plays.size(), 1u);
    EXPECT_GE(audio.plays[0].sound, 42);
    EXPECT_LE(audio.plays[0].sound, 45);
    EXPECT_GE(audio.plays[0].rate, 0.75f);
    EXPECT_LT(audio.plays[0].rate, 1.25f);
}

INSTANTIATE_TEST_SUITE_P(Station, ShotsAgainstCrates,
                         ::testing::Values(CrateCellCase{0, 0}, CrateCellCase{0, 1}, CrateCellCase{1, 0},
                                           CrateCellCase{1, 1}));

TEST_F(Objects, CrateDamageNeedsACrateInsideTheGrid) {
    EXPECT_FALSE(app.p_isCrate(Cell(kOpenX), Cell(kOpenY), 5));
    EXPECT_FALSE(app.p_isCrate(0, 0, 5));
    EXPECT_FALSE(app.p_isCrate(Cell(1023), Cell(500), 5));
    // This lies far outside the range of int, where C++ leaves the conversion from float
    // undefined, so the coordinate has to be rejected before it is turned into a cell index.
    EXPECT_FALSE(app.p_isCrate(-1e30f, 5, 5));
    EXPECT_EQ(app.play.score, 0);
    // A crate part whose anchor is no longer a crate (it was broken) is not a crate.
    app.GridSet(kOpenX, kOpenY, kLayerContent, 253);
    EXPECT_FALSE(app.p_isCrate(Cell(kOpenX), Cell(kOpenY), 5));
    // The sound's draws are made with sound effects off as well.
    app.saved.settings[Setting::kSoundMode] = Setting::kSoundOff;
    // The seed is taken after the failed calls and just before the hit, so the tape covers this
    // one call: the rate draw first, then the choice among sounds 42 to 45.
    const int seed = bb_random_Seed;
    EXPECT_TRUE(app.p_isCrate(Cell(514), Cell(509), 1));
    Tape tape(seed);
    tape.U();
    tape.Rand(42, 45);
    EXPECT_EQ(bb_random_Seed, tape.Seed());
    EXPECT_TRUE(audio.plays.empty());
}

TEST_F(Objects, ShotsRunOutOfLife) {
    const ObjectRecord s = Shot(0, 2, Cell(kOpenX), Cell(kOpenY), 45);
    // Life 1 drops to 0 on the first update and the shot is still in flight; it is freed on the
    // update after that.
    s[kShotLife] = 1;
    app.p_DoObjects();
    EXPECT_EQ(s[kObjectKind], 2);
    EXPECT_EQ(s[kShotLife], 0);
    app.p_DoObjects();
    EXPECT_EQ(s[kObjectKind], 0);
}

TEST_F(Objects, ThePlasmaShotWandersAtSpeedEight) {
    const ObjectRecord s = Shot(0, 6, Cell(kOpenX), Cell(kOpenY), 90);
    Tape tape(bb_random_Seed);
    // The heading shifts by up to 6 degrees either way, so a draw of 0.75 turns 90 into 93. The
    // velocity is then rebuilt from the new heading. The exact comparisons below need the same
    // float expressions as the play code.
    const float heading = 90 + (12 * tape.U() - 6);
    app.p_DoObjects();
    EXPECT_EQ(s[kShotHeading], heading);
    EXPECT_EQ(s[kShotVX], 8 * std::sin(heading * D2R));
    EXPECT_EQ(s[kShotVY], -8 * std::cos(heading * D2R));
    EXPECT_EQ(bb_random_Seed, tape.Seed());
    EXPECT_EQ(CountImages(app, 3, 37), 1);
}

struct VariantCase {
    int variant;
    float damage;
    int hits;  // hits until it dies
};

class AlienHitPoints : public Objects, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(AlienHitPoints, AliensDieWhenTheirHitPointsFallBelowTwo) {
    const VariantCase& c = GetParam();
    app.play.player[kPlayerSafe] = 1000;  // keep the player out of it
    const ObjectRecord a = Alien(1, c.variant, Cell(kOpenX), Cell(kOpenY));
    EXPECT_EQ(a[kAlienHitPoints], 2 * c.variant + 2);
    for (int hit = 1; hit <= c.hits; ++hit) {
        ASSERT_EQ(a[kObjectKind], 100 + c.variant) << "alive before hit " << hit;
        // The alien walks between hits, so the shot is aimed at its current position each time.
        // Record 0 can be reused because the previous shot was spent.
        Shot(0, 1, a[kObjectX], a[kObjectY], 90, c.damage);
        app.p_DoObjects();
        EXPECT_EQ(Record(0)[kObjectKind], 0) << "the shot is spent";
        // A hit scores 5 and the kill adds 25 per variant: variant 6 gives 5 after the first hit
        // and 10 + 150 = 160 after the second.
        EXPECT_EQ(app.play.score, 5 * hit + (hit == c.hits ? 25 * c.variant : 0));
    }
    EXPECT_EQ(a[kObjectKind], 0) << "dead";
    int sounds1to6 = 0, sounds13to17 = 0;
    for (const RecordingAudio::Play& p : audio.plays) {
        sounds1to6 += p.sound >= 1 && p.sound <= 6 ? 1 : 0;
        sounds13to17 += p.sound >= 13 && p.sound <= 17 ? 1 : 0;
        EXPECT_GE(p.rate, 0.6f);
        // The rate is 0.6 + 0.8 * u with u below 1, so the lower bound can be reached and the
        // upper one cannot.
        EXPECT_LT(p.rate, 1.4f);
    }
    EXPECT_EQ(sounds1to6, c.hits);
    EXPECT_EQ(sounds13to17, c.hits);
    // Nothing here calls p_DoBlood or p_DoParticles, so splats and sparks from earlier hits do not
    // age, and the totals grow with the number of hits.
    EXPECT_EQ(LiveRecords(app.effects.bloodSplats, 250), 3 * c.hits);
    // Six white sparks per hit and the points for the kill.
    int sparks = 0, numbers = 0;
    for (int i = 0; i <= 250; ++i) {
        const ParticleRecord p = ParticleTable(app.effects.particles).At(i);
        sparks += p[kParticleKind] == 5 ? 1 : 0;
        if (p[kParticleKind] == 99) {
            ++numbers;
            EXPECT_EQ(p[kParticleValue], 25 * c.variant);
        }
    }
    EXPECT_EQ(sparks, 6 * c.hits);
    EXPECT_EQ(numbers, 1);
}

INSTANTIATE_TEST_SUITE_P(Station, AlienHitPoints,
                         ::testing::Values(VariantCase{6, 8, 2},     // 14 -> 6 -> -2
                                           VariantCase{1, 3, 1},     // 4 -> 1
                                           VariantCase{1, 2, 2},     // 4 -> 2 -> 0
                                           VariantCase{3, 4, 2},     // 8 -> 4 -> 0
                                           VariantCase{5, 20, 1}));  // 12 -> -8

TEST_F(Objects, AHitDrawsSoundsSparksAndBloodInOrder) {
    app.play.player[kPlayerSafe] = 1000;
    const ObjectRecord a = Alien(1, 4, Cell(kOpenX), Cell(kOpenY));
    Shot(0, 1, a[kObjectX] + 5, a[kObjectY] - 3, 90, 1);
    // Sparks start where the shot arrives, not at the alien's position, so the offset of (5, -3)
    // tells the two apart. The values are saved before the update moves the alien.
    const float x = a[kObjectX] + 5, y = a[kObjectY] - 3, h = 90;

    Tape tape(bb_random_Seed);
    const float u1 = tape.U();
    const int k1 = tape.Rand(1, 6);
    const float u2 = tape.U();
    const int k2 = tape.Rand(13, 17);
    // The frame is not checked, but its draw comes before those of the sparks; leaving it out
    // would shift every value predicted below.
    tape.Rand(5, 6);  // the alien's hurt frame
    float sparkVX[6], sparkLife[6];
    for (int k = 0; k < 3; ++k) {
        // Sparks come in three pairs. The first of a pair stays within 5 degrees of the shot's
        // heading at speed 3 to 5, the second within 15 degrees at speed 2 to 4. With heading 90
        // and an = 0.75, the angles are 92.5 and 97.5.
        for (int j = 0; j < 2; ++j) {
            const float s = tape.U(), an = tape.U();
            const float angle = j == 0 ? h + 10 * an - 5 : h + 30 * an - 15;
            const float speed = j == 0 ? 2 * s + 3 : 2 * s + 2;
            sparkVX[2 * k + j] = speed * std::sin(angle * D2R);
            // These two draws are the spark's angle and spin, which are not compared here. They
            // still have to be made before the life draw, and the picture draw follows it.
            tape.U();
            tape.U();
            sparkLife[2 * k + j] = 0.7f + 0.6f * tape.U();
            tape.Rand(0, 255);
        }
    }
    float bloodVY[3], bloodLife[3];
    // The spreads are full widths, so the three splats stay within 8, 12 and 5 degrees of the
    // heading. Their speeds run from 3 to 5, 2 to 4 and 4 to 7.
    const float spread[3] = {16, 24, 10}, base[3] = {3, 2, 4}, scale[3] = {2, 2, 3};
    for (int k = 0; k < 3; ++k) {
        const float s = tape.U(), an = tape.U();
        const float angle = h + spread[k] * an - spread[k] / 2, speed = scale[k] * s + base[k];
        bloodVY[k] = -speed * std::cos(angle * D2R);
        tape.Rand(1, 16);
        tape.U();
        tape.U();
        bloodLife[k] = 100 * tape.U() + 100;
    }

    app.p_DoObjects();
    ASSERT_GE(audio.plays.size(), 2u);
    EXPECT_EQ(audio.plays[0].sound, k1);
    EXPECT_EQ(audio.plays[0].rate, 0.6f + 0.8f * u1);
    EXPECT_EQ(audio.plays[1].sound, k2);
    EXPECT_EQ(audio.plays[1].rate, 0.6f + 0.8f * u2);
    for (int k = 0; k < 6; ++k) {
        // Both pools hand out their highest free record first, so the k-th spark thrown is in
        // record 250 - k. The splats below follow the same rule.
        const ParticleRecord p = ParticleTable(app.effects.particles).At((250 - k));
        EXPECT_EQ(p[kParticleKind], 5);
        EXPECT_EQ(p[kParticleX], x);
        EXPECT_EQ(p[kParticleY], y);
        EXPECT_EQ(p[kParticleVX], sparkVX[k]) << k;
        EXPECT_EQ(p[kParticleLife], sparkLife[k]) << k;
    }
    for (int k = 0; k < 3; ++k) {
        const BloodRecord b = BloodTable(app.effects.bloodSplats).At((250 - k));
        EXPECT_EQ(b[kBloodVY], bloodVY[k]) << k;
        EXPECT_EQ(b[kBloodLife], bloodLife[k]) << k;
    }
    // Variant 4 starts with 10 hit points and the shot does 1 damage. The alien survives, so no
    // draws for a kill get mixed into the sequence.
    EXPECT_EQ(a[kAlienHitPoints], 9);
    EXPECT_EQ(app.play.score, 5);
}

TEST_F(Objects, HomingShotsLockOnToTheAlienNearestOnBothAxes) {
    app.play.player[kPlayerSafe] = 1000;
    const float x = Cell(514), y = Cell(514);
    // Alien A is 100 pixels off on both axes; B is nearer across but far further down: B never beats A.
    Shot(0, 7, x, y, 0);
    // An alien replaces the current choice just when it is nearer on both axes. A is 100 and 100
    // away; B is 50 across but 300 down, so it loses on the second axis.
    Alien(1, 1, x + 100, y - 100);
    Alien(2, 1, x - 50, y + 300);
    app.p_DoObjects();
    const ObjectRecord s = Record(0);
    EXPECT_EQ(s[kShotHeading], 8) << "towards A (45 degrees), at most 8 a step";
    // A homing shot flies at 6 whatever speed it was launched with; the helper gave it 8.
    EXPECT_EQ(s[kShotVX], 6 * std::sin(8 * D2R));
    EXPECT_EQ(s[kShotVY], -6 * std::cos(8 * D2R));

    // With B scanned first, A is no better on the x axis and is ignored: the shot turns towards B.
    world.Reset();
    app.play.player[kPlayerSafe] = 1000;
    Shot(0, 7, x, y, 0);
    Alien(1, 1, x - 50, y + 300);
    Alien(2, 1, x + 100, y - 100);
    app.p_DoObjects();
    // B lies down and to the left, so the short turn is negative and is cut to 8 degrees. The
    // heading is stored as -8 and is not wrapped to 352.
    EXPECT_EQ(Record(0)[kShotHeading], -8);

    // A small turn is taken whole; ordinary shots never turn.
    world.Reset();
    app.play.player[kPlayerSafe] = 1000;
    Shot(0, 7, x, y, 0);
    Alien(1, 1, x + 10, y - 200);
    Shot(2, 1, x, y + 40, 0);
    app.p_DoObjects();
    EXPECT_EQ(Record(0)[kShotHeading], 2);  // atan2(10, 200) = 2.86 degrees, truncated
    EXPECT_EQ(Record(2)[kShotHeading], 0);
}

struct BlockCase {
    int dx, dy;    // the blocking neighbour
    float facing;  // the alien walks straight at it
};

class AlienWalls : public Objects, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(AlienWalls, AWallStopsTheAlienAndPushesItsTargetAway) {
    const BlockCase& c = GetParam();
    app.play.player[kPlayerSafe] = 1000;
    SetWall(kOpenX + c.dx, kOpenY + c.dy, 20);
    const ObjectRecord a = Alien(1, 1, Cell(kOpenX), Cell(kOpenY));
    // The target is 200 pixels straight beyond the wall and the alien already faces it, so no
    // turning blurs the result.
    a[kAlienTargetX] = a[kObjectX] + 200 * static_cast<float>(c.dx);
    a[kAlienTargetY] = a[kObjectY] + 200 * static_cast<float>(c.dy);
    a[kAlienFacing] = c.facing;
    const float x = a[kObjectX], y = a[kObjectY], tx = a[kAlienTargetX], ty = a[kAlienTargetY];
    // With this seed the first two draws change neither the frame nor the target. The next two are
    // therefore the speed and the push.
    bb_random_Seed = SteadySeed();
    Tape tape(bb_random_Seed);
    tape.U();
    tape.U();
    tape.U();  // speed
    const float push = static_cast<float>(tape.Rand(256, 720));
    app.p_DoObjects();
    EXPECT_EQ(bb_random_Seed, tape.Seed());
    // It stays put across the wall's axis; its target jumps away from the wall.
    if (c.dx != 0) {
        EXPECT_EQ(a[kObjectX], x);
        EXPECT_EQ(a[kAlienTargetX], tx - push * static_cast<float>(c.dx));
        EXPECT_EQ(a[kAlienTargetY], ty);
    } else {
        EXPECT_EQ(a[kObjectY], y);
        EXPECT_EQ(a[kAlienTargetY], ty - push * static_cast<float>(c.dy));
        EXPECT_EQ(a[kAlienTargetX], tx);
    }
    // The sine or cosine of a right angle is not exactly 0 in floats, so the free axis may drift
    // by a tiny amount and is compared with a tolerance.
    EXPECT_NEAR(a[kObjectX], x, 1e-3);
    EXPECT_NEAR(a[kObjectY], y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Station, AlienWalls,
                         ::testing::Values(BlockCase{0, -1, 0}, BlockCase{0, 1, 180}, BlockCase{-1, 0, 270},
                                           BlockCase{1, 0, 90}));

TEST_F(Objects, AnOpenDoorLetsTheAlienThrough) {
    app.play.player[kPlayerSafe] = 1000;
    SetWall(kOpenX, kOpenY - 1, 101);  // frame 1: open enough
    const ObjectRecord a = Alien(1, 1, Cell(kOpenX), Cell(kOpenY));
    a[kAlienTargetY] = a[kObjectY] - 200;
    bb_random_Seed = SteadySeed();
    Tape tape(bb_random_Seed);
    tape.U();
    tape.U();
    // The base speed is 10 minus the variant, here 9, times 0.2 to 0.3, so the step is between 1.8
    // and 2.7 pixels. The check expects all of it to go up the screen, which needs a facing of 0.
    const float speed = 9 * (0.2f + 0.1f * tape.U());
    app.p_DoObjects();
    EXPECT_EQ(a[kObjectY], Cell(kOpenY) - speed);
}

TEST_F(Objects, AnAlienWalksTowardsANewTargetNearThePlayer) {
    const int variant = 3;
    const ObjectRecord a = Alien(1, variant, Cell(kOpenX), Cell(kOpenY));
    a[kAlienFacing] = 100;
    world.PutPlayer(Cell(514), Cell(512));
    app.play.player[kPlayerSafe] = 1000;

    // At its target: a new one within 8 x (10 - v) of the player, perhaps thrown out further to the side.
    Tape tape(bb_random_Seed);
    // The draw for a new frame is made just when the first one falls below 0.2, so the number of
    // draws in this step depends on the seed.
    if (tape.U() * 10 < 2) tape.Rand(0, 4);
    // This is the chance of a new target. It is drawn although the alien has already arrived and
    // will pick one anyway.
    tape.U();
    // For variant 3 this is 56, so the target lies in a square reaching 56 pixels to each side of
    // the player. Higher variants aim closer.
    const float r = 8.0f * (10 - variant);
    float tx = app.play.player[kPlayerX] - r + 2 * r * tape.U();
    float ty = app.play.player[kPlayerY] - r + 2 * r * tape.U();
    if (tape.U() * 4 < 2) {
        // Whole degrees from 96 to 255 all point below the horizontal, so this extra throw of up
        // to 360 pixels moves the target down the screen, whichever side it goes to.
        const float ang = static_cast<float>(static_cast<int>(96 + 160 * tape.U()));
        const float len = static_cast<float>(tape.Rand(0, 360));
        tx += len * std::sin(ang * D2R);
        ty -= len * std::cos(ang * D2R);
    }
    const float want = std::atan2(tx - a[kObjectX], a[kObjectY] - ty) * 57.29578f;
    // The alien turns at most 3 degrees a step, so a target straight up takes it from 100 to 97.
    // It then moves along its facing, not along the wanted heading.
    const int turn = std::max(-3, std::min(3, c_MyApp::m_WhichWayDoIGo(100, want, 0, 359)));
    const float facing = 100 + static_cast<float>(turn);
    const float speed = static_cast<float>(10 - variant) * (0.2f + 0.1f * tape.U());
    // The push away from a wall is drawn even when nothing blocks the way, and the seed comparison
    // below depends on it.
    tape.Rand(256, 720);
    const float x = a[kObjectX] + speed * std::sin(facing * D2R),
                y = a[kObjectY] - speed * std::cos(facing * D2R);

    app.p_DoObjects();
    EXPECT_EQ(a[kAlienTargetX], tx);
    EXPECT_EQ(a[kAlienTargetY], ty);
    EXPECT_EQ(a[kAlienWant], want);
    EXPECT_EQ(a[kAlienFacing], facing);
    EXPECT_EQ(a[kObjectX], x);
    EXPECT_EQ(a[kObjectY], y);
    EXPECT_EQ(bb_random_Seed, tape.Seed());

    // The shadow (size 1.1, alpha 0.75) and then the body, both turned by the facing.
    const std::vector<Entry> e = Entries(app);
    ASSERT_EQ(e.size(), 2u);
    // Each variant owns eight frames. For variant 3 they start at 16: the body uses 16 to 20 and
    // the shadow is the last, 23.
    EXPECT_EQ(e[0].frame, 8 * variant - 1);
    EXPECT_EQ(e[0].sizeX, 1.1f);
    EXPECT_EQ(e[0].alpha, 0.75f);
    EXPECT_EQ(e[1].slot, 2);
    EXPECT_EQ(e[1].frame, a[kAlienFrame] + 8 * variant - 8);
    EXPECT_EQ(e[1].sizeX, 1);
    EXPECT_EQ(e[1].alpha, 1);
    EXPECT_EQ(e[1].rotation, -facing);
    EXPECT_EQ(e[1].x, x - app.play.cameraX);
}

TEST_F(Objects, ShadowsBySizeAndNoneForTheBiggest) {
    app.play.player[kPlayerSafe] = 1000;
    // Indexed by variant; entries 0 and 6 are fillers, since the loop starts at 1 and variant 6
    // has no shadow to measure.
    const float sizes[7] = {0, 1.2f, 1.2f, 1.1f, 1.1f, 1.1f, 0};
    for (int v = 1; v <= 6; ++v) {
        world.Reset();
        app.play.player[kPlayerSafe] = 1000;
        Alien(0, v, Cell(kOpenX), Cell(kOpenY));
        app.p_DoObjects();
        const std::vector<Entry> e = Entries(app);
        ASSERT_EQ(e.size(), v == 6 ? 1u : 2u) << v;
        if (v < 6) {
            EXPECT_EQ(e[0].frame, 8 * v - 1);
            EXPECT_EQ(e[0].sizeX, sizes[v]);
        }
        EXPECT_GE(e.back().frame, 8 * v - 8);
        EXPECT_LE(e.back().frame, 8 * v - 4);
    }
}

TEST_F(Objects, TouchingThePlayerCostsAShieldOrStartsTheDeathOnce) {
    // Shields left: one is lost, 160 updates of safety, and a burst from the player.
    const ParticleTable particles(app.effects.particles);
    // The pool is filled completely so that the burst finds no free record. It has to overwrite
    // records 0 to 99, and the colour 9 marks those it left alone.
    for (int i = 0; i <= 250; ++i) {
        particles.At(i)[kParticleKind] = 5;
        particles.At(i)[kParticleLife] = 1;
        particles.At(i)[kParticleColour] = 9;
    }
    app.play.player[kPlayerShields] = 2;
    Alien(1, 2, app.play.player[kPlayerX] + 4, app.play.player[kPlayerY] - 4);
    app.p_DoObjects();
    EXPECT_EQ(app.play.player[kPlayerShields], 1);
    EXPECT_EQ(app.play.player[kPlayerSafe], 160);
    EXPECT_EQ(app.play.player[kPlayerLife], 0);
    EXPECT_EQ(audio.Count(20), 1);
    for (int i = 0; i <= 99; ++i) {
        const ParticleRecord p = particles.At(i);
        EXPECT_EQ(p[kParticleKind], 5);
        EXPECT_GE(p[kParticleColour], 1);
        EXPECT_LE(p[kParticleColour], 5);
        EXPECT_EQ(p[kParticleX], app.play.player[kPlayerX]);
        EXPECT_LT(std::hypot(p[kParticleVX], p[kParticleVY]), 12.0f);
    }
    for (int i = 100; i <= 250; ++i) EXPECT_EQ(particles.At(i)[kParticleColour], 9) << "the rest untouched";

    // While the safety counts down, touching does nothing.
    app.play.player[kPlayerSafe] = 1;
    app.p_DoObjects();
    EXPECT_EQ(app.play.player[kPlayerShields], 1);
    EXPECT_EQ(audio.Count(20), 1);

    // No shields left: the player starts dying, exactly once.
    app.play.player[kPlayerSafe] = 0;
    app.play.player[kPlayerShields] = 0;
    app.p_DoObjects();
    // The alien is still touching the player in this second update. The life already being 1 must
    // keep the death and its sound from starting again.
    app.p_DoObjects();
    EXPECT_EQ(app.play.player[kPlayerLife], 1);
    EXPECT_EQ(app.play.player[kPlayerShields], 0);
    EXPECT_EQ(audio.Count(19), 1);

    // Aliens out of reach (18 pixels on screen) leave the player alone.
    world.Reset();
    app.play.player[kPlayerShields] = 2;
    Alien(1, 2, app.play.player[kPlayerX] + 30, app.play.player[kPlayerY]);
    app.p_DoObjects();
    EXPECT_EQ(app.play.player[kPlayerShields], 2);
}

TEST_F(Objects, AliensFarOffScreenFallOffTheWorld) {
    // The limit is measured from the screen's edges: 1700 pixels beyond the left or bottom edge
    // removes an alien, 1500 beyond the bottom does not.
    Alien(3, 1, app.play.cameraX - 1700, app.play.cameraY + 100);
    Alien(4, 1, app.play.cameraX + 200, app.play.cameraY + 480 + 1700);
    Alien(5, 1, app.play.cameraX + 200, app.play.cameraY + 480 + 1500);
    testing::internal::CaptureStdout();
    app.p_DoObjects();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Record(3)[kObjectKind], 0);
    EXPECT_EQ(Record(4)[kObjectKind], 0);
    EXPECT_EQ(Record(5)[kObjectKind], 101);
    EXPECT_NE(out.find("Fell off the edge of the world!"), std::string::npos);
}

TEST_F(Objects, PointsFloatUpAsANumberWhenThereIsRoom) {
    app.p_Gimme(150, 100, 200);
    EXPECT_EQ(app.play.score, 150);
    const ParticleRecord p = ParticleTable(app.effects.particles).At(250);
    EXPECT_EQ(p[kParticleKind], 99);
    EXPECT_EQ(p[kParticleX], 100);
    EXPECT_EQ(p[kParticleY], 200);
    EXPECT_EQ(p[kParticleVY], -0.25f);
    EXPECT_EQ(p[kParticleLife], 1);
    EXPECT_EQ(p[kParticleColour], 3);
    EXPECT_EQ(p[kParticleValue], 150);
    // With the pool full the points still count, but no number appears and no random draw is made.
    for (int i = 0; i <= 250; ++i) ParticleTable(app.effects.particles).At(i)[kParticleKind] = 5;
    const int seed = bb_random_Seed;
    app.p_Gimme(25, 0, 0);
    EXPECT_EQ(app.play.score, 175);
    EXPECT_EQ(bb_random_Seed, seed);
}

TEST_F(Objects, FreeRecordsAndReset) {
    // The argument is the last record to search, inclusive, so -1 leaves nothing to look at. The
    // result is an element offset, which is why record 11 comes back as 110, and -1 means none is
    // free.
    EXPECT_EQ(app.p_FreeObj(-1), -1);
    EXPECT_EQ(app.p_FreeObj(0), 0);
    for (int i = 0; i <= 10; ++i) Record(i)[kObjectKind] = 101;
    EXPECT_EQ(app.p_FreeObj(10), -1);
    EXPECT_EQ(app.p_FreeObj(11), 110);
    Record(3)[kObjectKind] = 0;
    EXPECT_EQ(app.p_FreeObj(10), 30);
    // Records from 11 on are free too, so this shows that the search returns the lowest one,
    // unlike the particle and blood pools.
    EXPECT_EQ(app.p_FreeObj(5000), 30);
    // The reset clears elements 0 to 5099, which is 510 records. The marker just past them has to
    // survive.
    app.world.objects[5099] = 7;
    app.world.objects[5100] = 7;
    app.p_ResetObj();
    EXPECT_EQ(app.world.objects[0], 0);
    EXPECT_EQ(app.world.objects[5099], 0);
    EXPECT_EQ(app.world.objects[5100], 7);
}

}  // namespace
}  // namespace play
