// Station parameters: theme, seed and room count of a station number, its block map, the player's start.
#include <algorithm>

#include "game/MyApp.h"
#include "game/Names.h"

void c_MyApp::p_GetLev(int n) {
    play.player[kPlayerBody] = 0;
    play.player[kPlayerAim] = 0;
    play.player[kPlayerWeapon] = 1;
    world.buildStep = 0;
    world.levelTheme = (n / 3) % 6 + 1;
    world.levelSeed = 3 * n;
    p_ResetRegionLight();
    p_SeedRnd(world.levelSeed);
    std::fill(world.blockMap.begin(), world.blockMap.begin() + 256 * 256, -1);
    world.corridorCount = 0;
    world.buildPass = 1;
    const float r = bb_random_Rnd() * 10.0f;
    if (n == 1) {
        world.roomCount = 3;  // the first station is a short introduction
    } else if (r < 1) {
        world.roomCount = 14;
    } else if (r < 4) {
        world.roomCount = 11;
    } else if (r < 7) {
        world.roomCount = 8;
    } else {
        world.roomCount = 5;
    }
    for (int i = 0; i < 3; ++i) bb_random_Rnd();  // three draws the sequence skips
    p_BlockMapPass();
    // The centre of cell 514, inside block (128, 128) where the first room is built.
    play.player[kPlayerX] = 8224;
    play.player[kPlayerY] = 8224;
    play.cameraX = play.cameraTargetX = 8224 - bb_Orvantide_jscrw * 0.5f;
    play.cameraY = play.cameraTargetY = 8224 - bb_Orvantide_jscrh * 0.5f;
}
