// Asset loading: the stepwise loader, the resolution choice, image slots, the full-screen switch, and
// the start and end of a game (new station, score table).
#include <climits>

#include "game/MyApp.h"
#include "graphics/Graphics.h"

namespace {


// Picks the image resolution that suits the device: "-hd" above 630 pixels, "-hd2" above 1230.
void ChooseResolution(c_MyApp& app) {
    app.hdFactor = 1;
    app.imageScale = 1;
    if (bb_app_DeviceWidth() > 630 || bb_app_DeviceHeight() > 630) {
        app.hdFactor = 2;
        app.imageScale = 0.5f;
    }
    if (bb_app_DeviceWidth() > 1230 || bb_app_DeviceHeight() > 1230) {
        app.hdFactor = 4;
        app.imageScale = 0.25f;
    }
    if (bb_Orvantide_UseHDImages == 0) {
        app.hdFactor = 1;
        app.imageScale = 1;
    }
}

String ImageFile(const c_MyApp& app, const String& name) {
    const char* suffix = app.hdFactor == 4 ? "-hd2" : app.hdFactor == 2 ? "-hd" : "";
    return name + suffix + ".png";
}

// One picture of the slot table: base name, frame size at the base resolution and frame count.
struct SlotImage {
    int slot;
    const char* name;
    int frameWidth, frameHeight, frameCount;
};

constexpr SlotImage kImages[] = {
    {1, "plr", 32, 32, 64},
    {2, "aliens", 32, 32, 64},
    {3, "gfx", 32, 32, 64},
    {4, "crates", 16, 16, 64},
    {5, "tile", 64, 64, 16},
    {6, "walls", 16, 16, 64},
    {7, "doors", 16, 16, 64},
    {9, "debris", 4, 4, 256},
    {11, "plr_shadow", 32, 32, 64},
    {12, "swirl", 32, 32, 64},
    {15, "blood", 8, 8, 16},
    {80, "BadgesA", 64, 64, 64},
    {85, "common/circle", 256, 256, 4},
    {86, "common/light", 32, 32, 4},
    {93, "common/ZUVOLogo", 256, 256, 1},
    {94, "common/dpad", 32, 32, 16},
    {95, "common/Buttons", 64, 64, 16},
    {96, "parts", 8, 8, 256},
    {97, "common/icons", 32, 32, 16},
    {98, "logo", 256, 128, 1},
    {99, "menu", 256, 256, 4},
};

void LoadSlot(c_MyApp& app, int slot) {
    for (const SlotImage& image : kImages) {
        if (image.slot == slot) {
            app.p_LoadImg(slot, String(image.name), image.frameWidth, image.frameHeight, image.frameCount, 1);
            return;
        }
    }
}

void LoadFont(c_MyApp& app) {
    app.p_LoadFont(90, String("fonts/shadow_editundo"), 7, 10);
}

// Puts an image into a slot, dropping the one it held.
void SetSlot(c_MyApp& app, int slot, c_Image* image) {
    if (app.images[slot] != image) delete app.images[slot];
    app.images[slot] = image;
}

}  // namespace

int c_MyApp::p_LoadImg(int slot, const String& name, int frameWidth, int frameHeight, int frameCount,
                       int flags) {
    SetSlot(*this, slot, nullptr);
    const int w = frameWidth * hdFactor, h = frameHeight * hdFactor;
    SetSlot(*this, slot, bb_graphics_LoadImage2(ImageFile(*this, name), w, h, frameCount, flags));
    imageSizes[3 * slot] = w;
    imageSizes[3 * slot + 1] = h;
    imageSizes[3 * slot + 2] = frameCount;
    return 0;
}

int c_MyApp::p_LoadFont(int slot, const String& name, int glyphWidth, int glyphHeight) {
    SetSlot(*this, slot, nullptr);
    SetSlot(*this, slot,
            bb_graphics_LoadImage2(ImageFile(*this, name), 16 * hdFactor, 16 * hdFactor, 128, 1));
    // The text layout works in glyph cells, whatever the resolution of the picture.
    imageSizes[3 * slot] = glyphWidth;
    imageSizes[3 * slot + 1] = glyphHeight;
    imageSizes[3 * slot + 2] = 128;
    currentFont = slot;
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
    imageSizes[3 * slot] = width;
    imageSizes[3 * slot + 1] = height;
    imageSizes[3 * slot + 2] = 1;
    return 0;
}

int c_MyApp::p_Loader() {
    ChooseResolution(*this);
    const int step = loadStep;
    switch (step) {
        case 1:
            LoadSlot(*this, 97);
            p_LoadSFX(96);
            p_ReserveImg(81, 2048, 2048);
            break;
        case 2:
            LoadSlot(*this, 95);
            p_LoadSFX(1);
            break;
        case 3:
            LoadSlot(*this, 94);
            p_LoadSFX(98);
            break;
        case 4:
            LoadSlot(*this, 93);
            // The logo jingle plays at the first load of a run only.
            if (logoTunePlayed == 0) {
                p_PlayTune(String("Morse4"), 0);
                logoTunePlayed = 1;
            }
            break;
        case 5:
            LoadFont(*this);
            p_LoadSFX(99);
            break;
        case 6:
            LoadSlot(*this, 99);
            LoadSlot(*this, 98);
            p_LoadSFX(95);
            break;
        case 7:
            LoadSlot(*this, 80);
            LoadSlot(*this, 96);
            break;
        case 8:
            LoadSlot(*this, 85);
            LoadSlot(*this, 86);
            break;
        case 9:
            LoadSlot(*this, 5);
            p_LoadSFX(1);
            break;
        case 10:
            LoadSlot(*this, 6);
            p_LoadSFX(2);
            break;
        case 11:
            LoadSlot(*this, 1);
            p_LoadSFX(3);
            LoadSlot(*this, 11);
            break;
        case 12:
            LoadSlot(*this, 2);
            p_LoadSFX(4);
            break;
        case 13:
            LoadSlot(*this, 7);
            p_LoadSFX(5);
            break;
        case 14:
            LoadSlot(*this, 3);
            p_LoadSFX(6);
            break;
        case 15:
            LoadSlot(*this, 9);
            p_LoadSFX(7);
            break;
        case 16:
            LoadSlot(*this, 15);
            p_LoadSFX(8);
            break;
        case 17:
            LoadSlot(*this, 4);
            p_LoadSFX(9);
            break;
        case 18:
            p_LoadSFX(10);
            p_LoadSFX(20);
            LoadSlot(*this, 12);
            break;
        case 28:
        case 29:
        case 30:
            p_LoadSFX(40 + 2 * (step - 28));
            p_LoadSFX(41 + 2 * (step - 28));
            break;
        case 31:
            p_LoadSFX(46);
            break;
        default:
            if (step >= 19 && step <= 27) {
                p_LoadSFX(step - 8);
                p_LoadSFX(step + 2);
            } else {
                loadStep = 0;
            }
            break;
    }
    if (loadStep > 0) loadStep += 1;
    p_WaitStart(1);
    return 0;
}

int c_MyApp::p_Reload() {
    clearRed = clearGreen = clearBlue = 0;
    clearAlpha = 1;
    ChooseResolution(*this);
    // The logo and the font are ready before the first loading screen is drawn.
    LoadSlot(*this, 93);
    LoadFont(*this);
    loadStep = 1;
    return 0;
}

int c_MyApp::p_FullscreenFlip() {
    fullscreen = 1 - fullscreen;
    // Only a windowed host can switch; a headless one keeps just the flag.
    BBDisplayMode* desktop = bb_app__game->GetDesktopMode();
    if (!desktop) return 0;
    if (fullscreen == 1) {
        bb_app__game->SetWindowInDesktopDepth(desktop->width, desktop->height, true);
    } else {
        bb_app__game->SetWindowInDesktopDepth(640, 480, false);
    }
    delete desktop;
    return 0;
}

int c_MyApp::p_LoadGame() {
    mode = 10;
    p_PlayTune(String("testmusic"), 1);
    for (int i = 0; i < 5100; ++i) objects[i] = 0;
    p_ResetGrid();
    p_ResetStars(100);
    p_ResetParticles(250);
    for (int i = 0; i < 500; ++i) player[i] = 0;
    paused = 0;
    score = 0;
    gameOutcome = 0;
    cameraX = cameraTargetX = cameraY = cameraTargetY = 0;
    p_GetLev(level);
    for (int i = 0; i < 10901; ++i) objects[i] = 0;
    player[7] = 3;
    player[18] = 160;
    player[19] = 0;
    return 0;
}

int c_MyApp::p_LoadMenu() {
    if (level < 1 || level > kStations) return 0;
    const int base = 4 * (level - 1);
    const int state = kProgressBase + 4 * (level - 1);
    scoreRank = -1;
    for (int r = 0; r <= 3; ++r) {
        if (scoreTable[base + r] < score) {
            scoreRank = r;
            break;
        }
    }
    if (scoreRank >= 0) {
        for (int i = base + 3; i > base + scoreRank; --i) scoreTable[i] = scoreTable[i - 1];
        scoreTable[base + scoreRank] = score;
    }
    if (gameOutcome == 2) {
        scoreTable[state] = 2;
        menuRow += 1;
        menuScroll = -32.0f * static_cast<float>(menuRow);
    } else {
        // The count only grows; a saved count at the top of the Int range stays there.
        if (scoreTable[state + 1] < INT_MAX) scoreTable[state + 1] += 1;
        if (scoreTable[state + 1] > 2 && scoreTable[state] == 0) scoreTable[state] = 1;
    }
    p_Save();
    return 0;
}

int c_MyApp::p_BankLoad() {
    return 0;
}
