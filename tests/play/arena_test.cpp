// The arena on station 1: light-up and flicker, spawners, crates and their contents, pickups, doors,
// the window's clamping and the star field.
#include <cmath>
#include <set>

#include "play/PlayWorld.h"

namespace play {
namespace {

// Landmarks of station 1: room 1 (where the player starts) spans cells 505..523 on both axes, room 2 lies
// to its left behind a wall at x = 504 with a door at (504, 505) and (504, 506).
constexpr int kStart = 514;
// A crate covers a 2 by 2 block and this is its top-left cell. Cells are centred on multiples of
// 16, so the crate's centre lies 8 pixels further on both axes, where its four cells meet.
constexpr int kDiskX = 514, kDiskY = 509;
constexpr int kDoorX = 504, kDoorTopY = 505, kDoorBottomY = 506;
constexpr int kFloorX = 516, kFloorY = 516;  // empty floor in room 1

// Undoes the drawing transform: adding the camera gives the world position, and 16 pixels make one
// cell. With sx + cameraX = 8256 the result is cell 516. Rounding to the nearest cell keeps a
// small float error from moving a tile into its neighbour.
int CellOfScreenX(const c_MyApp& app, float sx) {
    return static_cast<int>(std::lround((sx + app.play.cameraX) / 16));
}
int CellOfScreenY(const c_MyApp& app, float sy) {
    return static_cast<int>(std::lround((sy + app.play.cameraY) / 16));
}

// Drives the arena step by itself, without the rest of the game's update. Aliens and particles
// therefore keep the values they were created with, and the tests can read those back afterwards.
class Arena : public PlayTest {
  protected:
    // One update's arena work, on a fresh draw list.
    void Update() {
        // Advanced before the drawing, so the first call after a reset runs as frame 1. The
        // spawner rhythms are counted from there.
        app.flow.frameCount += 1;
        // Emptied so that Entries() and CountImages() see this update's images and not those of
        // the one before.
        app.draw.drawListLength = 0;
        // A spawn sets this latch and further spawns then stay silent. Without the clearing, a
        // second update could not play the spawn sound.
        app.world.spawnSoundLatch = 0;
        app.p_DrawArena();
    }
    int Content(int x, int y) { return app.GridGet(x, y, kLayerContent); }
    int Counter(int x, int y) { return app.GridGet(x, y, kLayerCounter); }
    int Wall(int x, int y) { return app.GridGet(x, y, kLayerWall); }
    // Returns the one region number of the cell, which also indexes regionLit and regionLightUp.
    int Regions(int x, int y) { return world.Region(x, y); }
};

TEST_F(Arena, LightUpCounterRisesByOneOrTwoAndTheNewRoomFlickersUntilThirty) {
    const int room = Regions(kStart, kStart);
    // Goes through the game's own lighting, so the light-up count starts at 0. LightFully would
    // set it to 30 and skip the phase under test.
    world.Light(kStart, kStart);
    int counter = 0, updates = 0;
    // The step is random, so the loop runs on the count and not on a fixed number of updates. The
    // assertion inside stops the test if the count stands still, which would otherwise loop for
    // good.
    while (counter < 30) {
        Update();
        const int now = app.world.regionLightUp[static_cast<size_t>(room)];
        ASSERT_TRUE(now - counter == 1 || now - counter == 2) << "step " << now - counter;
        counter = now;
        ++updates;
        // The floor is drawn after this update's step: it flickers while the new count is below 30.
        // Every tile of the lit room shows its own style; while it lights up, dark tiles flicker over it.
        int flickers = 0;
        for (const Entry& e : Entries(app)) {
            if (e.slot != 5) continue;
            const int x = CellOfScreenX(app, e.x), y = CellOfScreenY(app, e.y);
            // Neighbouring rooms are still unlit and flicker as well, so their tiles must not be
            // counted for this room.
            if (Regions(x, y) != room) continue;
            if (e.alpha < 1) {
                EXPECT_EQ(e.frame, 0);
                EXPECT_GE(e.alpha, 0.2f);
                EXPECT_LT(e.alpha, 0.6f);
                ++flickers;
            } else {
                // The light layer holds the style plus one. A value of 4 gives style 3 and frame
                // 3, while a value of 1 gives style 0, which is shown as frame 2.
                const int style = app.GridGet(x, y, kLayerLight) - 1;
                EXPECT_EQ(e.frame, style < 1 ? 2 : style);
            }
        }
        if (now < 30) {
            EXPECT_GT(flickers, 0) << "update " << updates;
        } else {
            EXPECT_EQ(flickers, 0);
        }
    }
    // Thirty steps of 1 are the slowest way to 30 and fifteen steps of 2 the fastest. A step of 2
    // from 29 ends at 31, hence the upper bound on the counter.
    EXPECT_GE(updates, 15);
    EXPECT_LE(updates, 30);
    EXPECT_LE(counter, 31);

    // Finished: the counter stays, the room no longer flickers, but the unlit room next door still does.
    Update();
    EXPECT_EQ(app.world.regionLightUp[static_cast<size_t>(room)], counter);
    int roomFlickers = 0, otherFlickers = 0, otherDark = 0;
    for (const Entry& e : Entries(app)) {
        // Frame 0 is the dark tile. Drawn opaque it is the floor of an unlit room, and with a
        // lower alpha it is a flicker.
        if (e.slot != 5 || e.frame != 0) continue;
        const bool inRoom = Regions(CellOfScreenX(app, e.x), CellOfScreenY(app, e.y)) == room;
        // The conditional picks the variable itself, so the increment lands in whichever of the
        // two counters matches the tile's room.
        if (e.alpha < 1) (inRoom ? roomFlickers : otherFlickers) += 1;
        if (e.alpha == 1 && !inRoom) ++otherDark;
    }
    EXPECT_EQ(roomFlickers, 0);
    EXPECT_GT(otherFlickers, 0);
    EXPECT_GT(otherDark, 0) << "unlit rooms show the dark tile";
    EXPECT_EQ(app.world.regionLightUp[static_cast<size_t>(Regions(500, 510))], 0) << "room 2 is not lit";
}

// The list of updates serves twice: its values are the expected spawn times and its length is the
// expected number of spawn sounds.
struct SpawnerCase {
    int kind;
    int frames;                     // updates to run
    std::vector<int> spawnUpdates;  // frameCount values on which an alien appears
};

class SpawnerKinds : public Arena, public ::testing::WithParamInterface<SpawnerCase> {};

TEST_P(SpawnerKinds, FireOnTheirRhythmWithTheirFacingAndRunOut) {
    const SpawnerCase& c = GetParam();
    const int variant = 2;
    world.LightFully(kFloorX, kFloorY);
    ASSERT_EQ(Content(kFloorX, kFloorY), 0);
    // Writes a content code of 100 + 10 * kind + variant, so kind 3 with variant 2 becomes 132.
    // The room has to be lit as well, or the spawner would wait.
    app.p_PlantSeed(kFloorX, kFloorY, c.kind, variant);
    std::vector<int> spawned;
    for (int f = 1; f <= c.frames; ++f) {
        const int before = LiveRecords(app.world.objects, 250);
        Update();
        // Ties the loop index to the frame count, because the expected spawn times are frame
        // counts.
        ASSERT_EQ(app.flow.frameCount, f);
        const int now = LiveRecords(app.world.objects, 250);
        // One spawner may add at most one alien per update. This also makes the recorded list
        // complete, since two aliens in one update would be listed once.
        ASSERT_LE(now - before, 1);
        if (now > before) {
            spawned.push_back(f);
            EXPECT_EQ(app.world.spawnSoundLatch, 1);
        }
    }
    EXPECT_EQ(spawned, c.spawnUpdates);
    EXPECT_EQ(Content(kFloorX, kFloorY), 0) << "used up";
    EXPECT_EQ(audio.Count(12), static_cast<int>(c.spawnUpdates.size()));

    // A fixed offset that depends on the cell, here 8 * (516 + 1032) = 12384. Facings are not
    // wrapped to 0..360, so the comparisons below use the full sum.
    const float spread = 8.0f * (kFloorY + 2 * kFloorX);
    // The table was empty and spawns fill it from record 0 upwards, so record n is the n-th alien.
    for (size_t n = 0; n < spawned.size(); ++n) {
        const ObjectRecord o = ObjectTable(app.world.objects).At(n);
        EXPECT_EQ(o[kObjectKind], kAlienKindBase + variant);
        EXPECT_EQ(o[kObjectX], 16 * kFloorX);
        EXPECT_EQ(o[kAlienTargetX], 16 * kFloorX);
        EXPECT_EQ(o[kObjectY], 16 * kFloorY);
        EXPECT_EQ(o[kAlienTargetY], 16 * kFloorY);
        EXPECT_EQ(o[kAlienFacing], o[kAlienWant]);
        EXPECT_EQ(o[kAlienFrame], 0);
        EXPECT_EQ(o[kAlienHitPoints], 2 * variant + 2);
        EXPECT_EQ(o[kAlienSpawnerKind], c.kind);
        // The spawner's count at the moment of each spawn. Kind 3 counts 0..7 and gives eight
        // aliens; kinds 4 and 5 start at 4, count 4..7 and give four. The first alien of kind 4
        // thus faces 180 * 4 + 12384 = 13104.
        const float counted = c.kind == 3 ? static_cast<float>(n) : static_cast<float>(n + 4);
        if (c.kind == 3) {
            EXPECT_EQ(o[kAlienFacing], 45 * counted + spread);
        }
        if (c.kind == 4) {
            EXPECT_EQ(o[kAlienFacing], 180 * counted + spread);
        }
        if (c.kind == 5) {
            EXPECT_EQ(o[kAlienFacing], 180 * counted + 90 + spread);
        }
        // These kinds face a random way, so just the range can be checked.
        if (c.kind < 3) {
            EXPECT_GE(o[kAlienFacing], 0);
            EXPECT_LT(o[kAlienFacing], 360);
        }
    }
}

// Each run goes on past the last expected spawn to show that the spawner has stopped. Kind 2 runs
// to update 100 and kinds 4 and 5 to update 50, where one more alien would be due if they had not
// run out.
INSTANTIATE_TEST_SUITE_P(Station, SpawnerKinds,
                         ::testing::Values(SpawnerCase{0, 30, {1}}, SpawnerCase{1, 250, {60, 120, 180, 240}},
                                           SpawnerCase{2, 100, {20, 40, 60, 80}},
                                           SpawnerCase{3, 20, {1, 2, 3, 4, 5, 6, 7, 8}},
                                           SpawnerCase{4, 50, {10, 20, 30, 40}},
                                           SpawnerCase{5, 50, {10, 20, 30, 40}}));

// The dark update must leave the spawner untouched, neither drawn nor counted down, so that it
// still fires once the room is lit.
TEST_F(Arena, SpawnerShowsItsSwirlAndWaitsWhileItsRoomIsDark) {
    app.p_PlantSeed(kFloorX, kFloorY, 3, 1);
    Update();
    EXPECT_EQ(LiveRecords(app.world.objects, 250), 0) << "room 1 is not lit";
    EXPECT_EQ(CountImages(app, 12), 0);

    world.LightFully(kFloorX, kFloorY);
    // The extra 5 ms check that the division drops its remainder. The swirl frame below is then (7
    // * 516 + 516 + 1000) % 64 = 5128 % 64 = 8.
    world.host.timeMs = 64 * 1000 + 5;  // ms / 64 = 1000
    Update();
    EXPECT_EQ(LiveRecords(app.world.objects, 250), 1);
    int swirls = 0;
    for (const Entry& e : Entries(app)) {
        if (e.slot != 12) continue;
        ++swirls;
        EXPECT_EQ(e.frame, (7 * kFloorY + kFloorX + 1000) % 64);
        EXPECT_EQ(e.alpha, 0.5f);
        EXPECT_EQ(e.x, 16 * kFloorX - app.play.cameraX);
        EXPECT_EQ(e.y, 16 * kFloorY - app.play.cameraY);
    }
    EXPECT_EQ(swirls, 1);
}

TEST_F(Arena, SpawnSoundPlaysOncePerUpdateAndAFullTableSpawnsNothing) {
    world.LightFully(kFloorX, kFloorY);
    app.p_PlantSeed(kFloorX, kFloorY, 3, 1);
    // A second spawner of kind 3 fires in the same update as the first, which gives two aliens but
    // one sound through the shared latch.
    app.p_PlantSeed(kFloorX + 2, kFloorY, 3, 1);
    Update();
    EXPECT_EQ(LiveRecords(app.world.objects, 250), 2);
    EXPECT_EQ(audio.Count(12), 1);

    // Records 0..200 busy: nothing is spawned, the counters stay, but a one-chance spawner is used up.
    for (int i = 0; i <= 200; ++i) ObjectTable(app.world.objects).At(i)[kObjectKind] = 1;
    // Kind 0 gets a single try. It is planted after the table has been filled, so that this try
    // fails.
    app.p_PlantSeed(kFloorX, kFloorY + 2, 0, 1);
    const int before = LiveRecords(app.world.objects, 250);
    Update();
    // Records 201..250 are still free here, so the unchanged count also shows that spawning does
    // not reach past record 200.
    EXPECT_EQ(LiveRecords(app.world.objects, 250), before);
    // The count of 1 comes from the first update. A failed spawn does not use up one of the eight
    // that kind 3 has.
    EXPECT_EQ(Counter(kFloorX, kFloorY), 1);
    EXPECT_EQ(Content(kFloorX, kFloorY), 131);
    EXPECT_EQ(Content(kFloorX, kFloorY + 2), 0);
    EXPECT_EQ(audio.Count(12), 1);
}

// Describes two moments: the update that breaks the crate and the one after it, when contents that
// are a spawner turn into one.
struct CrateCase {
    int type;           // crate type t (0: the disk crate)
    int broken;         // anchor content right after breaking
    int nextKind;       // spawner kind the contents become on the next visit, -1 for none
    int nextCounter;    // the new spawner's counter
    bool themeVariant;  // the spawner's variant is the station theme (else a draw from 1..theme)
};

class CrateContents : public Arena, public ::testing::WithParamInterface<CrateCase> {};

TEST_P(CrateContents, BreakingLeavesWhatTheTypeHolds) {
    const CrateCase& c = GetParam();
    world.LightFully(kDiskX, kDiskY);
    // A theme above 1 separates the two variant rules: a theme variant must be exactly 4, while a
    // drawn one may be 1, 2, 3 or 4.
    app.world.levelTheme = 4;
    app.GridSet(kDiskX, kDiskY, kLayerContent, 200 + c.type);
    // The counter layer holds the crate's hit points. At 0 the next visit breaks the crate, with
    // no bullet needed.
    app.GridSet(kDiskX, kDiskY, kLayerCounter, 0);
    Update();
    // The contents stay in the anchor cell alone. The other three cells of the block are cleared,
    // or parts of the crate would remain.
    EXPECT_EQ(Content(kDiskX, kDiskY), c.broken);
    EXPECT_EQ(Content(kDiskX + 1, kDiskY), 0);
    EXPECT_EQ(Content(kDiskX, kDiskY + 1), 0);
    EXPECT_EQ(Content(kDiskX + 1, kDiskY + 1), 0);
    EXPECT_EQ(app.play.score, 50);
    EXPECT_EQ(audio.Count(46), 1);
    // The rate is set after the sound has started, and the recorder writes it into its latest
    // play. The crate's sound is the last one of this update.
    EXPECT_GE(audio.plays.back().rate, 0.7f);
    EXPECT_LT(audio.plays.back().rate, 1.3f);
    // 32 white fragments and the score number 50 rising from the crate.
    int debris = 0, numbers = 0;
    for (int i = 0; i <= 250; ++i) {
        const ParticleRecord p = ParticleTable(app.effects.particles).At(i);
        if (p[kParticleKind] == 5) {
            ++debris;
            EXPECT_EQ(p[kParticleColour], 9);
            EXPECT_EQ(p[kParticleX], 16 * kDiskX + 8);
            EXPECT_EQ(p[kParticleY], 16 * kDiskY + 8);
        }
        if (p[kParticleKind] == 99) {
            ++numbers;
            EXPECT_EQ(p[kParticleValue], 50);
            EXPECT_EQ(p[kParticleColour], 3);
            EXPECT_EQ(p[kParticleLife], 1);
            EXPECT_EQ(p[kParticleX], 16 * kDiskX + 8);
            EXPECT_EQ(p[kParticleY], 16 * kDiskY);
            EXPECT_EQ(p[kParticleVY], -0.25f);
        }
    }
    EXPECT_EQ(debris, 32);
    EXPECT_EQ(numbers, 1);

    // The next visit: spawner contents wake up; a pickup stays until the player walks over it.
    Update();
    // The same cell now holds either the unchanged pickup code or a spawner code.
    const int now = Content(kDiskX, kDiskY);
    if (c.nextKind < 0) {
        EXPECT_EQ(now, c.broken);
        if (c.broken >= 300) {
            // The pickup's picture follows from its code, so content 303 is drawn as frame 3.
            EXPECT_EQ(CountImages(app, 3, static_cast<float>(c.broken - 300)), 1);
        }
    } else {
        // Takes the spawner code apart again: 134 gives kind 3 here and variant 4 below.
        EXPECT_EQ((now - 100) / 10, c.nextKind);
        const int v = now % 10;
        if (c.themeVariant) {
            EXPECT_EQ(v, 4);
        } else {
            EXPECT_GE(v, 1);
            EXPECT_LE(v, 4);
        }
        // The counter still has its starting value, so the spawner has woken on this visit but not
        // yet fired.
        EXPECT_EQ(Counter(kDiskX, kDiskY), c.nextCounter);
    }
}

// In the spawner rows the kind is the type less 16 with a drawn variant and the type less 22 with
// the theme variant. Types 19 and 25 both give kind 3. Types on the edges of the empty ranges are
// included to pin the limits.
INSTANTIATE_TEST_SUITE_P(Station, CrateContents,
                         ::testing::Values(CrateCase{0, 300, -1, 0, false},   // the disk
                                           CrateCase{3, 303, -1, 0, false},   // weapon pickup 3
                                           CrateCase{6, 306, -1, 0, false},   // weapon pickup 6
                                           CrateCase{7, 0, -1, 0, false},     // empty
                                           CrateCase{9, 0, -1, 0, false},     // empty
                                           CrateCase{15, 0, -1, 0, false},    // empty
                                           CrateCase{16, 316, 0, 4, false},   // kind 0 spawner
                                           CrateCase{19, 319, 3, 0, false},   // kind 3, counter 0
                                           CrateCase{20, 320, 4, 4, false},   // kind 4
                                           CrateCase{22, 322, 0, 4, true},    // kind 0, theme variant
                                           CrateCase{25, 325, 3, 0, true},    // kind 3, theme variant
                                           CrateCase{27, 327, 5, 4, true},    // kind 5, theme variant
                                           CrateCase{28, 0, -1, 0, false},    // empty
                                           CrateCase{31, 0, -1, 0, false}));  // empty

TEST_F(Arena, CrateIsDrawnWithItsMarkAndHintsAndKeptWhileItHasHitPoints) {
    world.LightFully(kDiskX, kDiskY);
    Update();
    EXPECT_EQ(Content(kDiskX, kDiskY), 200) << "the disk crate has hit points left";
    const float sx = 16 * kDiskX - app.play.cameraX, sy = 16 * kDiskY - app.play.cameraY;
    int crates = 0, marks = 0;
    for (const Entry& e : Entries(app)) {
        if (e.slot == 4) {
            ++crates;
            EXPECT_EQ(e.frame, 0);
            EXPECT_EQ(e.x, sx + 8);
            // The single crate image is placed at the middle of the four cells and drawn at double
            // size to cover them.
            EXPECT_EQ(e.y, sy + 8);
            EXPECT_EQ(e.sizeX, 2);
            // Quarter turns taken from the cell, here 90 * 1023 = 92070 degrees. The angle is not
            // reduced to one turn.
            EXPECT_EQ(e.rotation, 90 * (kDiskX + kDiskY));
        }
        if (e.slot == 3) {
            ++marks;
            EXPECT_EQ(e.frame, 0);
            EXPECT_EQ(e.x, sx + 4);
            EXPECT_EQ(e.sizeX, 0.4f);
            EXPECT_EQ(e.rotation, 30);
        }
    }
    EXPECT_EQ(crates, 1);
    EXPECT_EQ(marks, 1);
    // Station 1 teaches the goal: "Find the Disk Crate" and "Shoot the Disk Crate", 33 letters at 1.5.
    EXPECT_EQ(CountImages(app, 90), 33);
    for (const Entry& e : Entries(app))
        if (e.slot == 90) {
            EXPECT_EQ(e.sizeX, 1.5f);
        }

    app.flow.level = 2;
    Update();
    EXPECT_EQ(CountImages(app, 90), 0) << "no hints on other stations";
    EXPECT_EQ(CountImages(app, 4), 1);

    // A crate in a dark room is neither drawn nor broken.
    app.world.regionLit[static_cast<size_t>(Regions(kDiskX, kDiskY))] = 0;
    // The hit points are already spent, so the dark room is all that keeps the crate whole.
    app.GridSet(kDiskX, kDiskY, kLayerCounter, -3);
    Update();
    EXPECT_EQ(CountImages(app, 4), 0);
    EXPECT_EQ(Content(kDiskX, kDiskY), 200);
}

TEST_F(Arena, AFullParticlePoolStillScoresTheCrateButShowsNoNumber) {
    world.LightFully(kDiskX, kDiskY);
    // Fills the pool completely, with a kind other than the score number's 99, so that a number
    // taking over a record would show up in the last check.
    for (int i = 0; i <= 250; ++i) {
        ParticleTable(app.effects.particles).At(i)[kParticleKind] = 5;
        ParticleTable(app.effects.particles).At(i)[kParticleLife] = 1;
    }
    app.GridSet(kDiskX, kDiskY, kLayerContent, 203);
    app.GridSet(kDiskX, kDiskY, kLayerCounter, 0);
    Update();
    EXPECT_EQ(app.play.score, 50);
    EXPECT_EQ(Content(kDiskX, kDiskY), 303);
    for (int i = 0; i <= 250; ++i) EXPECT_EQ(ParticleTable(app.effects.particles).At(i)[kParticleKind], 5);
}

// The values are in the order in which a pickup writes them to the player record. In the rows
// below the weapon kind is the pickup number plus one.
struct WeaponRow {
    int pickup;
    float kind, interval, shots, bullet;
};

class WeaponPickups : public Arena, public ::testing::WithParamInterface<WeaponRow> {};

TEST_P(WeaponPickups, WalkingOverAPickupSetsTheWeaponValues) {
    const WeaponRow& w = GetParam();
    const int x = kStart, y = kStart - 2;
    world.LightFully(x, y);
    app.GridSet(x, y, kLayerContent, 300 + w.pickup);
    // Just beyond reach: drawn at the crate's centre, spinning, not taken.
    world.PutPlayer(16 * x + 8 + 20, 16 * y + 8);
    // The player stands exactly 20 pixels from the pickup's centre, which must already be too far.
    Update();
    EXPECT_EQ(Content(x, y), 300 + w.pickup);
    EXPECT_EQ(CountImages(app, 3, static_cast<float>(w.pickup)), 1);
    for (const Entry& e : Entries(app)) {
        if (e.slot != 3 || e.frame != w.pickup) continue;
        EXPECT_EQ(e.x, 16 * x + 8 - app.play.cameraX);
        // The spin is a quarter degree per millisecond plus an offset by cell. At 100000 ms and
        // cell (514, 512) it is 25000 + 20520 = 45520 degrees.
        EXPECT_EQ(e.rotation, 100000 * 0.25f + 20 * (x + y));
    }
    EXPECT_EQ(app.play.player[kPlayerWeapon], 0);

    // 19 pixels off on both axes is nearly 27 pixels in a straight line, yet the pickup is taken.
    // Reach is therefore tested on each axis and not as a circle.
    world.PutPlayer(16 * x + 8 + 19, 16 * y + 8 - 19);
    Update();
    EXPECT_EQ(Content(x, y), 0);
    EXPECT_EQ(app.play.player[kPlayerWeapon], w.kind);
    EXPECT_EQ(app.play.player[kPlayerWeaponInterval], w.interval);
    // Shots left and the full shot count start out equal.
    EXPECT_EQ(app.play.player[kPlayerShotsLeft], w.shots);
    EXPECT_EQ(app.play.player[kPlayerShotCount], w.shots);
    EXPECT_EQ(app.play.player[kPlayerBulletParam], w.bullet);
    EXPECT_EQ(app.play.player[kPlayerLife], 0);
    // The pickup plays one of two sounds, so the test accepts either but not both.
    EXPECT_EQ(audio.Count(10) + audio.Count(11), 1);
}

INSTANTIATE_TEST_SUITE_P(Station, WeaponPickups,
                         ::testing::Values(WeaponRow{1, 2, 18, 16, 8}, WeaponRow{2, 3, 3, 75, 2},
                                           WeaponRow{3, 4, 6, 30, 4}, WeaponRow{4, 5, 8, 20, 3},
                                           WeaponRow{5, 6, 2, 90, 5}, WeaponRow{6, 7, 24, 16, 8}));

TEST_F(Arena, TakingTheDiskStartsLeavingInAGreenAndCyanBurst) {
    const int x = kStart, y = kStart - 2;
    world.LightFully(x, y);
    app.GridSet(x, y, kLayerContent, 300);
    world.PutPlayer(16 * x + 8, 16 * y + 8);
    Update();
    EXPECT_EQ(Content(x, y), 0);
    // A life of -1 marks the player as leaving, whereas a weapon pickup leaves the value at 0.
    EXPECT_EQ(app.play.player[kPlayerLife], -1);
    EXPECT_EQ(app.play.player[kPlayerWeapon], 0) << "no weapon values";
    EXPECT_EQ(audio.Count(10) + audio.Count(11), 0);
    // One in three of the 48 particles uses a fixed heading, which gives the 16 headings collected
    // below.
    EXPECT_EQ(LiveRecords(app.effects.particles, 250), 48);
    // Every third particle of the burst flies out on one of 16 fixed headings at speed 2..3.
    std::set<int> headings;
    for (int i = 0; i <= 250; ++i) {
        const ParticleRecord p = ParticleTable(app.effects.particles).At(i);
        if (p[kParticleKind] == 0) continue;
        EXPECT_EQ(p[kParticleKind], 5);
        EXPECT_TRUE(p[kParticleColour] == 4 || p[kParticleColour] == 5) << p[kParticleColour];
        EXPECT_EQ(p[kParticleX], app.play.player[kPlayerX]);
        const float speed = std::hypot(p[kParticleVX], p[kParticleVY]);
        // The heading is 0 straight up and grows clockwise, as y points down on the screen. A
        // velocity of (2, 0) gives 90 degrees, which is step 4 of 22.5 degrees.
        const float heading = std::atan2(p[kParticleVX], -p[kParticleVY]) * 57.29578f;
        const float step = heading / 22.5f;
        // Keeps the particles that sit on a whole step within rounding. Steps run from -8 to 8, so
        // adding 16 and taking the remainder turns -4 into 12 and makes -8 and 8 the same heading.
        if (speed >= 2 && speed < 3 && std::fabs(step - std::round(step)) < 1e-3f)
            headings.insert((static_cast<int>(std::lround(step)) + 16) % 16);
    }
    EXPECT_EQ(headings.size(), 16u);
}

TEST_F(Arena, DoorOpensNearClosesFarAndLightsBothSidesWhenOpen) {
    const int room2 = Regions(kDoorX - 1, kDoorTopY);
    // Each door half has eight wall numbers, open to shut: 116..123 for the top and 124..131 for
    // the bottom. Both start out shut.
    ASSERT_EQ(Wall(kDoorX, kDoorTopY), 123);
    ASSERT_EQ(Wall(kDoorX, kDoorBottomY), 131);
    ASSERT_NE(room2, Regions(kDoorX + 1, kDoorTopY));

    // 100 pixels away: neither near nor far, the door stays shut.
    world.PutPlayer(16 * kDoorX + 100, 16 * kDoorTopY + 8);
    // Several updates, so that a door moving slowly in this middle zone would be noticed too.
    for (int i = 0; i < 5; ++i) Update();
    EXPECT_EQ(Wall(kDoorX, kDoorTopY), 123);
    EXPECT_EQ(Wall(kDoorX, kDoorBottomY), 131);

    // Within 64 pixels on both axes: one frame per update, sound 7 as each half leaves frame 6.
    world.PutPlayer(16 * kDoorX + 40, 16 * kDoorTopY + 8);
    for (int step = 1; step <= 7; ++step) {
        Update();
        EXPECT_EQ(Wall(kDoorX, kDoorTopY), 123 - step);
        EXPECT_EQ(Wall(kDoorX, kDoorBottomY), 131 - step);
        // The sound comes on the second step, when the top half goes from 122 to 121 and the
        // bottom half does the same. Both halves play it, hence two.
        EXPECT_EQ(audio.Count(7), step >= 2 ? 2 : 0) << step;
        // The image frame is the wall number less 100. The bottom half uses frames 24..31, so the
        // top half's frame is found just once.
        EXPECT_EQ(CountImages(app, 7, static_cast<float>(23 - step)), 1);
        // The seventh step reaches the open frame, but the light needs a further update that finds
        // the door already open.
        EXPECT_EQ(app.world.regionLit[static_cast<size_t>(room2)], 0) << "not yet fully open";
    }
    // Fully open with the player beside it: the room behind lights up.
    Update();
    EXPECT_EQ(Wall(kDoorX, kDoorTopY), 116);
    EXPECT_EQ(app.world.regionLit[static_cast<size_t>(room2)], 1);
    EXPECT_EQ(app.world.regionLit[static_cast<size_t>(Regions(kDoorX + 1, kDoorTopY))], 1);

    // Half open, the player 100 pixels off: it stays as it is.
    app.GridSet(kDoorX, kDoorTopY, kLayerWall, 119);
    world.PutPlayer(16 * kDoorX + 8, 16 * kDoorTopY + 100);
    Update();
    EXPECT_EQ(Wall(kDoorX, kDoorTopY), 119);
    // Put back to fully open, level with the bottom half, so that both halves close in step and
    // their sounds fall on the same update.
    app.GridSet(kDoorX, kDoorTopY, kLayerWall, 116);

    // 160 pixels or more away on one axis: closing a frame per update, sound 8 as each half leaves frame 2.
    world.PutPlayer(16 * kDoorX + 8, 16 * kDoorTopY + 8 + 190);
    for (int step = 1; step <= 7; ++step) {
        Update();
        EXPECT_EQ(Wall(kDoorX, kDoorTopY), 116 + step);
        EXPECT_EQ(Wall(kDoorX, kDoorBottomY), 124 + step);
        // The third step takes the top half from 118 to 119, which leaves frame 2. Both halves do
        // so together, which gives two sounds.
        EXPECT_EQ(audio.Count(8), step >= 3 ? 2 : 0) << step;
    }
    // One more update with the player still far away: a shut door stays at its last frame and
    // makes no further sound.
    Update();
    EXPECT_EQ(Wall(kDoorX, kDoorTopY), 123);
    EXPECT_EQ(audio.Count(7), 2);
    EXPECT_EQ(audio.Count(8), 2);
}

TEST_F(Arena, WallsAreDrawnFromTheirPieceNumbers) {
    Update();
    int walls = 0;
    for (const Entry& e : Entries(app)) {
        if (e.slot != 6) continue;
        ++walls;
        // The wall number is used as the frame without change, and the cell is found again from
        // the image's position.
        EXPECT_EQ(e.frame, Wall(CellOfScreenX(app, e.x), CellOfScreenY(app, e.y)));
        EXPECT_EQ(e.sizeX, 1);
    }
    // Keeps the loop above from passing with nothing to check.
    EXPECT_GT(walls, 20);
    // The wall between rooms 1 and 2 at x = 504, below the door.
    bool found = false;
    for (const Entry& e : Entries(app))
        found |= e.slot == 6 && e.x == 16 * kDoorX - app.play.cameraX && e.y == 16 * 512 - app.play.cameraY;
    EXPECT_TRUE(found);
}

TEST_F(Arena, TheWindowIsClampedToTheGrid) {
    // A spawner in cell (0, 0) of a lit region: a player far beyond the top-left corner still reaches it
    // (both bounds clamp to column and row 0), and nothing beyond the grid is visited.
    app.GridSet(0, 0, kLayerRegion, 1);
    // The room at the start has to be region 1, since lighting it is what lights these two corner
    // cells.
    app.GridSet(1, 0, kLayerRegion, 1);
    world.LightFully(kStart, kStart);
    app.p_PlantSeed(0, 0, 3, 1);
    app.p_PlantSeed(1, 0, 3, 1);
    world.PutPlayer(-500, -500);
    Update();
    EXPECT_EQ(Content(0, 0), 131);
    EXPECT_EQ(Content(1, 0), 131) << "column 1 lies outside the clamped window";
    // The count of 1 proves a visit to the corner cell. Its neighbour, planted the same way, stays
    // at 0 because it was not visited.
    EXPECT_EQ(Counter(0, 0), 1);
    EXPECT_EQ(Counter(1, 0), 0);
    // From here on nothing is compared. The updates just have to finish with the window clamped at
    // the far end of the grid.
    world.PutPlayer(1e9f, 1e9f);
    Update();
    world.PutPlayer(16 * 1023, 16 * 1023);
    Update();
}

TEST_F(Arena, BackgroundEasesAnEighthOfTheWayAndStartsAFrame) {
    app.draw.bgRed = app.draw.bgGreen = app.draw.bgBlue = 0;
    app.draw.bgTargetRed = app.draw.bgTargetGreen = app.draw.bgTargetBlue = 0;
    // Leftovers of an earlier frame, which the call has to clear away.
    app.draw.drawListLength = 150;
    app.draw.drawAlpha = 0.3f;
    app.draw.drawRotation = 45;
    app.p_DoBG(80, 0, 40, -123);
    // An eighth of the way from 0 to 80 is 10, and from 0 to 40 it is 5.
    EXPECT_EQ(app.draw.bgRed, 10);
    EXPECT_EQ(app.draw.bgBlue, 5);
    EXPECT_EQ(app.draw.clearRed, 10);
    EXPECT_EQ(app.draw.clearAlpha, 1) << "-123 means an opaque fill";
    EXPECT_EQ(app.draw.drawListLength, 0);
    EXPECT_EQ(app.draw.drawAlpha, 1);
    EXPECT_EQ(app.draw.drawRotation, 0);
    // Colour arguments below -122 keep the target; the alpha is clamped to 0..1.
    app.p_DoBG(-123, -200, 0, 3);
    EXPECT_EQ(app.draw.bgTargetRed, 80);
    // Red still heads for the kept target: 10 + (80 - 10) / 8 = 18.75. Blue has the new target 0
    // and falls from 5 to 4.375.
    EXPECT_EQ(app.draw.bgRed, 10 + 70.0f / 8);
    EXPECT_EQ(app.draw.bgBlue, 5 - 5.0f / 8);
    EXPECT_EQ(app.draw.clearAlpha, 1);
    app.p_DoBG(-123, -123, -123, -0.5f);
    EXPECT_EQ(app.draw.clearAlpha, 0);
    app.p_DoBG(-123, -123, -123, 0.25f);
    EXPECT_EQ(app.draw.clearAlpha, 0.25f);
}

TEST_F(Arena, StarsArePlacedFromTheClockWithinTheScreen) {
    app.p_ResetStars(50);
    EXPECT_EQ(app.effects.starCount, 50);
    const Array<float> first = app.effects.stars;
    // The count is the last index used, so a count of 50 places 51 stars, 0 to 50.
    for (int i = 0; i <= 50; ++i) {
        const StarRecord s = StarTable(app.effects.stars).At(i);
        EXPECT_EQ(s[kStarFrame], std::floor(s[kStarFrame]));
        EXPECT_GE(s[kStarFrame], 0);
        EXPECT_LE(s[kStarFrame], 255);
        // Positions are spread over the 640 by 480 screen with a margin of 8 pixels on each side.
        EXPECT_GE(s[kStarX], -8);
        EXPECT_LT(s[kStarX], 648);
        EXPECT_GE(s[kStarY], -8);
        EXPECT_LT(s[kStarY], 488);
        EXPECT_GE(s[kStarDepth], 0.2f);
        EXPECT_LT(s[kStarDepth], 0.8f);
        EXPECT_GE(s[kStarAngle], 0);
        EXPECT_LT(s[kStarAngle], 360);
        EXPECT_GE(s[kStarSpin], -0.5f);
        EXPECT_LT(s[kStarSpin], 0.5f);
    }
    EXPECT_EQ(StarTable(app.effects.stars).At(51)[kStarDepth], 0) << "star 51 unused";
    // Out-of-range counts keep the count; the same clock places the same stars.
    app.p_ResetStars(0);
    EXPECT_EQ(app.effects.starCount, 50);
    // Count 0 is refused but the stars are still placed anew. They match because the clock has not
    // moved and the random draws are seeded from it.
    EXPECT_EQ(app.effects.stars, first);
    app.p_ResetStars(500);
    EXPECT_EQ(app.effects.starCount, 50);
    // One millisecond is enough to give another seed and so other stars, even though the count is
    // refused again.
    world.host.timeMs += 1;
    app.p_ResetStars(-5);
    EXPECT_EQ(app.effects.starCount, 50);
    EXPECT_NE(app.effects.stars, first);
}

TEST_F(Arena, StarsDriftByDepthWrapRoundAndAreQueued) {
    app.p_ResetStars(10);
    // The records are views into the star table, so writing through them changes the game's stars
    // and reading them later shows the moved values.
    const StarRecord s = StarTable(app.effects.stars).At(0);
    s[kStarX] = -16.9f;  // about to leave on the left
    s[kStarDepth] = 0.5f;
    const StarRecord t = StarTable(app.effects.stars).At(1);
    const StarRecord third = StarTable(app.effects.stars).At(2);
    t[kStarY] = 480 + 16.95f;  // about to leave at the bottom
    t[kStarDepth] = 0.4f;
    // Star 2 stays on screen and serves as the plain case. Its values are saved before the move,
    // with one step of spin already added to the angle.
    const float x2 = third[kStarX], depth2 = third[kStarDepth], angle2 = third[kStarAngle] + third[kStarSpin];

    // The clock reseeds the generator first: replay the same draws for the re-entering stars.
    app.p_SeedRnd(world.host.Millisecs());
    // Starts from the seed that the call below will reach by itself, which works because the
    // test's clock stands still in between.
    Tape tape(bb_random_Seed);
    // The order of the draws matters. Star 0 left sideways and draws a new y, then depth and
    // frame; star 1 left at the bottom and draws a new x, then depth and frame.
    const float y0 = 496 * tape.U() - 8, d0 = 0.2f + 0.6f * tape.U();
    const int f0 = tape.Rand(0, 255);
    const float x1 = 656 * tape.U() - 8, d1 = 0.2f + 0.6f * tape.U();
    const int f1 = tape.Rand(0, 255);

    app.draw.drawListLength = 0;
    app.draw.drawAlpha = 0.3f;
    app.p_DoStars(-0.25f, 0.1f);
    // The star moves by drift times depth, -0.25 * 0.5 = -0.125, and is then put 672 pixels to the
    // right, at about 654.98. The old depth counts for this move, since the new one is drawn
    // afterwards.
    EXPECT_FLOAT_EQ(s[kStarX], -16.9f - 0.125f + 672);
    EXPECT_EQ(s[kStarY], y0);
    EXPECT_EQ(s[kStarDepth], d0);
    EXPECT_EQ(s[kStarFrame], f0);
    EXPECT_FLOAT_EQ(t[kStarY], 480 + 16.95f + 0.04f - 512);
    EXPECT_EQ(t[kStarX], x1);
    EXPECT_EQ(t[kStarDepth], d1);
    EXPECT_EQ(t[kStarFrame], f1);
    EXPECT_FLOAT_EQ(third[kStarX], x2 - 0.25f * depth2);
    // The seeds agree only if the call made the same six draws, so stars that stay on screen draw
    // nothing.
    EXPECT_EQ(bb_random_Seed, tape.Seed()) << "no other draws";

    const std::vector<Entry> entries = Entries(app);
    // A count of 10 queues stars 0 to 10 in order, so entry 2 belongs to star 2.
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[2].slot, 96);
    EXPECT_EQ(entries[2].alpha, depth2);
    EXPECT_EQ(entries[2].rotation, -angle2);
    EXPECT_EQ(entries[2].x, third[kStarX]);
    EXPECT_EQ(app.draw.drawAlpha, 1) << "draw state reset";
    EXPECT_EQ(app.draw.drawRotation, 0);
}

}  // namespace
}  // namespace play
