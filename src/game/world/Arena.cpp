// The arena: the star field behind the station, and the station drawn and run cell by cell around the
// player (lighting up, spawners, crate contents, pickups, crates and doors).
#include <algorithm>
#include <cmath>

#include "game/MyApp.h"
#include "game/Names.h"

namespace {

constexpr int kWindow = 26;            // cells visited on each side of the player's cell
constexpr int kLitDone = 30;           // a region's light-up counter stops here
constexpr int kLastSpawnRecord = 200;  // spawners fill object records 0..200 only
constexpr int kWhite = 9;

// The weapon values a pickup gives for pickups 1..6: weapon kind, fire interval, shot count (both the
// shots left and the bar's length), bullet parameter.
constexpr float kWeaponRows[6][4] = {
    {2, 18, 16, 8}, {3, 3, 75, 2}, {4, 6, 30, 4}, {5, 8, 20, 3}, {6, 2, 90, 5}, {7, 24, 16, 8},
};

// The cell of a world coordinate without the half-cell offset; far-off (or undefined) positions are pinned
// well outside the grid, which the window's clamping then handles.
int WindowCentre(float c) {
    const float f = c * 0.0625f;
    if (f >= 1.0e6f) return 1000000;
    if (!(f > -1.0e6f)) return -1000000;
    return static_cast<int>(f);
}

// Lit flag of a region; space and out-of-table regions are never lit.
int RegionLit(const c_MyApp& app, int region) {
    return region >= 0 && region <= 999 ? app.world.regionLit[static_cast<size_t>(region)] : 0;
}

// Light-up counter of a region; a region without one never flickers.
int LightUpCounter(const c_MyApp& app, int region) {
    return region >= 0 && region < Length(app.world.regionLightUp)
               ? app.world.regionLightUp[static_cast<size_t>(region)]
               : kLitDone;
}

// One cell in the window, with where it is on screen.
struct Cell {
    int x, y;
    float sx, sy;
    int lit;
};

// A waiting spawner: its swirl, and the alien it releases when its kind's rhythm says so.
void SpawnerStep(c_MyApp& app, const Cell& c) {
    const int ms = bb_app_Millisecs();
    int frame = (7 * c.y + c.x + ms / 64) % 64;
    if (frame < 0) frame += 64;
    app.draw.drawAlpha = 0.5f;
    app.p_DrawImg(Slot::kSwirl, c.sx, c.sy, static_cast<float>(frame));
    app.draw.drawAlpha = 1;
    app.draw.drawRotation = 0;

    GridCell& g = app.world.grid.At(c.x, c.y);
    int32_t& counter = app.world.grid.Counter(c.x, c.y);
    const int code = g.content;
    const int kind = SpawnerKindOf(code);
    const int variant = SpawnerVariantOf(code);
    bool fires = false;
    switch (kind) {
        case kSpawnerOnce:
        case kSpawnerRing:
            fires = true;
            break;
        case kSpawnerSlow:
            fires = app.flow.frameCount % 60 == 0;
            break;
        case kSpawnerSteady:
            fires = app.flow.frameCount % 20 == 0;
            break;
        case kSpawnerOpposed:
        case kSpawnerCrossed:
            fires = app.flow.frameCount % 10 == 0;
            break;
        default:
            break;
    }
    if (fires) {
        const int at = app.p_FreeObj(kLastSpawnRecord);
        if (at >= 0) {
            if (app.world.spawnSoundLatch == 0) {
                app.p_PlaySFX(Sfx::kSpawnerWakes, 1, 1, 0);
                app.world.spawnSoundLatch = 1;
            }
            const ObjectRecord o = ObjectTable(app.world.objects).AtElement(at);
            const float wx = static_cast<float>(16 * c.x), wy = static_cast<float>(16 * c.y);
            o[kObjectKind] = static_cast<float>(kAlienKindBase + variant);
            o[kObjectX] = o[kAlienTargetX] = wx;
            o[kObjectY] = o[kAlienTargetY] = wy;
            float facing = bb_random_Rnd() * 360;
            // Kinds 3..5 aim their aliens round the compass, a step further with every alien.
            const float spread = static_cast<float>(8 * (c.y + 2 * c.x));
            const float spawned = static_cast<float>(counter);
            if (kind == kSpawnerRing) facing = 45 * spawned + spread;
            if (kind == kSpawnerOpposed) facing = 180 * spawned + spread;
            if (kind == kSpawnerCrossed) facing = 180 * spawned + 90 + spread;
            o[kAlienFacing] = o[kAlienWant] = facing;
            o[kAlienFrame] = 0;
            o[kAlienHitPoints] = static_cast<float>(2 * variant + 2);
            o[kAlienSpawnerKind] = static_cast<float>(kind);
            counter += 1;
        }
    }
    // A generator spawner has one chance; the others run out after their eighth alien.
    if (kind == kSpawnerOnce ? counter > 0 : counter > kSpawnerCounterLast) g.content = kContentEmpty;
}

// What a broken crate left: a spawner waking up, or a pickup the player can walk over.
void CrateContentStep(c_MyApp& app, const Cell& c) {
    GridCell& g = app.world.grid.At(c.x, c.y);
    const int content = g.content;
    const int p = content - kCrateContentBase;
    if (content >= kContentSpawnerFirst && content < kContentThemeSpawnerFirst) {
        g.content = kContentEmpty;
        const int variant = app.p_Rand(1, static_cast<float>(app.world.levelTheme));
        app.p_PlantSeed(c.x, c.y, content - kContentSpawnerFirst, variant);
        return;
    }
    if (content >= kContentThemeSpawnerFirst && content <= kContentSpawnerLast) {
        g.content = kContentEmpty;
        app.p_PlantSeed(c.x, c.y, content - kContentThemeSpawnerFirst, app.world.levelTheme);
        return;
    }
    const float cx = c.sx + 8, cy = c.sy + 8;  // the crate's centre
    app.draw.drawRotation =
        static_cast<float>(bb_app_Millisecs()) * 0.25f + static_cast<float>(20 * (c.x + c.y));
    app.p_DrawImg(Slot::kGfx, cx, cy, static_cast<float>(p));
    app.draw.drawRotation = 0;
    const PlayerRecord player(app.play.player.data());
    if (!(std::fabs(player[kPlayerScreenX] - cx) < 20 && std::fabs(player[kPlayerScreenY] - cy) < 20)) return;
    g.content = kContentEmpty;
    if (content != kContentDisk) app.p_PlaySFX(app.p_Rand(Sfx::kPickupFirst, Sfx::kPickupLast), 1, 1, 0);
    if (content == kContentDisk) {
        // The disk: the player starts leaving the station in a green and cyan burst.
        player[kPlayerLife] = -1;
        for (int k = 0; k <= 15; ++k) {
            float s = bb_random_Rnd(), a = bb_random_Rnd();
            app.p_ThrowParticle(player[kPlayerX], player[kPlayerY], kParticleDebris, app.p_Rand(4, 5),
                                360 * a, s + 1);
            s = bb_random_Rnd();
            a = bb_random_Rnd();
            app.p_ThrowParticle(player[kPlayerX], player[kPlayerY], kParticleDebris, app.p_Rand(4, 5),
                                360 * a, 3.4f * s);
            s = bb_random_Rnd();
            app.p_ThrowParticle(player[kPlayerX], player[kPlayerY], kParticleDebris, app.p_Rand(4, 5),
                                22.5f * static_cast<float>(k), s + 2);
        }
    } else if (content >= kContentPickupFirst && content <= kContentPickupLast) {
        const float* row = kWeaponRows[p - 1];
        player[kPlayerWeapon] = row[0];
        player[kPlayerWeaponInterval] = row[1];
        player[kPlayerShotsLeft] = player[kPlayerShotCount] = row[2];
        player[kPlayerBulletParam] = row[3];
    }
}

// A crate: drawn (with the disk mark and, on the first station, its hints), broken once its hit points are
// gone.
void CrateStep(c_MyApp& app, const Cell& c) {
    GridCell& g = app.world.grid.At(c.x, c.y);
    const int code = g.content;
    if (code == kCrateDisk && app.flow.level == 1) {
        app.draw.drawSizeX = app.draw.drawSizeY = 1.5f;
        app.p_Text(c.sx + 8, c.sy - 24, String("Find the Disk Crate"));
        app.p_Text(c.sx + 8, c.sy + 40, String("Shoot the Disk Crate"));
        app.draw.drawSizeX = app.draw.drawSizeY = 1;
    }
    app.draw.drawRotation = static_cast<float>(90 * (c.x + c.y));
    app.draw.drawSizeX = app.draw.drawSizeY = 2;
    app.draw.drawAlpha = 1;
    app.p_DrawImg(Slot::kCrates, c.sx + 8, c.sy + 8, static_cast<float>((code - kCrateBase) % 8));
    app.draw.drawRotation = 30;
    app.draw.drawSizeX = app.draw.drawSizeY = 0.4f;
    if (code == kCrateDisk) app.p_DrawImg(Slot::kGfx, c.sx + 4, c.sy + 4, 0);
    app.draw.drawAlpha = 1;
    app.draw.drawSizeX = app.draw.drawSizeY = 1;
    app.draw.drawRotation = 0;
    if (app.world.grid.Counter(c.x, c.y) >= 1) return;

    g.content = CrateContentOf(code);
    app.play.score += 50;
    const float wx = static_cast<float>(16 * c.x), wy = static_cast<float>(16 * c.y);
    app.p_AddParticle(kParticleNumber, wx + 8, wy, 0, -0.25f, 50, 3, 0);
    // Types 7..15 and 28..31 are empty crates.
    if (IsEmptyCrateContent(g.content)) g.content = kContentEmpty;
    app.world.grid.Set(c.x + 1, c.y, kLayerContent, kContentEmpty);
    app.world.grid.Set(c.x, c.y + 1, kLayerContent, kContentEmpty);
    app.world.grid.Set(c.x + 1, c.y + 1, kLayerContent, kContentEmpty);
    for (int k = 0; k <= 15; ++k) {
        const float a = 22.5f * static_cast<float>(k);
        app.p_ThrowParticle(wx + 8, wy + 8, kParticleDebris, kWhite, a, bb_random_Rnd() + 1.5f);
        app.p_ThrowParticle(wx + 8, wy + 8, kParticleDebris, kWhite, a + 12.25f, 1.5f * bb_random_Rnd() + 2);
    }
    const float u = bb_random_Rnd();
    app.p_PlaySFX(Sfx::kCrateBreaks, 0.7f + 0.6f * u, 1, 0);
}

// A door half: opens a frame per update while the player is near, closes once the player is far, and
// when fully open with the player beside it lights the rooms around it.
void DoorStep(c_MyApp& app, const Cell& c) {
    GridCell& g = app.world.grid.At(c.x, c.y);
    const int code = g.wall;
    const float dx = std::fabs(app.play.player[kPlayerScreenX] - c.sx),
                dy = std::fabs(app.play.player[kPlayerScreenY] - c.sy);
    const bool near = dx < 64 && dy < 64;
    const bool far = !(dx < 160 && dy < 160);
    const int frame = DoorFrame(code);
    if (frame > kDoorOpen && near) {
        if (frame == kDoorClosed - 1) app.p_PlaySFX(Sfx::kDoorOpens, 1, 1, 0);
        g.wall = code - 1;
    }
    if (frame < kDoorClosed) {
        if (far) {
            if (frame == 2) app.p_PlaySFX(Sfx::kDoorCloses, 1, 1, 0);
            g.wall = g.wall + 1;
        }
        if (frame == kDoorOpen && near) {
            app.p_LightRoomb(g.region);
            app.p_LightRoomb(app.GridGet(c.x - 1, c.y, kLayerRegion));
            app.p_LightRoomb(app.GridGet(c.x + 1, c.y, kLayerRegion));
            app.p_LightRoomb(app.GridGet(c.x, c.y - 1, kLayerRegion));
            app.p_LightRoomb(app.GridGet(c.x, c.y + 1, kLayerRegion));
        }
    }
    app.p_DrawImg(Slot::kDoors, c.sx, c.sy, static_cast<float>(g.wall - kDoorBase));
}

// A star that left the screen comes back on the other side, at a new place along that edge (`along` is
// its y for the left and right edges, its x for the top and bottom), with a new depth and look.
void ReEnter(c_MyApp& app, const StarRecord star, StarEntry along, float span) {
    star[along] = (span + 16) * bb_random_Rnd() - 8;
    star[kStarDepth] = 0.2f + 0.6f * bb_random_Rnd();
    star[kStarFrame] = static_cast<float>(app.p_Rand(0, 255));
}

}  // namespace

void c_MyApp::p_ResetStars(int count) {
    p_SeedRnd(bb_app_Millisecs());
    if (count > 0 && count < 500) {
        effects.starCount = count;
    } else {
        count = effects.starCount;
    }
    const StarTable table(effects.stars);
    for (int i = 0; i <= count; ++i) {
        const StarRecord star = table.At(i);
        star[kStarFrame] = static_cast<float>(p_Rand(0, 255));
        star[kStarX] = (bb_Orvantide_jscrw + 16) * bb_random_Rnd() - 8;
        star[kStarY] = (bb_Orvantide_jscrh + 16) * bb_random_Rnd() - 8;
        star[kStarDepth] = 0.2f + 0.6f * bb_random_Rnd();
        star[kStarAngle] = 360 * bb_random_Rnd();
        star[kStarSpin] = bb_random_Rnd() - 0.5f;
    }
}

void c_MyApp::p_DoStars(float dx, float dy) {
    p_SeedRnd(bb_app_Millisecs());
    p_ResetDraw();
    const float os = bb_Orvantide_overscan;
    const float m = os + 16;
    const float spanX = bb_Orvantide_jscrw + 2 * os + 32, spanY = bb_Orvantide_jscrh + 2 * os + 32;
    const StarTable table(effects.stars);
    for (int i = 0; i <= std::min(effects.starCount, 499); ++i) {
        const StarRecord star = table.At(i);
        star[kStarX] += dx * star[kStarDepth];
        star[kStarY] += dy * star[kStarDepth];
        if (star[kStarX] < -m) {
            star[kStarX] += spanX;
            ReEnter(*this, star, kStarY, bb_Orvantide_jscrh);
        }
        if (star[kStarX] > bb_Orvantide_jscrw + m) {
            star[kStarX] -= spanX;
            ReEnter(*this, star, kStarY, bb_Orvantide_jscrh);
        }
        if (star[kStarY] < -m) {
            star[kStarY] += spanY;
            ReEnter(*this, star, kStarX, bb_Orvantide_jscrw);
        }
        if (star[kStarY] > bb_Orvantide_jscrh + m) {
            star[kStarY] -= spanY;
            ReEnter(*this, star, kStarX, bb_Orvantide_jscrw);
        }
        star[kStarAngle] += star[kStarSpin];
        draw.drawAlpha = star[kStarDepth];
        draw.drawRotation = -star[kStarAngle];
        p_DrawImg(Slot::kParts, star[kStarX], star[kStarY], star[kStarFrame]);
    }
    p_ResetDraw();
}

void c_MyApp::p_DrawArena() {
    for (int r = 0; r <= 999; ++r) {
        int& counter = world.regionLightUp[static_cast<size_t>(r)];
        if (world.regionLit[static_cast<size_t>(r)] == 1 && counter < kLitDone) counter += p_Rand(1, 2);
    }

    const int px = WindowCentre(play.player[kPlayerX]), py = WindowCentre(play.player[kPlayerY]);
    const int x0 = std::clamp(px - kWindow, 0, c_Grid::kSize - 1),
              x1 = std::clamp(px + kWindow, 0, c_Grid::kSize - 1);
    const int y0 = std::clamp(py - kWindow, 0, c_Grid::kSize - 1),
              y1 = std::clamp(py + kWindow, 0, c_Grid::kSize - 1);
    const auto cellAt = [this](int x, int y) {
        const int region = world.grid.At(x, y).region;
        return Cell{x, y, static_cast<float>(16 * x) - play.cameraX,
                    static_cast<float>(16 * y) - play.cameraY, region > -1 ? RegionLit(*this, region) : 0};
    };

    // Floor: one tile per 4 x 4 block, drawn from its light cell, slightly enlarged so that tiles overlap.
    draw.drawSizeX = draw.drawSizeY = 1.0666667f;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const GridCell& g = world.grid.At(x, y);
            const Cell c = cellAt(x, y);
            if (g.light > 0 && g.light < 32) {
                int style = g.light - 1;
                if (style < 1) style = 2;
                if (c.lit == 1) p_DrawImg(Slot::kTile, c.sx, c.sy, static_cast<float>(style));
                if (c.lit == 0) p_DrawImg(Slot::kTile, c.sx, c.sy, 0);
                // A room lighting up flickers: the dark tile shows through now and then.
                if (LightUpCounter(*this, g.region) < kLitDone && bb_random_Rnd() * 8 < 6) {
                    draw.drawAlpha = 0.2f + bb_random_Rnd() * 0.4f;
                    p_DrawImg(Slot::kTile, c.sx, c.sy, 0);
                    draw.drawAlpha = 1;
                }
            }
            if (g.region > -1 && IsSpawner(g.content) && c.lit == 1) SpawnerStep(*this, c);
        }
    }

    // Walls, crate contents, crates and doors.
    draw.drawSizeX = draw.drawSizeY = 1;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const GridCell& g = world.grid.At(x, y);
            const Cell c = cellAt(x, y);
            if (IsWallPiece(g.wall)) p_DrawImg(Slot::kWalls, c.sx, c.sy, static_cast<float>(g.wall));
            if (IsCrateContent(g.content) && c.lit == 1) CrateContentStep(*this, c);
            if (IsCrateAnchor(g.content) && c.lit == 1) CrateStep(*this, c);
            if (IsDoor(g.wall)) DoorStep(*this, c);
        }
    }
}
