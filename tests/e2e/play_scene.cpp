// A lit room of station 1 on the real host and the generated art: walls, an opening door, crates, a
// spawner, aliens, shots, blood and particles, rendered through OpenGL, saved as a PNG and judged by pixels.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "core/Error.h"
#include "game/MyApp.h"
#include "game/Names.h"
#include "graphics/Graphics.h"
#include "host/glfw/BBGlfwGame.h"

namespace {

std::string g_output = "play-scene.png";

// Station 1: the player stands in room 2 beside the door into room 1 (cells 504,505 and 504,506).
constexpr int kPlayerCellX = 501, kPlayerCellY = 508;
constexpr int kCaptureAfter = 24;  // play updates before the picture is taken

class SceneApp : public c_MyApp {
  public:
    int p_OnCreate() override {
        bb_app_SetUpdateRate(60);
        draw.lastDevWidth = bb_app__devWidth;
        draw.lastDevHeight = bb_app__devHeight;
        saved.settings[Setting::kSoundMode] = Setting::kSoundOff;  // silence
        p_Reload();
        return 0;
    }
    // A test run must not save anything, and keeps running if the window loses the focus.
    int p_OnSuspend() override { return 0; }
    int p_OnResume() override { return 0; }

    int p_OnUpdate() override {
        flow.frameCount += 1;
        if (assets.loadStep > 0) {
            p_Loader();
            return 0;
        }
        if (!built_) BuildScene();
        PlayStep();
        return 0;
    }

    int p_OnRender() override {
        c_MyApp::p_OnRender();
        // Several updates may run between two renders: the first render after the count is reached.
        if (updates_ >= kCaptureAfter) Capture();
        return 0;
    }

  private:
    bool built_ = false;
    int updates_ = 0;
    bool sawShots_ = false, sawParticles_ = false, sawAliens_ = false, sawSwirl_ = false;

    static float Cell(int c) { return 16.0f * static_cast<float>(c); }

    void Alien(int record, int variant, float x, float y, float facing) {
        const ObjectRecord a = ObjectTable(world.objects).At(record);
        a[kObjectKind] = static_cast<float>(kAlienKindBase + variant);
        a[kObjectX] = a[kAlienTargetX] = x;
        a[kObjectY] = a[kAlienTargetY] = y;
        a[kAlienFacing] = a[kAlienWant] = facing;
        a[kAlienHitPoints] = static_cast<float>(2 * variant + 2);
    }

    void BuildScene() {
        built_ = true;
        flow.level = 1;
        p_BuildStationNow(1);
        p_ResetStars(100);
        p_ResetParticles(250);
        const float px = Cell(kPlayerCellX), py = Cell(kPlayerCellY);
        play.player[kPlayerX] = px;
        play.player[kPlayerY] = py;
        play.player[kPlayerShields] = 3;
        play.player[kPlayerSafe] = 1e6f;  // the aliens may come close without consequences
        play.cameraX = play.cameraTargetX = px - bb_Orvantide_jscrw * 0.5f;
        play.cameraY = play.cameraTargetY = py - bb_Orvantide_jscrh * 0.5f;
        // Room 2 is lit and done lighting up; the open door will light room 1 behind it.
        const int room2 = GridGet(kPlayerCellX, kPlayerCellY, kLayerRegion);
        world.regionLit[static_cast<size_t>(room2)] = 1;
        world.regionLightUp[static_cast<size_t>(room2)] = 30;
        // A spawner that keeps its swirl (it fires once a second), and aliens of three sizes about. The
        // swirl is queued with the floor, so it sits in the last column of its block, where no later tile
        // of the floor pass covers it.
        p_PlantSeed(kPlayerCellX - 2, kPlayerCellY + 6, 1, 4);
        Alien(210, 2, px - 110, py + 40, 60);
        Alien(211, 5, px + 30, py + 120, 300);
        Alien(212, 3, px - 170, py - 60, 150);
        // A crate about to break (debris, its score number and a pickup), and blood where an alien was hit.
        GridSet(494, 507, kLayerCounter, 0);
        for (int k = 0; k < 8; ++k) p_ThrowBlood(px - 60, py + 70, 45.0f * k, 1.5f);
    }

    void PlayStep() {
        ++updates_;
        play.player[kPlayerScreenX] = play.player[kPlayerX] - play.cameraX;
        play.player[kPlayerScreenY] = play.player[kPlayerY] - play.cameraY;
        p_DoBG(0, 0, 40, -123);
        p_DoStars(-0.25f, 0);
        p_DrawArena();
        p_DoBlood();
        // The player fires a shot every few updates, alternating the standard and the homing shot.
        if (updates_ % 4 == 1) {
            const int at = p_FreeObj(250);
            if (at >= 0) {
                const ObjectRecord s = ObjectTable(world.objects).AtElement(at);
                const float heading = updates_ % 8 == 1 ? 250.0f : 200.0f;
                s[kObjectKind] = updates_ % 8 == 1 ? 1.0f : 7.0f;
                s[kObjectX] = play.player[kPlayerX];
                s[kObjectY] = play.player[kPlayerY];
                s[kShotVX] = 8 * std::sin(heading * D2R);
                s[kShotVY] = -8 * std::cos(heading * D2R);
                s[kShotHeading] = heading;
                s[kShotLife] = 120;
                s[kShotDamage] = 2;
            }
        }
        // A welding spark fountain by the door keeps particles in the air.
        for (int k = 0; k < 3; ++k)
            p_ThrowParticle(Cell(503), Cell(510), kParticleDebris, 2 + (updates_ + k) % 4, kNoValue,
                            kNoValue);
        const int listBefore = draw.drawListLength;
        p_DoObjects();
        const DrawListView list(draw.drawList);
        for (int at = listBefore; at + kDrawEntrySize <= draw.drawListLength; at += kDrawEntrySize) {
            sawShots_ |= list.AtElement(at)[kEntryKind] == 3;
            sawAliens_ |= list.AtElement(at)[kEntryKind] == 2;
        }
        p_DoParticles(1);
        world.spawnSoundLatch = 0;
        for (int at = 0; at + kDrawEntrySize <= draw.drawListLength; at += kDrawEntrySize) {
            sawParticles_ |= list.AtElement(at)[kEntryKind] == 9;
            sawSwirl_ |= list.AtElement(at)[kEntryKind] == 12;
        }
    }

    // The picture as it is on the screen now, written as a PNG, then judged.
    void Capture() {
        const int w = bb_app__devWidth, h = bb_app__devHeight;
        Array<int> pixels(static_cast<size_t>(w) * h, 0);
        bb_graphics_device->ReadPixels(pixels, 0, 0, w, h, 0, w);
        std::string rgb(static_cast<size_t>(w) * h * 3, '\0');
        for (size_t i = 0; i < pixels.size(); ++i) {
            const unsigned p = static_cast<unsigned>(pixels[i]);
            rgb[3 * i] = static_cast<char>((p >> 16) & 255);
            rgb[3 * i + 1] = static_cast<char>((p >> 8) & 255);
            rgb[3 * i + 2] = static_cast<char>(p & 255);
        }
        if (!stbi_write_png(g_output.c_str(), w, h, 3, rgb.data(), w * 3))
            bbError(String("play scene: cannot write ") + String::FromUtf8(g_output));
        bbPrint(String("play scene: wrote ") + String::FromUtf8(g_output));

        const auto luma = [&](int x0, int y0, int x1, int y1) {
            double sum = 0;
            int n = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const unsigned p = static_cast<unsigned>(pixels[static_cast<size_t>(y) * w + x]);
                    sum += 0.3 * ((p >> 16) & 255) + 0.59 * ((p >> 8) & 255) + 0.11 * (p & 255);
                    ++n;
                }
            }
            return sum / n;
        };
        std::set<unsigned> colours;
        for (int p : pixels) colours.insert(static_cast<unsigned>(p) & 0xffffffu);

        std::string failures;
        const auto check = [&](bool ok, const char* what) {
            if (!ok) failures += std::string(" ") + what + ";";
        };
        check(colours.size() > 500, "the picture has hardly any colours");
        // Space above the station (rows above 500) against the lit floor of room 2 around the player.
        const double space = luma(0, 0, w, 50), room = luma(60, 200, 360, 440);
        check(room > space + 20, "the lit room is not brighter than space");
        // The door (at 384, 176 and 384, 192) has opened: room 1 behind it is lit now.
        check(GridGet(504, 505, kLayerWall) == 116, "the door did not open");
        check(world.regionLit[static_cast<size_t>(GridGet(506, 506, kLayerRegion))] == 1,
              "room 1 did not light up");
        check(sawShots_ && sawAliens_ && sawParticles_ && sawSwirl_, "something of the scene was not drawn");
        check(assets.images[6] && assets.images[2] && assets.images[5], "the station's art did not load");
        bbPrint(String("play scene: colours ") + String(static_cast<int>(colours.size())) + " room " +
                String(static_cast<int>(room)) + " space " + String(static_cast<int>(space)));
        if (!failures.empty()) bbError(String("play scene:") + String::FromUtf8(failures));
        bb_app_EndApp();
    }
};

}  // namespace

int bb_std_main(int argc, char** argv) {
    if (argc > 1) g_output = argv[1];
    bbInit();
    new SceneApp();
    return 0;
}

int main(int argc, char** argv) {
    BBTarvekGame::Main(argc, argv);
    return 0;
}
