// Asset loading: the stepwise loader, the resolution choice, image slots, the full-screen switch, and
// the start and end of a game (new station, score table).
#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

#include "app/App.h"
#include "game/AssetTable.h"
#include "game/MyApp.h"
#include "graphics/Graphics.h"
#include "host/BBGame.h"
#include "host/Data.h"

namespace {

// Picks the image resolution that suits the device: "-hd" above 630 pixels, "-hd2" above 1230.
void ChooseResolution(c_MyApp& app) {
    app.assets.hdFactor = 1;
    app.assets.imageScale = 1;
    if (bb_app_DeviceWidth() > 630 || bb_app_DeviceHeight() > 630) {
        app.assets.hdFactor = 2;
        app.assets.imageScale = 0.5f;
    }
    if (bb_app_DeviceWidth() > 1230 || bb_app_DeviceHeight() > 1230) {
        app.assets.hdFactor = 4;
        app.assets.imageScale = 0.25f;
    }
    if (bb_Orvantide_UseHDImages == 0) {
        app.assets.hdFactor = 1;
        app.assets.imageScale = 1;
    }
}

String ImageFile(const c_MyApp& app, const String& name) {
    return name + ImageSuffix(app.assets.hdFactor) + ".png";
}

// Pictures the loader loads that no screen draws. They get their slots, sizes and frames like the others,
// but only their files' headers are read: a first draw would decode them. At "-hd2" that is 17 MB less held
// for the whole run, and 18 MB less decoded while the loader runs.
constexpr int kUndrawnSlots[] = {Slot::kDpad, Slot::kLight, Slot::kMenu};

bool Undrawn(int slot) {
    return std::find(std::begin(kUndrawnSlots), std::end(kUndrawnSlots), slot) != std::end(kUndrawnSlots);
}

void LoadSlot(c_MyApp& app, int slot) {
    const SlotImage* image = SlotImageFor(slot);
    if (!image) return;
    app.LoadImageSlot(slot, String(image->name), image->frameWidth, image->frameHeight, image->frameCount, 1,
                      !Undrawn(slot));
}

// The text layout's glyph cell, whatever the resolution of the font's picture.
constexpr int kGlyphLayoutWidth = 7, kGlyphLayoutHeight = 10;

void LoadFont(c_MyApp& app) {
    app.p_LoadFont(Slot::kFont, String(SlotImageFor(Slot::kFont)->name), kGlyphLayoutWidth,
                   kGlyphLayoutHeight);
}

// Puts an image into a slot, dropping the one it held.
void SetSlot(c_MyApp& app, int slot, c_Image* image) {
    if (app.assets.images[slot] != image) delete app.assets.images[slot];
    app.assets.images[slot] = image;
}

// The loader's work, one step per update while the loading screen shows: up to three jobs a step, run in
// the order written. The step number is the row number plus one; past the last row the loader is done.
enum class Load { kNone, kImage, kFont, kSound, kReserve, kLogoTune };
struct LoadJob {
    Load what = Load::kNone;
    int number = 0;  // image slot or sound number
};
struct LoaderStep {
    LoadJob jobs[3];
};
constexpr LoadJob Image(int slot) {
    return {Load::kImage, slot};
}
constexpr LoadJob Sound(int n) {
    return {Load::kSound, n};
}
constexpr LoadJob kFont{Load::kFont, Slot::kFont};
constexpr LoadJob kReserve{Load::kReserve, Slot::kReserved};
constexpr LoadJob kLogoTune{Load::kLogoTune, 0};

constexpr LoaderStep kLoaderTable[] = {
    {{Image(Slot::kIcons), Sound(Sfx::kSpare96), kReserve}},                               // 1
    {{Image(Slot::kButtons), Sound(Sfx::kAlienHitFirst)}},                                 // 2
    {{Image(Slot::kDpad), Sound(Sfx::kConfirm)}},                                          // 3
    {{Image(Slot::kMakerLogo), kLogoTune}},                                                // 4
    {{kFont, Sound(Sfx::kTick)}},                                                          // 5
    {{Image(Slot::kMenu), Image(Slot::kLogo), Sound(Sfx::kSpare95)}},                      // 6
    {{Image(Slot::kBadges), Image(Slot::kParts)}},                                         // 7
    {{Image(Slot::kCircle), Image(Slot::kLight)}},                                         // 8
    {{Image(Slot::kTile), Sound(Sfx::kAlienHitFirst)}},                                    // 9
    {{Image(Slot::kWalls), Sound(Sfx::kAlienHitFirst + 1)}},                               // 10
    {{Image(Slot::kPlayer), Sound(Sfx::kAlienHitFirst + 2), Image(Slot::kPlayerShadow)}},  // 11
    {{Image(Slot::kAliens), Sound(Sfx::kAlienHitFirst + 3)}},                              // 12
    {{Image(Slot::kDoors), Sound(Sfx::kAlienHitFirst + 4)}},                               // 13
    {{Image(Slot::kGfx), Sound(Sfx::kAlienHitLast)}},                                      // 14
    {{Image(Slot::kDebris), Sound(Sfx::kDoorOpens)}},                                      // 15
    {{Image(Slot::kBlood), Sound(Sfx::kDoorCloses)}},                                      // 16
    {{Image(Slot::kCrates), Sound(Sfx::kSpare9)}},                                         // 17
    {{Sound(Sfx::kPickupFirst), Sound(Sfx::kShieldLost), Image(Slot::kSwirl)}},            // 18
    {{Sound(Sfx::kPickupLast), Sound(Sfx::kShotBase + 1)}},                                // 19
    {{Sound(Sfx::kSpawnerWakes), Sound(Sfx::kShotBase + 2)}},                              // 20
    {{Sound(Sfx::kAlienCryFirst), Sound(Sfx::kShotBase + 3)}},                             // 21
    {{Sound(Sfx::kAlienCryFirst + 1), Sound(Sfx::kShotBase + 4)}},                         // 22
    {{Sound(Sfx::kAlienCryFirst + 2), Sound(Sfx::kShotBase + 5)}},                         // 23
    {{Sound(Sfx::kAlienCryFirst + 3), Sound(Sfx::kShotBase + 6)}},                         // 24
    {{Sound(Sfx::kAlienCryLast), Sound(Sfx::kShotBase + 7)}},                              // 25
    {{Sound(Sfx::kCratesPlaced), Sound(Sfx::kSpare28)}},                                   // 26
    {{Sound(Sfx::kPlayerDies), Sound(Sfx::kSpare29)}},                                     // 27
    {{Sound(Sfx::kStart), Sound(Sfx::kSpare41)}},                                          // 28
    {{Sound(Sfx::kCrateHitFirst), Sound(Sfx::kCrateHitFirst + 1)}},                        // 29
    {{Sound(Sfx::kCrateHitFirst + 2), Sound(Sfx::kCrateHitLast)}},                         // 30
    {{Sound(Sfx::kCrateBreaks)}},                                                          // 31
};
constexpr int kLoaderSteps = static_cast<int>(sizeof kLoaderTable / sizeof kLoaderTable[0]);

void RunLoadJob(c_MyApp& app, const LoadJob& job) {
    switch (job.what) {
        case Load::kNone:
            break;
        case Load::kImage:
            LoadSlot(app, job.number);
            break;
        case Load::kFont:
            LoadFont(app);
            break;
        case Load::kSound:
            app.p_LoadSFX(job.number);
            break;
        case Load::kReserve:
            app.p_ReserveImg(job.number, kReservedSize, kReservedSize);
            break;
        case Load::kLogoTune:
            // The logo jingle plays at the first load of a run only.
            if (app.flow.logoTunePlayed == 0) {
                app.p_PlayTune(String("Morse4"), 0);
                app.flow.logoTunePlayed = 1;
            }
            break;
    }
}

// Hands the host every picture file the loader's steps will load, in their order, to decode while the
// steps wait for their updates.
void DecodeLoaderImagesAhead(c_MyApp& app) {
    if (!bb_app__game) return;
    std::vector<String> paths;
    for (const LoaderStep& step : kLoaderTable) {
        for (const LoadJob& job : step.jobs) {
            if ((job.what != Load::kImage && job.what != Load::kFont) || Undrawn(job.number)) continue;
            if (const SlotImage* image = SlotImageFor(job.number))
                paths.push_back(bb_data_FixDataPath(ImageFile(app, String(image->name))));
        }
    }
    bb_app__game->DecodeImagesAhead(paths);
}

}  // namespace

int c_MyApp::p_LoadImg(int slot, const String& name, int frameWidth, int frameHeight, int frameCount,
                       int flags) {
    return LoadImageSlot(slot, name, frameWidth, frameHeight, frameCount, flags, true);
}

int c_MyApp::LoadImageSlot(int slot, const String& name, int frameWidth, int frameHeight, int frameCount,
                           int flags, bool decodeNow) {
    SetSlot(*this, slot, nullptr);
    const int w = frameWidth * assets.hdFactor, h = frameHeight * assets.hdFactor;
    const String file = ImageFile(*this, name);
    SetSlot(*this, slot,
            decodeNow ? bb_graphics_LoadImage2(file, w, h, frameCount, flags)
                      : bb_graphics_LoadImageUndecoded(file, w, h, frameCount, flags));
    assets.imageSizes[3 * slot] = w;
    assets.imageSizes[3 * slot + 1] = h;
    assets.imageSizes[3 * slot + 2] = frameCount;
    return 0;
}

int c_MyApp::p_LoadFont(int slot, const String& name, int glyphWidth, int glyphHeight) {
    SetSlot(*this, slot, nullptr);
    SetSlot(*this, slot,
            bb_graphics_LoadImage2(ImageFile(*this, name), kFontCell * assets.hdFactor,
                                   kFontCell * assets.hdFactor, kFontGlyphs, 1));
    // The text layout works in glyph cells, whatever the resolution of the picture.
    assets.imageSizes[3 * slot] = glyphWidth;
    assets.imageSizes[3 * slot + 1] = glyphHeight;
    assets.imageSizes[3 * slot + 2] = kFontGlyphs;
    draw.currentFont = slot;
    return 0;
}

int c_MyApp::p_ReserveImg(int slot, int width, int height) {
    SetSlot(*this, slot, nullptr);
    if (gxtkSurface* surface =
            bb_graphics_device ? bb_graphics_device->CreateSurface(width, height) : nullptr) {
        c_Image* image = new c_Image();
        image->p_Init(surface, 1, 1);
        SetSlot(*this, slot, image);
    }
    assets.imageSizes[3 * slot] = width;
    assets.imageSizes[3 * slot + 1] = height;
    assets.imageSizes[3 * slot + 2] = 1;
    return 0;
}

int c_MyApp::p_Loader() {
    ChooseResolution(*this);
    // The first step starts the decoding ahead, at start-up and after a window size change alike.
    if (assets.loadStep == 1) DecodeLoaderImagesAhead(*this);
    if (assets.loadStep >= 1 && assets.loadStep <= kLoaderSteps) {
        for (const LoadJob& job : kLoaderTable[assets.loadStep - 1].jobs) RunLoadJob(*this, job);
    } else {
        assets.loadStep = 0;
    }
    if (assets.loadStep > 0) assets.loadStep += 1;
    p_WaitStart(1);
    return 0;
}

int c_MyApp::p_Reload() {
    draw.clearRed = draw.clearGreen = draw.clearBlue = 0;
    draw.clearAlpha = 1;
    ChooseResolution(*this);
    // The logo and the font are ready before the first loading screen is drawn.
    LoadSlot(*this, Slot::kMakerLogo);
    LoadFont(*this);
    assets.loadStep = 1;
    return 0;
}

int c_MyApp::p_FullscreenFlip() {
    draw.fullscreen = 1 - draw.fullscreen;
    // Only a windowed host can switch; a headless one keeps just the flag.
    BBDisplayMode* desktop = bb_app__game->GetDesktopMode();
    if (!desktop) return 0;
    if (draw.fullscreen == 1) {
        bb_app__game->SetWindowInDesktopDepth(desktop->width, desktop->height, true);
    } else {
        bb_app__game->SetWindowInDesktopDepth(640, 480, false);
    }
    delete desktop;
    return 0;
}

int c_MyApp::p_LoadGame() {
    flow.mode = kModePlay;
    p_PlayTune(String("testmusic"), 1);
    // What the game start resets besides the station; none of it touches the objects or the grid, and the
    // station start reseeds the random numbers after the stars' draws.
    p_ResetStars(100);
    p_ResetParticles(250);
    for (int i = 0; i < 500; ++i) play.player[i] = 0;
    pause.paused = 0;
    play.score = 0;
    flow.gameOutcome = kOutcomeOver;
    play.cameraX = play.cameraTargetX = play.cameraY = play.cameraTargetY = 0;
    // p_GetLev writes the player's start after the record was cleared above.
    p_StartStation(flow.level);
    play.player[kPlayerShields] = 3;
    play.player[kPlayerSafe] = 160;
    play.player[kPlayerLife] = 0;
    return 0;
}

int c_MyApp::p_LoadMenu() {
    if (flow.level < 1 || flow.level > kStations) return 0;
    const auto station = StationScores(saved.scoreTable, flow.level);
    flow.scoreRank = -1;
    for (int r = 0; r <= 3; ++r) {
        if (station.Place(r) < play.score) {
            flow.scoreRank = r;
            break;
        }
    }
    if (flow.scoreRank >= 0) {
        for (int k = 3; k > flow.scoreRank; --k) station.Place(k) = station.Place(k - 1);
        station.Place(flow.scoreRank) = play.score;
    }
    if (flow.gameOutcome == kOutcomeComplete) {
        station.State() = kStationCompleted;
        menu.menuRow += 1;
        menu.menuScroll = -32.0f * static_cast<float>(menu.menuRow);
    } else {
        // The count only grows; a saved count at the top of the Int range stays there.
        if (station.Unfinished() < INT_MAX) station.Unfinished() += 1;
        if (station.Unfinished() > 2 && station.State() == kStationNew) station.State() = kStationUnlocked;
    }
    p_Save();
    return 0;
}

int c_MyApp::p_BankLoad() {
    return 0;
}
