// The game started into its menu on the headless host, with helpers to play a station through the mode
// machine or to run the player on a small hand-made floor of open cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "frontend/MenuFixture.h"
#include "game/Names.h"
#include "game/world/Grid.h"

namespace flowkeys {
constexpr int kSpace = 32, kZ = 90, kX = 88, kC = 67, kV = 86;
}

class FlowTest : public MenuTest {
  protected:
    // The game at its menu with every sound effect but no pictures: the image slots stay empty while their
    // frame sizes, which the hit tests and the text layout use, are set all the same.
    void StartWithSounds(int width = 640, int height = 480) {
        for (int n = 1; n <= 99; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "sfx/%03d.wav", n);
            WriteWav(name);
        }
        Start(width, height);
        FinishLoading();
        app->menu.menuIntro = 0;
        host->MoveMouse(-50, -50);
        Step();
    }

    // The menu starts station n through the mode machine; the station's 36 building updates run, so the
    // game plays from the next update on.
    void StartStation(int n) {
        StartMenu();
        app->menu.menuRow = n - 1;
        app->flow.level = n;
        app->flow.mode = kModeLoadGame;
        int updates = 0;
        while ((app->flow.mode != kModePlay || app->world.buildPass <= 6) && updates < 100) {
            Step();
            ++updates;
        }
        ASSERT_EQ(app->flow.mode, kModePlay);
        ASSERT_GT(app->world.buildPass, 6);
    }

    // A floor of open cells (no wall, region 0) from (x0, y0) to (x1, y1) with the player standing on
    // cell (px, py) and the camera centred on it. Everything else of the grid is solid (code 0).
    void OpenFloor(int x0, int y0, int x1, int y1, int px, int py) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) {
                app->GridSet(x, y, kLayerWall, -1);
                app->GridSet(x, y, kLayerRegion, 0);
            }
        PutPlayer(16.0f * static_cast<float>(px), 16.0f * static_cast<float>(py));
    }
    void PutPlayer(float x, float y) {
        app->play.player[kPlayerX] = x;
        app->play.player[kPlayerY] = y;
        app->play.cameraX = app->play.cameraTargetX = x - bb_Orvantide_jscrw * 0.5f;
        app->play.cameraY = app->play.cameraTargetY = y - bb_Orvantide_jscrh * 0.5f;
    }

    // The number of unit draws of the shared generator that lead from one state to the other (-1 if more
    // than `limit`).
    static int DrawsBetween(int from, int to, int limit = 64) {
        for (int n = 0; n <= limit; ++n) {
            if (from == to) return n;
            from = static_cast<int>(static_cast<uint32_t>(from) * 1664525u + 1013904223u);
        }
        return -1;
    }

    // Shot records (kind 1..99) among the first 251 records of the object table.
    int Shots() const {
        int n = 0;
        const ConstObjectTable objects(app->world.objects);
        for (int i = 0; i <= 250; ++i) {
            const float kind = objects.At(i)[kObjectKind];
            n += kind > kObjectFree && kind < kAlienKindBase ? 1 : 0;
        }
        return n;
    }
    int LiveParticles() const {
        int n = 0;
        const ConstParticleTable particles(app->effects.particles);
        for (int i = 0; i <= app->effects.particleCount; ++i)
            n += particles.At(i)[kParticleKind] != kParticleFree ? 1 : 0;
        return n;
    }
};
