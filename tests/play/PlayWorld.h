// Shared set-up of the play tests: one game object on the headless host with station 1 built, a sound
// device that records what the game plays, and helpers to read the draw list and replay random draws.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "audio/Audio.h"
#include "game/MyApp.h"
#include "game/Names.h"
#include "host/headless/HeadlessGame.h"

namespace play {

// The real OpenAL device (null backend under the tests) with its channel calls recorded instead of played,
// so a test can tell which sound number started and at what rate.
class RecordingAudio : public gxtkNullAudio {
  public:
    struct Play {
        int sound;
        float rate;
    };
    std::vector<Play> plays;
    std::vector<std::pair<gxtkSample*, int>> numbers;

    int PlaySample(gxtkSample* sample, int channel, int flags) override {
        int n = -1;
        for (const auto& entry : numbers)
            if (entry.first == sample) n = entry.second;
        plays.push_back({n, 1});
        return 0;
    }
    int SetRate(int channel, float rate) override {
        if (!plays.empty()) plays.back().rate = rate;
        return 0;
    }
    int StopChannel(int channel) override { return 0; }
    int SetVolume(int channel, float volume) override { return 0; }
    int SetPan(int channel, float pan) override { return 0; }

    int Count(int sound) const {
        int c = 0;
        for (const Play& p : plays) c += p.sound == sound ? 1 : 0;
        return c;
    }
};

// The one game object of the test program, with station 1 built once and kept as a snapshot.
struct World {
    HeadlessGame host;
    c_MyApp* app = nullptr;
    RecordingAudio* audio = nullptr;
    c_Grid::Snapshot gridSnapshot;
    Array<int> regionLitSnapshot;
    Array<int> regionLightUpSnapshot;
    int themeSnapshot = 1;

    World() {
        host.timeMs = 100000;
        bbInit();
        app = new c_MyApp();
        audio = new RecordingAudio();
        bb_audio_SetAudioDevice(audio);
        // Every effect slot holds a sound of its own, so that a play can be traced back to its number.
        for (int n = 1; n <= 99; ++n) {
            auto* sample = new gxtkSample();
            app->audio.sounds[n] = new c_Sound(sample);
            audio->numbers.push_back({sample, n});
        }
        app->p_BuildStationNow(1);
        app->world.grid.SaveTo(gridSnapshot);
        regionLitSnapshot = app->world.regionLit;
        regionLightUpSnapshot = app->world.regionLightUp;
        themeSnapshot = app->world.levelTheme;
    }

    // Back to the freshly built station 1, the player at the start, nothing flying, sound effects on.
    void Reset() {
        c_MyApp& a = *app;
        a.world.grid.RestoreFrom(gridSnapshot);
        a.world.regionLit = regionLitSnapshot;
        a.world.regionLightUp = regionLightUpSnapshot;
        a.world.levelTheme = themeSnapshot;
        a.flow.level = 1;
        std::fill(a.world.objects.begin(), a.world.objects.end(), 0.0f);
        std::fill(a.effects.particles.begin(), a.effects.particles.end(), 0.0f);
        std::fill(a.effects.bloodSplats.begin(), a.effects.bloodSplats.end(), 0.0f);
        std::fill(a.play.player.begin(), a.play.player.end(), 0.0f);
        a.effects.particleCount = 250;
        a.effects.starCount = 100;
        a.play.score = 0;
        a.flow.frameCount = 0;
        a.world.spawnSoundLatch = 0;
        a.saved.settings[Setting::kSoundMode] = Setting::kSoundAll;
        a.draw.drawListLength = 0;
        a.p_ResetDraw();
        // The text layout needs the font's glyph cell.
        a.draw.currentFont = 90;
        a.assets.imageSizes[270] = 7;
        a.assets.imageSizes[271] = 10;
        a.assets.imageSizes[272] = 128;
        PutPlayer(8224, 8224);
        audio->plays.clear();
        host.timeMs = 100000;
        bb_random_Seed = 12345;
    }

    // Puts the player at a world position with the camera centred on it, as play does once it settles.
    void PutPlayer(float x, float y) {
        c_MyApp& a = *app;
        a.play.cameraX = a.play.cameraTargetX = x - bb_Orvantide_jscrw * 0.5f;
        a.play.cameraY = a.play.cameraTargetY = y - bb_Orvantide_jscrh * 0.5f;
        a.play.player[kPlayerX] = x;
        a.play.player[kPlayerY] = y;
        a.play.player[kPlayerScreenX] = x - a.play.cameraX;
        a.play.player[kPlayerScreenY] = y - a.play.cameraY;
    }
    void PutPlayerAtCell(int cx, int cy) { PutPlayer(16.0f * cx, 16.0f * cy); }

    int Region(int x, int y) const { return app->GridGet(x, y, kLayerRegion); }
    void Light(int x, int y) { app->p_LightRoomb(Region(x, y)); }
    // Lit with the light-up finished, so no flicker draws happen in that region.
    void LightFully(int x, int y) {
        const int r = Region(x, y);
        app->world.regionLit[static_cast<size_t>(r)] = 1;
        app->world.regionLightUp[static_cast<size_t>(r)] = 30;
    }
};

World& TheWorld();

// One queued draw-list entry.
struct Entry {
    int slot;
    float x, y, rotation, sizeX, sizeY, frame, alpha, red, green, blue;
};

inline std::vector<Entry> Entries(const c_MyApp& app) {
    std::vector<Entry> out;
    const ConstDrawListView list(app.draw.drawList);
    for (int at = 0; at + kDrawEntrySize <= app.draw.drawListLength; at += kDrawEntrySize) {
        const ConstDrawListEntry e = list.AtElement(at);
        out.push_back({static_cast<int>(e[kEntryKind]), e[kEntryX], e[kEntryY], e[kEntryRotation],
                       e[kEntrySizeX], e[kEntrySizeY], e[kEntryFrame], e[kEntryAlpha], e[kEntryRed],
                       e[kEntryGreen], e[kEntryBlue]});
    }
    return out;
}

inline int CountImages(const c_MyApp& app, int slot, float frame = -1) {
    int c = 0;
    for (const Entry& e : Entries(app)) c += e.slot == slot && (frame < 0 || e.frame == frame) ? 1 : 0;
    return c;
}

// Records 0..last of an object or particle pool whose kind (element 0 of every record) is set.
inline int LiveRecords(const Array<float>& pool, int last) {
    int c = 0;
    for (int i = 0; i <= last; ++i) c += pool[static_cast<size_t>(10 * i)] != 0 ? 1 : 0;
    return c;
}

// Replays the shared random sequence from a saved state without disturbing the game's own state, using
// the game's own draw operations.
class Tape {
  public:
    explicit Tape(int seed) : seed_(seed) {}
    float U() {
        Swap();
        const float v = bb_random_Rnd();
        Swap();
        return v;
    }
    int Rand(float lo, float hi) {
        Swap();
        const int v = TheWorld().app->p_Rand(lo, hi);
        Swap();
        return v;
    }
    int Seed() const { return seed_; }

  private:
    void Swap() { std::swap(seed_, bb_random_Seed); }
    int seed_;
};

// Fixture: every test starts from the freshly built station 1.
class PlayTest : public ::testing::Test {
  protected:
    World& world = TheWorld();
    c_MyApp& app = *TheWorld().app;
    RecordingAudio& audio = *TheWorld().audio;
    void SetUp() override { world.Reset(); }
};

}  // namespace play
