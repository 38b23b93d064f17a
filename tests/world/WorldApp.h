// The one game object of the world tests, on a headless host, and small helpers over its grid.
#pragma once

#include <cstring>

#include "game/MyApp.h"
#include "host/headless/HeadlessGame.h"

// The headless host; its clock (timeMs) is what the game reads as milliseconds.
inline HeadlessGame& WorldHost() {
    static HeadlessGame* host = new HeadlessGame();
    return *host;
}

// The game object, created once as the program's start-up does (an application can exist only once).
inline c_MyApp& WorldApp() {
    static c_MyApp* app = [] {
        WorldHost();
        bbInit();
        return new c_MyApp();
    }();
    return *app;
}

// One step of the shared generator, as every draw makes it.
inline uint32_t LcgStep(uint32_t s) {
    return s * 1664525u + 1013904223u;
}

// Sets every cell of rows y0..y1 (all columns) to the given edge, wall, region and content.
inline void FillRows(c_MyApp& app, int y0, int y1, int edge, int wall, int region, int content) {
    for (int x = 0; x < c_Grid::kSize; ++x) {
        for (int y = y0; y <= y1; ++y) {
            GridCell& c = app.world.grid.At(x, y);
            c = GridCell{};
            app.world.grid.Counter(x, y) = 0;
            c.edge = static_cast<int8_t>(edge);
            c.wall = static_cast<int16_t>(wall);
            c.region = static_cast<int16_t>(region);
            c.content = static_cast<int16_t>(content);
        }
    }
}

// Builds station n as a freshly started game does: into a grid that is zero everywhere. (The game start
// clears only the first 500,000 cells, so layer 9 elsewhere keeps counters of an earlier station; nothing
// reads them.)
inline void FreshBuild(c_MyApp& app, int n) {
    app.world.grid.ClearRowOrderPrefix(c_Grid::kCells);
    app.p_BuildStationNow(n);
}
