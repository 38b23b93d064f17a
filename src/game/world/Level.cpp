// Station parameters: theme, seed and room count of a station number, its block map, the player's start.
#include <algorithm>

#include "game/MyApp.h"
#include "game/Names.h"

void c_MyApp::p_GetLev(int n) {
    player[kPlayerBody] = 0;
    player[kPlayerAim] = 0;
    player[kPlayerWeapon] = 1;
    buildStep = 0;
    levelTheme = (n / 3) % 6 + 1;
    levelSeed = 3 * n;
    p_ResetRegionLight();
    p_SeedRnd(levelSeed);
    std::fill(blockMap.begin(), blockMap.begin() + 256 * 256, -1);
    corridorCount = 0;
    buildPass = 1;
    const float r = bb_random_Rnd() * 10.0f;
    if (n == 1) {
        roomCount = 3;  // the first station is a short introduction
    } else if (r < 1) {
        roomCount = 14;
    } else if (r < 4) {
        roomCount = 11;
    } else if (r < 7) {
        roomCount = 8;
    } else {
        roomCount = 5;
    }
    for (int i = 0; i < 3; ++i) bb_random_Rnd();  // three draws the sequence skips
    p_BlockMapPass();
    // The centre of cell 514, inside block (128, 128) where the first room is built.
    player[kPlayerX] = 8224;
    player[kPlayerY] = 8224;
    cameraX = cameraTargetX = 8224 - bb_Orvantide_jscrw * 0.5f;
    cameraY = cameraTargetY = 8224 - bb_Orvantide_jscrh * 0.5f;
}
