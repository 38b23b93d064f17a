// The game fixture started into its main menu, with readers for the sounds played and the texts drawn.
#pragma once

#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/gxtkAudio.h"
#include "input/InputDevice.h"
#include "support/GameFixture.h"

namespace keys {
constexpr int kEnter = 13, kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
}

class MenuTest : public GameTest {
  protected:
    // Starts the game at a device size, lets the loader finish and leaves the menu fully slid in, with the
    // pointer parked outside the screen.
    void StartMenu(int width = 640, int height = 480) {
        WriteAllAssets(width > 1230 || height > 1230 ? 4 : 2);
        Start(width, height);
        FinishLoading();
        app->menu.menuIntro = 0;
        host->MoveMouse(-50, -50);
        Step();
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // Holds a key for one update and lets it go again before the next.
    void Tap(int code) {
        host->PressKey(code);
        Step();
        host->ReleaseKey(code);
        Step();
    }
    void Click(float x, float y) {
        host->PressMouse(0, x, y);
        Step();
        host->ReleaseMouse(0, x, y);
        Step();
    }

    // The effect numbers played since the channel cursor stood at `mark` (fewer than 24 in between).
    std::vector<int> SoundsSince(int mark) const {
        std::vector<int> played;
        for (int c = mark; c != app->audio.sfxChannelCursor;) {
            c = (c + 1) % 24;
            const gxtkSample* s = bb_audio_device->channels[app->audio.sfxChannels[c]].sample;
            int number = -1;
            for (int n = 0; n < 100; ++n)
                if (app->audio.sounds[n] && app->audio.sounds[n]->sample == s) number = n;
            played.push_back(number);
        }
        return played;
    }

    // The texts of the draw list, one per drawn line: consecutive glyphs of the font with one size and
    // rotation, and on one baseline when upright. Spaces draw nothing, so they are missing here.
    std::vector<std::string> Texts() const {
        std::vector<std::string> lines;
        const float* last = nullptr;
        for (int i = 0; i < Entries(); ++i) {
            const float* e = Entry(i);
            if (e[0] != static_cast<float>(app->draw.currentFont)) {
                last = nullptr;
                continue;
            }
            if (!last || e[3] != last[3] || e[4] != last[4] || (e[3] == 0 && e[2] != last[2]))
                lines.emplace_back();
            lines.back().push_back(static_cast<char>(static_cast<int>(e[6]) + 32));
            last = e;
        }
        return lines;
    }
    bool Shows(const std::string& text) const {
        for (const std::string& t : Texts())
            if (t == text) return true;
        return false;
    }
};
