// The player on a hand-made floor: speed and the dead zone, wall sliding, aiming with the fire controls,
// the mouse and the right stick, turning, fire cadence and its random draw, weapons and their shots, and
// the leaving and dying sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "flow/FlowFixture.h"
#include "graphics/Graphics.h"

namespace {

using namespace flowkeys;

constexpr int kCell = 100;          // the player's cell on the hand-made floor
constexpr float kStart = 16 * 100;  // its world position on both axes

// Runs the player in isolation. SetUp puts it in the middle of an open 11 by 11 cell floor with
// the standard weapon, and Run calls p_DoPlayer directly, so shots and particles stay where they
// were made and can be counted. Keys pressed on the host take effect in Run without a Step, but
// the pad's sticks need one first.
class Player : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        StartWithSounds();
        // Nothing runs in the mode step: updates only sample the input, the player is run by hand.
        app->flow.mode = 0;
        OpenFloor(kCell - 5, kCell - 5, kCell + 5, kCell + 5, kCell, kCell);
        app->play.player[kPlayerWeapon] = 1;
        app->draw.drawListLength = 0;
    }
    // The record is a view of the player's own data, so writing through the temporary changes the
    // player itself.
    PlayerRecord P() { return PlayerRecord(app->play.player.data()); }
    void Run(int n) {
        for (int i = 0; i < n; ++i) app->p_DoPlayer();
    }
    void Wall(int dx, int dy) { app->GridSet(kCell + dx, kCell + dy, kLayerWall, 20); }
};

TEST_F(Player, SpeedFollowsTheMovementVectorAndSlowInputMovesNothing) {
    struct Case {
        float moveX, moveY, dx, dy, aim, walk;
    };
    // Full input moves 3 pixels per update, and the walk phase gains an eighth of the speed: 3 / 8
    // = 0.375, and 0.24 / 8 = 0.03 for the slow case. The aim is in degrees clockwise from up, so
    // left and down by (-0.6, 0.8) comes out as -143.13.
    const Case cases[] = {
        {1, 0, 3, 0, 90, 0.375f},
        {0, -1, 0, -3, 0, 0.375f},
        {-0.6f, 0.8f, -1.8f, 2.4f, -143.1301f, 0.375f},
        // Speed 0.24: below the threshold, so neither the position nor the aim changes, but the walk phase
        // still advances.
        {0.08f, 0, 0, 0, 45, 0.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.moveX << "," << c.moveY);
        PutPlayer(kStart, kStart);
        // No moving case ends at 45, so finding 45 afterwards proves that the slow input left the
        // aim alone.
        P()[kPlayerAim] = 45;
        P()[kPlayerWalk] = 0;
        app->play.moveX = c.moveX;
        app->play.moveY = c.moveY;
        Run(1);
        EXPECT_NEAR(P()[kPlayerX] - kStart, c.dx, 1e-4);
        EXPECT_NEAR(P()[kPlayerY] - kStart, c.dy, 1e-4);
        EXPECT_NEAR(P()[kPlayerAim], c.aim, 1e-3);
        EXPECT_NEAR(P()[kPlayerWalk], c.walk, 1e-6);
        // The screen position is the one before the move.
        EXPECT_FLOAT_EQ(P()[kPlayerScreenX], kStart - app->play.cameraX);
    }
}

TEST_F(Player, WallsStopTheMoveAndFreeDiagonalsNudgeByAQuarterPixel) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> walls;
        float moveX, moveY, dx, dy;
    };
    // A blocked move looks at the two cells diagonally ahead and slides a quarter pixel towards a
    // free one, trying the left or upper one first. With both walled the player stands still. In
    // the diagonal case the sideways part is 0.7071 * 3 = 2.1213, already above a quarter, so no
    // nudge replaces it.
    const Case cases[] = {
        {"up into a wall, upper left free", {{0, -1}}, 0, -1, -0.25f, 0},
        {"up into a wall, upper right free", {{0, -1}, {-1, -1}}, 0, -1, 0.25f, 0},
        {"up into a wall with both corners walled", {{0, -1}, {-1, -1}, {1, -1}}, 0, -1, 0, 0},
        {"down into a wall, lower left free", {{0, 1}}, 0, 1, -0.25f, 0},
        {"left into a wall, upper left free", {{-1, 0}}, -1, 0, 0, -0.25f},
        {"right into a wall, lower right free", {{1, 0}, {1, -1}}, 1, 0, 0, 0.25f},
        // Sideways speed of a quarter pixel or more is kept as it is.
        {"up and right into a wall above", {{0, -1}}, 0.7071068f, -0.7071068f, 2.1213202f, 0},
        {"open floor", {}, 0, -1, 0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Laying the floor again removes the walls of the previous case and puts the player back
        // at the start.
        OpenFloor(kCell - 5, kCell - 5, kCell + 5, kCell + 5, kCell, kCell);
        for (const auto& w : c.walls) Wall(w.first, w.second);
        app->play.moveX = c.moveX;
        app->play.moveY = c.moveY;
        Run(1);
        EXPECT_NEAR(P()[kPlayerX] - kStart, c.dx, 1e-4);
        EXPECT_NEAR(P()[kPlayerY] - kStart, c.dy, 1e-4);
    }
}

TEST_F(Player, DoorsNeverBlockThePlayer) {
    // Doors never block the player (the arena opens them as it comes near); code -1 is empty floor.
    app->GridSet(kCell, kCell - 1, kLayerWall, 107);
    app->play.moveY = -1;
    Run(1);
    EXPECT_FLOAT_EQ(P()[kPlayerY], kStart - 3);
}

TEST_F(Player, TheFireControlsChooseBetweenAimingStrafingAndStanding) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        float moveX, dx, aim, walk;
    };
    // The movement is to the right in each case and the aim starts at 0, so the result shows which
    // control decided it. Strafe with fire turns the aim to the opposite of the movement, 90 + 180
    // = 270. Standing takes the new aim but leaves both position and walk phase unchanged.
    const Case cases[] = {
        {"fire: the aim follows the movement", {kZ}, 1, 3, 90, 0.375f},
        {"strafe: the aim stays", {kX}, 1, 3, 0, 0.375f},
        {"strafe and fire: walking away from the aim", {kZ, kX}, 1, 3, 270, 0.375f},
        {"stand: the movement only turns the aim", {kC}, 1, 0, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutPlayer(kStart, kStart);
        // Clears the shots of the previous case, so that Shots() counts this one alone. 2510 is
        // ten values for each of the 251 object indices, 0 to 250.
        std::fill(app->world.objects.begin(), app->world.objects.begin() + 2510, 0.0f);
        P()[kPlayerAim] = 0;
        P()[kPlayerWalk] = 0;
        // The shot of the previous case left a cooldown behind, which would hold back the one
        // expected here.
        P()[kPlayerCooldown] = 0;
        for (int k : c.keys) host->PressKey(k);
        app->play.moveX = c.moveX;
        app->play.moveY = 0;
        Run(1);
        for (int k : c.keys) host->ReleaseKey(k);
        EXPECT_NEAR(P()[kPlayerX] - kStart, c.dx, 1e-4);
        EXPECT_NEAR(P()[kPlayerAim], c.aim, 1e-3);
        EXPECT_FLOAT_EQ(P()[kPlayerWalk], c.walk);
        EXPECT_EQ(Shots(), 1) << "every one of the three controls fires";
    }
}

TEST_F(Player, TheMouseAndTheRightStickAimAndFire) {
    // The mouse: towards the pointer from the player's screen position (320, 240).
    app->input.pointerDown = 1;
    app->input.pointerX = 320;
    // The pointer is straight below the player, which is 180 degrees.
    app->input.pointerY = 340;
    Run(1);
    EXPECT_NEAR(P()[kPlayerAim], 180, 1e-3);
    EXPECT_EQ(Shots(), 1);
    app->input.pointerDown = 0;

    // The right stick in game-pad mode, down-right with the Y axis used as the pad reports it.
    std::fill(app->world.objects.begin(), app->world.objects.begin() + 2510, 0.0f);
    P()[kPlayerCooldown] = 0;
    app->input.controlMode = 1;
    host->pads[0].connected = true;
    host->pads[0].axes[3] = 0.3f;
    // A negative value on this axis means down, so right 0.3 with -0.3 gives 135 degrees and not
    // 45.
    host->pads[0].axes[4] = -0.3f;
    // Step samples the pad; with mode 0 it does not move the player, so the Run after it is the
    // only player update.
    Step();
    Run(1);
    EXPECT_NEAR(P()[kPlayerAim], 135, 1e-3);
    EXPECT_EQ(Shots(), 1);

    // Within the dead zone it neither aims nor fires.
    std::fill(app->world.objects.begin(), app->world.objects.begin() + 2510, 0.0f);
    P()[kPlayerCooldown] = 0;
    // 0.2 on each axis is ignored where 0.3 was accepted. The aim keeps the 135 of the earlier
    // shot and does not fall back to 0.
    host->pads[0].axes[3] = 0.2f;
    host->pads[0].axes[4] = -0.2f;
    Step();
    Run(1);
    EXPECT_NEAR(P()[kPlayerAim], 135, 1e-3);
    EXPECT_EQ(Shots(), 0);
}

TEST_F(Player, TheBodyTurnsTwelveDegreesPerUpdateTowardsTheAim) {
    P()[kPlayerAim] = 90;
    std::vector<float> body;
    for (int i = 0; i < 9; ++i) {
        Run(1);
        body.push_back(P()[kPlayerBody]);
    }
    // Seven steps of 12 reach 84; the last 6 degrees are taken as they are, so the body lands on
    // 90 without overshooting and stays there.
    EXPECT_EQ(body, (std::vector<float>{12, 24, 36, 48, 60, 72, 84, 90, 90}));
    EXPECT_FLOAT_EQ(app->draw.drawRotation, 0) << "the draw state is reset after the player";

    // The short way round: an aim 10 degrees anticlockwise.
    P()[kPlayerBody] = 0;
    P()[kPlayerAim] = 350;
    Run(1);
    // From 0 to 350 the short way is 10 degrees back, less than one step, so it arrives at once.
    // The angle is kept as -10 and not brought into the range 0 to 360.
    EXPECT_FLOAT_EQ(P()[kPlayerBody], -10);
}

TEST_F(Player, WithFireHeldTheStandardWeaponShootsEveryEightUpdatesWithOneDrawEach) {
    // The random draws must be the same with sound off and on; otherwise the setting would change
    // the course of a game.
    for (int sound : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "sound setting " << sound);
        app->saved.settings[Setting::kSoundMode] = sound;
        std::fill(app->world.objects.begin(), app->world.objects.begin() + 2510, 0.0f);
        P()[kPlayerCooldown] = 0;
        host->PressKey(kZ);
        std::vector<int> shotAt;
        std::vector<int> drawsAt;
        const int mark = app->audio.sfxChannelCursor;
        for (int u = 0; u < 40; ++u) {
            const int before = Shots(), seed = bb_random_Seed;
            Run(1);
            if (Shots() > before) shotAt.push_back(u);
            // Only updates in which the seed changed are recorded, so five entries of 1 mean one
            // draw per shot and none on the updates between.
            if (bb_random_Seed != seed) drawsAt.push_back(DrawsBetween(seed, bb_random_Seed));
        }
        host->ReleaseKey(kZ);
        EXPECT_EQ(shotAt, (std::vector<int>{0, 8, 16, 24, 32}));
        EXPECT_EQ(drawsAt, (std::vector<int>{1, 1, 1, 1, 1}));
        const std::vector<int> played = SoundsSince(mark);
        // The round brackets build a list of five sounds 21, or an empty one when sound is off.
        EXPECT_EQ(played, std::vector<int>(sound == 1 ? 5 : 0, 21));
    }
}

TEST_F(Player, ABulletLeavesTheRightHandGunThreeDegreesLeftOfTheFacing) {
    // Body and aim start equal, so the body does not turn in this update and the facing is exactly
    // 90.
    P()[kPlayerBody] = 90;
    P()[kPlayerAim] = 90;
    host->PressKey(kZ);
    Run(1);
    host->ReleaseKey(kZ);
    const ObjectRecord o = ObjectTable(app->world.objects).At(0);
    EXPECT_EQ(o[kObjectKind], 1);
    // Facing right, the gun is 5 pixels below the player.
    EXPECT_NEAR(o[kObjectX], kStart, 1e-3);
    EXPECT_NEAR(o[kObjectY], kStart + 5, 1e-3);
    // The heading is 90 - 3 = 87 at speed 8, so the bullet flies almost straight right, rising by
    // about 0.42 per update.
    EXPECT_NEAR(o[kShotVX], 8 * std::sin(87 * D2R), 1e-4);
    EXPECT_NEAR(o[kShotVY], -8 * std::cos(87 * D2R), 1e-4);
    EXPECT_EQ(o[kShotHeading], 87);
    EXPECT_EQ(o[kShotLife], 120);
    EXPECT_EQ(o[kShotDamage], 2) << "the standard weapon's bullet parameter";
    EXPECT_EQ(P()[kPlayerPose], 3) << "firing pose";
}

TEST_F(Player, TheTwinShotMakesTwoBulletsThatSpreadApart) {
    P()[kPlayerWeapon] = 5;
    // The weapon's fields are filled in by hand in place of a pickup: interval, shots and bullet
    // parameter.
    P()[kPlayerWeaponInterval] = 2;
    P()[kPlayerShotsLeft] = P()[kPlayerShotCount] = 90;
    P()[kPlayerBulletParam] = 5;
    host->PressKey(kZ);
    Run(1);
    host->ReleaseKey(kZ);
    ASSERT_EQ(Shots(), 2);
    const ObjectRecord a = ObjectTable(app->world.objects).At(0);
    const ObjectRecord b = ObjectTable(app->world.objects).At(1);
    EXPECT_EQ(a[kObjectKind], 5);
    EXPECT_EQ(b[kObjectKind], 5);
    // Facing 0, the two bullets fly at 6 and -4 degrees, ten degrees apart. Both store the heading
    // -3 all the same, so the heading does not give the direction of flight for this weapon.
    EXPECT_NEAR(a[kShotVX], 8 * std::sin(6 * D2R), 1e-4);
    EXPECT_NEAR(b[kShotVX], 8 * std::sin(-4 * D2R), 1e-4);
    EXPECT_EQ(a[kShotHeading], -3);
    EXPECT_EQ(b[kShotHeading], -3);
    EXPECT_EQ(a[kShotDamage], 5);
    EXPECT_EQ(P()[kPlayerCooldown], 2) << "the pickup's interval";
}

TEST_F(Player, APickupOfSixteenShotsGivesSeventeenThenTheStandardWeaponReturns) {
    // Weapon pickup 1 of the arena's table.
    P()[kPlayerWeapon] = 2;
    P()[kPlayerWeaponInterval] = 18;
    P()[kPlayerShotsLeft] = P()[kPlayerShotCount] = 16;
    P()[kPlayerBulletParam] = 8;
    host->PressKey(kZ);
    std::vector<float> kinds;
    // With 18 updates between shots the eighteenth falls on update 17 * 18 = 306, inside the limit
    // of 324. The limit only ends the loop if firing stops early.
    for (int u = 0; u < 18 * 18 && Shots() < 18; ++u) {
        const int before = Shots();
        Run(1);
        // Shots fill the table from index 0 and none is removed here, so the count before the
        // update is the index of the new shot.
        if (Shots() > before) kinds.push_back(ObjectTable(app->world.objects).At(before)[kObjectKind]);
    }
    host->ReleaseKey(kZ);
    ASSERT_EQ(kinds.size(), 18u);
    // Seventeen shots of kind 2 come out of a count of 16. The eighteenth is already the standard
    // kind 1, and the bullet parameter is back at 2 with it.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 2.0f), 17);
    EXPECT_EQ(kinds.back(), 1);
    EXPECT_EQ(P()[kPlayerBulletParam], 2);
}

TEST_F(Player, WithTheObjectTableFullFiringStillSpendsCooldownSoundAndPose) {
    // Each of the 251 places is taken by kind 101, which Shots() does not count. A result of 0
    // therefore means that no bullet replaced one of them.
    for (int i = 0; i <= 250; ++i) ObjectTable(app->world.objects).At(i)[kObjectKind] = 101;
    const int mark = app->audio.sfxChannelCursor;
    host->PressKey(kZ);
    Run(1);
    host->ReleaseKey(kZ);
    EXPECT_EQ(Shots(), 0);
    EXPECT_EQ(P()[kPlayerCooldown], 8);
    EXPECT_EQ(P()[kPlayerPose], 3);
    EXPECT_EQ(SoundsSince(mark), std::vector<int>{21});
}

TEST_F(Player, TheFiringPoseShowsOnTheNextUpdateOnly) {
    // The glow is drawn from the same slot as the body. With no protection left it is absent, and
    // slot 1 gives exactly one frame per update.
    P()[kPlayerSafe] = 0;
    host->PressKey(kZ);
    // This update fires and leaves pose 3 behind. The loop then records the three updates after
    // it, of which only the first draws frame 4.
    Run(1);
    host->ReleaseKey(kZ);
    std::vector<int> frames;
    for (int u = 0; u < 3; ++u) {
        app->draw.drawListLength = 0;
        Run(1);
        const std::vector<int> body = FramesOfSlot(1);
        ASSERT_EQ(body.size(), 1u);
        frames.push_back(body[0]);
    }
    EXPECT_EQ(frames, (std::vector<int>{4, 0, 0}));
}

TEST_F(Player, TheShadowGlowAndBodyAreDrawnWhilePlaying) {
    // The update counts 61 down to 60 before drawing. The glow alpha would be 60 / 30 = 2 and is
    // capped at 0.45; 30 mod 8 is 6, which gives frame 14.
    P()[kPlayerSafe] = 61;
    Run(1);
    ASSERT_EQ(Entries(), 3);
    // Shadow at size 1.1 and alpha 0.75; glow at alpha min(60 / 30, 0.45) with frame 8 + 30 mod 8; body.
    EXPECT_EQ(Entry(0)[kEntryKind], 11);
    EXPECT_FLOAT_EQ(Entry(0)[kEntrySizeX], 1.1f);
    EXPECT_FLOAT_EQ(Entry(0)[kEntryAlpha], 0.75f);
    EXPECT_EQ(Entry(1)[kEntryKind], 1);
    EXPECT_EQ(Entry(1)[kEntryFrame], 14);
    EXPECT_FLOAT_EQ(Entry(1)[kEntryAlpha], 0.45f);
    EXPECT_EQ(Entry(2)[kEntryKind], 1);
    EXPECT_EQ(Entry(2)[kEntryFrame], 0);
    EXPECT_FLOAT_EQ(Entry(2)[kEntryAlpha], 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Entry(i)[kEntryX], 320);
        EXPECT_FLOAT_EQ(Entry(i)[kEntryY], 240);
    }
}

TEST_F(Player, DyingThrowsParticlesOnTenUpdatesAndEndsTheGameAtSixtyOne) {
    // A positive life counts the dying sequence upwards, one per update, so the first Run already
    // makes it 2. The movement set on the next line must have no effect.
    P()[kPlayerLife] = 1;
    app->play.moveX = 1;
    std::vector<int> burstAt;
    int endedAt = -1;
    for (int u = 0; u < 70; ++u) {
        const int before = LiveParticles();
        app->draw.drawListLength = 0;
        Run(1);
        EXPECT_EQ(Entries(), 0) << "a dying player is not drawn";
        if (LiveParticles() > before) {
            EXPECT_EQ(LiveParticles() - before, 16);
            burstAt.push_back(static_cast<int>(P()[kPlayerLife]));
        }
        // Keeps the first life value at which the game was over; the loop goes on past it to 70
        // updates to catch any late particles.
        if (endedAt < 0 && app->flow.gameEnded == 1) endedAt = static_cast<int>(P()[kPlayerLife]);
    }
    EXPECT_EQ(burstAt, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(endedAt, 61);
    EXPECT_FLOAT_EQ(P()[kPlayerX], kStart) << "no movement while dying";
    EXPECT_NE(app->flow.gameOutcome, 2);
}

TEST_F(Player, LeavingEndsTheGameAtOnceAndPlaysTheLeavingSoundOnce) {
    // A negative life counts the leaving sequence downwards: eleven updates take it from -1 to
    // -12. Each throws 5 particles, 55 in all.
    P()[kPlayerLife] = -1;
    const int mark = app->audio.sfxChannelCursor;
    Run(1);
    EXPECT_EQ(app->flow.gameEnded, 1);
    EXPECT_EQ(app->flow.gameOutcome, 2);
    // The game is over from the first update, but the sound comes later, within the ten that
    // follow, and is heard once.
    EXPECT_EQ(SoundsSince(mark), std::vector<int>{});
    EXPECT_EQ(LiveParticles(), 5);
    Run(10);
    EXPECT_EQ(SoundsSince(mark), std::vector<int>{40});
    EXPECT_EQ(LiveParticles(), 55);
    EXPECT_EQ(P()[kPlayerLife], -12);
}

}  // namespace
