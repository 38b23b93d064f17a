// A busy stretch of play on station 1 makes exactly the same random draws whatever the sound setting:
// the sounds' random numbers are drawn even when nothing is heard.
#include <vector>

#include "play/PlayWorld.h"

namespace play {
namespace {

struct Outcome {
    int seed;
    int score;
    std::vector<float> objects, particles, blood, player;
    std::vector<int> contents;
    size_t plays;
};

class Determinism : public PlayTest {
  protected:
    // Doors, crates breaking into pickups and spawners, a pickup taken, spawners, homing shots, hits,
    // kills and aliens reaching the player, for 240 updates.
    Outcome Run(int soundSetting) {
        world.Reset();
        app.saved.settings[Setting::kSoundMode] = soundSetting;
        world.PutPlayer(16 * 506, 16 * 507);  // beside the door into room 2
        app.play.player[kPlayerShields] = 3;
        world.LightFully(514, 514);
        world.Light(500, 510);                      // room 2 starts lighting up
        app.GridSet(514, 509, kLayerCounter, 0);    // the disk crate breaks at once
        app.GridSet(497, 505, kLayerContent, 220);  // becomes a kind-4 spawner
        app.GridSet(497, 505, kLayerCounter, 0);
        app.GridSet(497, 506, kLayerContent, 251);
        app.GridSet(498, 505, kLayerContent, 252);
        app.GridSet(498, 506, kLayerContent, 253);
        app.GridSet(506, 507, kLayerContent, 304);  // a pickup under the player
        app.p_PlantSeed(510, 512, 3, 2);
        for (int update = 1; update <= 240; ++update) {
            app.flow.frameCount += 1;
            app.draw.drawListLength = 0;
            app.play.player[kPlayerScreenX] = app.play.player[kPlayerX] - app.play.cameraX;
            app.play.player[kPlayerScreenY] = app.play.player[kPlayerY] - app.play.cameraY;
            if (app.play.player[kPlayerSafe] > 0) app.play.player[kPlayerSafe] -= 1;
            app.p_DrawArena();
            app.p_DoBlood();
            if (update % 6 == 0) {
                const int at = app.p_FreeObj(250);
                if (at >= 0) {
                    const ObjectRecord s = ObjectTable(app.world.objects).AtElement(at);
                    s[kObjectKind] = update % 12 == 0 ? kShotHoming : kShotWandering;
                    s[kObjectX] = app.play.player[kPlayerX];
                    s[kObjectY] = app.play.player[kPlayerY];
                    s[kShotVX] = 6;
                    s[kShotHeading] = 90;
                    s[kShotLife] = 120;
                    s[kShotDamage] = 2;
                }
            }
            app.p_DoObjects();
            app.p_DoParticles(1);
            app.world.spawnSoundLatch = 0;
        }
        Outcome o;
        o.seed = bb_random_Seed;
        o.score = app.play.score;
        o.objects.assign(app.world.objects.begin(), app.world.objects.begin() + 2510);
        o.particles.assign(app.effects.particles.begin(), app.effects.particles.begin() + 2510);
        o.blood.assign(app.effects.bloodSplats.begin(), app.effects.bloodSplats.begin() + 2510);
        o.player.assign(app.play.player.begin(), app.play.player.begin() + 30);
        for (int x = 480; x <= 530; ++x)
            for (int y = 495; y <= 530; ++y) o.contents.push_back(app.GridGet(x, y, kLayerContent));
        o.plays = audio.plays.size();
        return o;
    }
};

TEST_F(Determinism, SoundOffMakesTheSameDrawsAsSoundOn) {
    const Outcome on = Run(1);
    EXPECT_GT(on.plays, 20u);
    EXPECT_GT(on.score, 100) << "the stretch should see crates and kills";
    EXPECT_LT(on.player[kPlayerShields], 3) << "and aliens reaching the player";
    for (int setting : {0, 2, 3}) {
        SCOPED_TRACE(setting);
        const Outcome other = Run(setting);
        EXPECT_EQ(other.plays, setting == 2 ? on.plays : 0u);
        EXPECT_EQ(other.seed, on.seed);
        EXPECT_EQ(other.score, on.score);
        EXPECT_EQ(other.objects, on.objects);
        EXPECT_EQ(other.particles, on.particles);
        EXPECT_EQ(other.blood, on.blood);
        EXPECT_EQ(other.player, on.player);
        EXPECT_EQ(other.contents, on.contents);
    }
}

}  // namespace
}  // namespace play
