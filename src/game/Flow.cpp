// Game flow around play: the play step, the in-game overlay with its pause request, the score display,
// and the end-of-game overlay with its banners and the rank of a new high score.
#include <algorithm>
#include <cstdlib>

#include "game/MyApp.h"
#include "game/Names.h"
#include "input/InputDevice.h"

namespace {

// The overlay grows for this many updates before the menu returns.
constexpr int kOverlayUpdates = 90;

// Play pauses into the pause menu, sliding in from wherever the last pause left it.
void RequestPause(c_MyApp& app) {
    app.pause.paused = 1;
    app.pause.pauseChoice = 1;
    app.pause.pauseItem = 0;
    app.p_PlaySFX(Sfx::kConfirm, 1, 0.5f);
}

// The two words of the end-of-game banner.
void BannerWords(int outcome, const char*& first, const char*& second) {
    if (outcome == kOutcomeQuit) {
        first = "Quit";
        second = "Game";
    } else if (outcome == kOutcomeComplete) {
        first = "Level";
        second = "Complete";
    } else {
        first = "GAME";
        second = "OVER";
    }
}

}  // namespace

int c_MyApp::p_InGame() {
    p_ResetDraw();
    // The menu slides in afresh when play ends.
    menu.menuIntro = -32;

    if (p_PlayKeyAll(kControlBack, 1) > 0 && pause.paused == 0 && input.controlLatch == 0) {
        input.controlLatch = 1;
        RequestPause(*this);
    }

    if (flow.hudHidden == 0) {
        p_Alpha(input.controlMode == kControlModeTouch ? 1.0f : 0.2f);
        if (p_Button(Slot::kIcons, 16, 16, 0) != 0 && pause.paused == 0 && input.clickLatch == 0) {
            input.clickLatch = 1;
            RequestPause(*this);
        }
        p_Alpha(1);
    }

    if (pause.paused == 1) p_PauseMenu();
    return 0;
}

int c_MyApp::p_Game() {
    p_DoBG(0, 0, 40, -123);
    const float stepX = (play.cameraX - play.cameraTargetX) / 12;
    const float stepY = (play.cameraY - play.cameraTargetY) / 12;
    play.cameraX -= stepX;
    play.cameraY -= stepY;

    p_DoStars(stepX - 0.25f, stepY);
    p_AnalogueControl();
    p_DrawArena();
    p_DoBlood();
    p_DoPlayer();
    p_DoObjects();

    if (!bb_input_KeyDown(KEY_T)) play.player[kPlayerTKey] = 0;
    play.cameraTargetX = play.player[kPlayerX] - bb_Orvantide_jscrw * 0.5f;
    play.cameraTargetY = play.player[kPlayerY] - bb_Orvantide_jscrh * 0.5f;

    p_DoParticles(1);
    if (flow.gameEnded != 0) p_StopTune();
    world.spawnSoundLatch = 0;
    p_ScoreDisplay();
    return 0;
}

int c_MyApp::p_ScoreDisplay() {
    // A sixth of the way per update, snapping once within 6.
    play.shownScore -= (play.shownScore - play.score) / 6;
    if (std::abs(play.shownScore - play.score) < 6) play.shownScore = play.score;
    if (flow.hudHidden == 1) return 0;

    const float W = bb_Orvantide_jscrw;
    // The particles drawn just before leave the rotation of the last one; the score stays upright.
    p_ResetDraw();
    p_SetSize(2);
    p_SetCol(100, 255, 100, 0.8f);
    p_Text(W * 0.5f, 15, p_rstr(play.shownScore, 8, String("0")));

    p_SetSize(0.75f);
    const int shields = static_cast<int>(std::clamp(play.player[kPlayerShields], 0.0f, 3.0f));
    for (int i = 1; i <= shields; ++i) {
        const float x = W * 0.5f + 96 + 24.0f * static_cast<float>(i);
        if (x >= -128 && x <= W + 128) p_DrawImg(Slot::kIcons, x, 15, 11);
    }

    // The ammunition left of a picked-up weapon, against the pickup's shot count.
    if (play.player[kPlayerWeapon] > 1) {
        p_SetCol(100, 255, 100, 1);
        const float width = play.player[kPlayerShotCount] == -1 ? 0
                                                                : 160 / (play.player[kPlayerShotCount] + 1) *
                                                                      (play.player[kPlayerShotsLeft] + 1);
        p_Rect(W * 0.5f - 80, 32, static_cast<float>(static_cast<int>(std::clamp(width, -1.0e6f, 1.0e6f))),
               8);
    }
    return 0;
}

int c_MyApp::p_GameOver() {
    const float W = bb_Orvantide_jscrw, H = bb_Orvantide_jscrh;
    if (flow.gameOverTimer >= 1) {
        const int t = flow.gameOverTimer;
        // Nothing reaches the game or the menu while the overlay shows.
        input.controlLatch = 1;
        input.clickLatch = 1;

        p_ResetDraw();
        p_SetCol(0, 0, 0, std::min(static_cast<float>(t) / 40, 0.7f));
        p_Rect(-1, -1, W + 2, H + 2);

        const int b = std::min(t * 12, static_cast<int>(H * 0.45f));
        const float fb = static_cast<float>(b);
        p_SetCol(255, 255, 0, 0.5f);
        p_Rect(-1, H * 0.45f - 8, 2 * fb, 16);
        p_SetCol(255, 128, 0, 0.5f);
        p_Rect(W - 2 * fb, H * 0.55f - 8, 2 * fb + 1, 16);

        const char* first = nullptr;
        const char* second = nullptr;
        BannerWords(flow.gameOutcome, first, second);
        p_SetSize(4);
        p_SetCol(255, 180, 180, 1);
        p_Text(W * 0.35f, fb, String(first));
        p_Text(W * 0.65f, H - fb, String(second));

        const String rank = p_MyNth();
        if (!rank.Empty()) {
            p_SetCol(0, 125, 255, 0.5f);
            p_SetSize(1);
            p_Rect(W * 0.35f, H - fb / 1.5f - 16, W * 0.3f, 32);
            p_SetSize(2);
            p_SetCol(100, 255, 100, 1);
            p_Text(W * 0.5f, H - fb / 1.5f, String("New Highscore\\n           ") + rank, 0.5f, 2, 0);
        }
    }

    if (flow.mode == kModePlay) {
        flow.gameOverTimer += 1;
        if (flow.gameOverTimer == kOverlayUpdates) {
            flow.mode = kModeToMenu;
            flow.gameOverTimer = 75;
            p_StopTune();
        }
    }
    // Over the menu the overlay fades out.
    if (flow.mode < kModePlay) flow.gameOverTimer = std::max(flow.gameOverTimer - 2, 0);
    return 0;
}

String c_MyApp::p_MyNth() {
    static const char* const kRanks[kPlacesPerStation] = {"1st!", "2nd", "3rd", "4th"};
    flow.nthPlace = 0;
    if (flow.level < 1 || flow.level > kStations) return String();
    const auto station = StationScores(saved.scoreTable, flow.level);
    // An equal score shares the place, unlike the insertion into the table, which keeps the older one first.
    for (int k = 1; k <= kPlacesPerStation; ++k) {
        if (station.Place(k - 1) <= play.score) {
            flow.nthPlace = k;
            return String(kRanks[k - 1]);
        }
    }
    return String();
}
