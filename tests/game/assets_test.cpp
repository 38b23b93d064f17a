// Asset loading: resolution choice, the loader's step table, slot sizes per factor, slot 81, the loading
// screen, the start of a game and the score table update on return to the menu.
#include <cmath>

#include "game/GameFixture.h"
#include "graphics/Graphics.h"

namespace {

struct Assets : GameTest {
    // File names asked for since the last call, without the data directory, images and sounds in order.
    std::vector<std::string> NewRequests() {
        std::vector<std::string> out;
        auto take = [&out](std::vector<std::string>& list, size_t& seen) {
            for (; seen < list.size(); ++seen) out.push_back(list[seen].substr(list[seen].find("data/") + 5));
        };
        take(host->imageRequests, imagesSeen_);
        take(host->audioRequests, audioSeen_);
        return out;
    }

  private:
    size_t imagesSeen_ = 0, audioSeen_ = 0;
};

TEST_F(Assets, ResolutionFollowsTheDeviceSize) {
    struct Case {
        int w, h, useHd, factor;
    };
    const Case cases[] = {
        {1280, 720, 1, 4}, {1024, 768, 1, 2}, {630, 630, 1, 1},   {640, 480, 1, 2},
        {100, 631, 1, 2},  {100, 1231, 1, 4}, {1230, 1230, 1, 2}, {1280, 720, 0, 1},
    };
    for (const Case& c : cases) {
        bb_app__devWidth = c.w;
        bb_app__devHeight = c.h;
        bb_Orvantide_UseHDImages = c.useHd;
        app->p_Reload();
        EXPECT_EQ(app->assets.hdFactor, c.factor) << c.w << " x " << c.h;
        EXPECT_EQ(app->assets.imageScale, 1.0f / static_cast<float>(c.factor));
        EXPECT_EQ(app->assets.loadStep, 1);
    }
}

TEST_F(Assets, ReloadLoadsLogoAndFontFirst) {
    Start(640, 480);
    EXPECT_EQ(NewRequests(), (std::vector<std::string>{"dravi_font.png", "common/ZUVOLogo-hd.png",
                                                       "fonts/shadow_editundo-hd.png"}));
    EXPECT_EQ(app->draw.clearAlpha, 1);
    EXPECT_EQ(app->draw.clearRed, 0);
    EXPECT_EQ(app->draw.currentFont, Slot::kFont);
}

TEST_F(Assets, AReloadThatKeepsThePictureSetReadsNoPictureFile) {
    WriteAllAssets(2);
    WriteAllAssets(4);
    Start(640, 480);
    FinishLoading();
    NewRequests();
    // Resizes the window, runs the reload to its end and answers the picture files it read and the
    // number of files of any kind.
    const auto reloadAt = [&](int w, int h, size_t* files) {
        host->deviceWidth = w;
        host->deviceHeight = h;
        host->RenderGame();
        FinishLoading();
        std::vector<std::string> pictures;
        const std::vector<std::string> requests = NewRequests();
        for (const std::string& r : requests)
            if (r.size() > 4 && r.compare(r.size() - 4, 4, ".png") == 0) pictures.push_back(r);
        *files = requests.size();
        return pictures;
    };
    size_t files = 0;
    // 700 x 500 keeps "-hd": the reload reads the sounds again and no picture.
    EXPECT_TRUE(reloadAt(700, 500, &files).empty());
    EXPECT_GT(files, 30u);
    for (int slot : {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 15, 80, 85, 86, 90, 93, 94, 95, 96, 97, 98, 99})
        EXPECT_NE(app->assets.images[slot], nullptr) << slot;
    // 1280 x 720 takes "-hd2": every picture is decoded but the three that no screen draws.
    const std::vector<std::string> other = reloadAt(1280, 720, &files);
    EXPECT_EQ(other.size(), 19u);
    for (const std::string& r : other) EXPECT_NE(r.find("-hd2.png"), std::string::npos) << r;
}

TEST_F(Assets, LoaderStepsInOrder) {
    WriteAllAssets(2);
    Start(640, 480);
    NewRequests();
    // Steps 4 and 5 load the maker logo and the font again; the reload has just read the same files, and a
    // picture loaded again from the file it came from keeps its texture, so no file is read for them. The
    // pictures no screen draws (the dpad, the menu picture, the light) are not decoded, so they are not
    // among the pictures asked for either.
    const std::vector<std::vector<std::string>> steps = {
        {"common/icons-hd.png", "sfx/096.wav"},
        {"common/Buttons-hd.png", "sfx/001.wav"},
        {"sfx/098.wav"},
        {"sfx/Morse4.ogg"},
        {"sfx/099.wav"},
        {"logo-hd.png", "sfx/095.wav"},
        {"BadgesA-hd.png", "parts-hd.png"},
        {"common/circle-hd.png"},
        {"tile-hd.png", "sfx/001.wav"},
        {"walls-hd.png", "sfx/002.wav"},
        {"plr-hd.png", "plr_shadow-hd.png", "sfx/003.wav"},
        {"aliens-hd.png", "sfx/004.wav"},
        {"doors-hd.png", "sfx/005.wav"},
        {"gfx-hd.png", "sfx/006.wav"},
        {"debris-hd.png", "sfx/007.wav"},
        {"blood-hd.png", "sfx/008.wav"},
        {"crates-hd.png", "sfx/009.wav"},
        {"swirl-hd.png", "sfx/010.wav", "sfx/020.wav"},
        {"sfx/011.wav", "sfx/021.wav"},
        {"sfx/012.wav", "sfx/022.wav"},
        {"sfx/013.wav", "sfx/023.wav"},
        {"sfx/014.wav", "sfx/024.wav"},
        {"sfx/015.wav", "sfx/025.wav"},
        {"sfx/016.wav", "sfx/026.wav"},
        {"sfx/017.wav", "sfx/027.wav"},
        {"sfx/018.wav", "sfx/028.wav"},
        {"sfx/019.wav", "sfx/029.wav"},
        {"sfx/040.wav", "sfx/041.wav"},
        {"sfx/042.wav", "sfx/043.wav"},
        {"sfx/044.wav", "sfx/045.wav"},
        {"sfx/046.wav"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        ASSERT_EQ(app->assets.loadStep, static_cast<int>(i) + 1);
        app->p_Loader();
        EXPECT_EQ(NewRequests(), steps[i]) << "step " << i + 1;
    }
    EXPECT_EQ(app->assets.loadStep, 32);
    app->p_Loader();
    EXPECT_EQ(app->assets.loadStep, 0) << "the 32nd call finishes";
    EXPECT_TRUE(NewRequests().empty());
    EXPECT_EQ(app->flow.logoTunePlayed, 1);

    // Every slot of the table holds its image now, and sounds 1..29, 40..46, 95, 96, 98, 99.
    for (int slot : {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 15, 80, 81, 85, 86, 90, 93, 94, 95, 96, 97, 98, 99})
        EXPECT_NE(app->assets.images[slot], nullptr) << slot;
    for (int slot : {0, 8, 10, 13, 14, 16, 50, 79, 82}) EXPECT_EQ(app->assets.images[slot], nullptr) << slot;
    for (int n = 0; n < 100; ++n) {
        const bool loaded =
            (n >= 1 && n <= 29) || (n >= 40 && n <= 46) || n == 95 || n == 96 || n == 98 || n == 99;
        EXPECT_EQ(app->audio.sounds[n] != nullptr, loaded) << n;
    }

    // A second load (after a resize) plays no logo tune.
    app->p_Reload();
    NewRequests();
    FinishLoading();
    for (const std::string& r : NewRequests()) EXPECT_EQ(r.find("Morse4"), std::string::npos);
}

struct SlotSizes : Assets, ::testing::WithParamInterface<int> {};

TEST_P(SlotSizes, FramesScaleWithTheFactor) {
    const int f = GetParam();
    const int size = f == 4 ? 1280 : f == 2 ? 640 : 600;
    WriteAllAssets(f);
    Start(size, f == 4 ? 720 : size * 3 / 4);
    FinishLoading();
    ASSERT_EQ(app->assets.hdFactor, f);
    // Player: 32 x 32 frames at the base factor, 64 frames.
    EXPECT_EQ(app->assets.imageSizes[3], 32 * f);
    EXPECT_EQ(app->assets.imageSizes[4], 32 * f);
    EXPECT_EQ(app->assets.imageSizes[5], 64);
    ASSERT_NE(app->assets.images[1], nullptr);
    EXPECT_EQ(app->assets.images[1]->width, 32 * f);
    EXPECT_EQ(app->assets.images[1]->p_Frames(), 64);
    EXPECT_EQ(app->assets.images[1]->handleX, 16.0f * f);
    // Debris: 256 frames of 4 x 4.
    EXPECT_EQ(app->assets.imageSizes[27], 4 * f);
    EXPECT_EQ(app->assets.imageSizes[29], 256);
    // The font keeps its layout cell at every factor.
    EXPECT_EQ(app->assets.imageSizes[270], 7);
    EXPECT_EQ(app->assets.imageSizes[271], 10);
    EXPECT_EQ(app->assets.imageSizes[272], 128);
    ASSERT_NE(app->assets.images[90], nullptr);
    EXPECT_EQ(app->assets.images[90]->width, 16 * f);
    // Slot 81: one blank 2048 x 2048 frame with its handle at the centre, at every factor.
    ASSERT_NE(app->assets.images[81], nullptr);
    EXPECT_EQ(app->assets.images[81]->width, 2048);
    EXPECT_EQ(app->assets.images[81]->height, 2048);
    EXPECT_EQ(app->assets.images[81]->p_Frames(), 1);
    EXPECT_EQ(app->assets.images[81]->handleX, 1024);
    EXPECT_EQ(app->assets.images[81]->handleY, 1024);
    EXPECT_EQ(app->assets.imageSizes[243], 2048);
    EXPECT_EQ(app->assets.imageSizes[244], 2048);
    EXPECT_EQ(app->assets.imageSizes[245], 1);
}

INSTANTIATE_TEST_SUITE_P(Factors, SlotSizes, ::testing::Values(1, 2, 4));

TEST_F(Assets, MissingFilesLeaveEmptySlotsWithTheirSizes) {
    Start(640, 480);
    FinishLoading();
    EXPECT_EQ(app->assets.images[1], nullptr);
    EXPECT_EQ(app->assets.imageSizes[3], 64);
    EXPECT_EQ(app->assets.imageSizes[5], 64);
    EXPECT_EQ(app->audio.sounds[1], nullptr);
    EXPECT_EQ(app->assets.loadStep, 0);
}

TEST_F(Assets, LoadingScreen) {
    Start(640, 480);
    const int before = app->flow.spinnerAngle;
    app->p_Loader();
    EXPECT_EQ(app->flow.spinnerAngle, before + 3);
    EXPECT_EQ(app->draw.clearAlpha, 1);
    int ovals = 0;
    std::vector<const float*> dots;
    for (int i = 0; i < Entries(); ++i) {
        if (Entry(i)[0] == -3716) {
            ++ovals;
            dots.push_back(Entry(i));
        }
    }
    ASSERT_EQ(ovals, 33) << "three rings of eleven dots";
    // The first dot of the outer ring: radius 0.45 x 480 around the centre at the spinner's angle.
    const float a = static_cast<float>(app->flow.spinnerAngle) * D2R;
    EXPECT_NEAR(dots[0][1], 320 + std::sin(a) * 216, 1e-3);
    EXPECT_NEAR(dots[0][2], 240 - std::cos(a) * 216, 1e-3);
    EXPECT_EQ(dots[0][4], 16);
    EXPECT_EQ(dots[0][7], 0) << "alpha j / 10";
    EXPECT_FLOAT_EQ(dots[10][7], 1);
    EXPECT_EQ(dots[11][4], 12);
    EXPECT_EQ(dots[22][4], 8);
    EXPECT_EQ(dots[11][10], 255);
    EXPECT_EQ(dots[0][12], 255);
    // The logo at double size and "Loading..." below.
    EXPECT_EQ(FramesOfSlot(Slot::kMakerLogo), std::vector<int>{0});
    const std::vector<int> text = FramesOfSlot(90);
    ASSERT_EQ(text.size(), 10u);
    EXPECT_EQ(text[0], 'L' - 32);
    for (int i = 0; i < Entries(); ++i) {
        if (Entry(i)[0] == Slot::kMakerLogo) {
            EXPECT_EQ(Entry(i)[4], 2);
            EXPECT_FLOAT_EQ(Entry(i)[2], 480 * 0.48f);
        }
        if (Entry(i)[0] == Slot::kFont) {
            EXPECT_EQ(Entry(i)[2], 448);
        }
    }
}

TEST_F(Assets, LoadGamePreparesANewStation) {
    Start();
    FinishLoading();
    app->world.objects[10900] = 5;
    app->play.player[300] = 9;
    app->play.score = 77;
    app->flow.gameOutcome = 2;
    app->pause.paused = 1;
    app->flow.level = 12;
    app->p_LoadGame();
    EXPECT_EQ(app->flow.mode, kModePlay);
    EXPECT_EQ(app->world.buildPass, 1) << "the station's first pass ran";
    EXPECT_EQ(app->world.objects[10900], 0);
    EXPECT_EQ(app->play.player[300], 0);
    EXPECT_EQ(app->play.player[kPlayerShields], 3);
    EXPECT_EQ(app->play.player[kPlayerSafe], 160);
    EXPECT_EQ(app->play.score, 0);
    EXPECT_EQ(app->flow.gameOutcome, 0);
    EXPECT_EQ(app->pause.paused, 0);
    EXPECT_EQ(app->audio.currentTune, String("testmusic"));
    EXPECT_EQ(app->audio.musicOn, 1);
}

TEST_F(Assets, FullscreenFlipOnAHeadlessHostKeepsTheFlag) {
    app->p_FullscreenFlip();
    EXPECT_EQ(app->draw.fullscreen, 1);
    app->p_FullscreenFlip();
    EXPECT_EQ(app->draw.fullscreen, 0);
}

TEST_F(Assets, ReturnToTheMenuRanksTheScore) {
    struct Case {
        std::vector<int> places;
        int score, outcome;
        std::vector<int> after;
        int rank;
    };
    const Case cases[] = {
        {{500, 300, 200, 100}, 300, 0, {500, 300, 300, 200}, 2},
        {{500, 300, 200, 100}, 600, 0, {600, 500, 300, 200}, 0},
        {{500, 300, 200, 100}, 100, 0, {500, 300, 200, 100}, -1},
        {{500, 400, 300, 0}, 400, 0, {500, 400, 400, 300}, 2},
        {{0, 0, 0, 0}, 0, 0, {0, 0, 0, 0}, -1},
        {{0, 0, 0, 0}, 10, 2, {10, 0, 0, 0}, 0},
    };
    const auto station9 = StationScores(app->saved.scoreTable, 9);
    for (const Case& c : cases) {
        app->flow.level = 9;
        for (int k = 0; k < 4; ++k) station9.Place(k) = c.places[k];
        app->play.score = c.score;
        app->flow.gameOutcome = c.outcome;
        app->p_LoadMenu();
        EXPECT_EQ(app->flow.scoreRank, c.rank) << c.score;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(station9.Place(k), c.after[k]) << c.score << " place " << k;
    }
    EXPECT_EQ(StationScores(app->saved.scoreTable, 8).Place(3), 0) << "the neighbours are untouched";
    EXPECT_EQ(StationScores(app->saved.scoreTable, 10).Place(0), 0);
}

TEST_F(Assets, ReturnToTheMenuCountsProgress) {
    app->flow.level = 4;
    const auto station = StationScores(app->saved.scoreTable, 4);
    app->menu.menuRow = 3;
    for (int game = 1; game <= 3; ++game) {
        app->flow.gameOutcome = game == 1 ? -1 : 0;
        app->p_LoadMenu();
        EXPECT_EQ(station.Unfinished(), game);
        EXPECT_EQ(station.State(), game == 3 ? 1 : 0) << "unlocked after the third unfinished game";
    }
    app->flow.gameOutcome = 2;
    app->p_LoadMenu();
    EXPECT_EQ(station.State(), 2);
    EXPECT_EQ(station.Unfinished(), 3) << "a completed game is not counted";
    EXPECT_EQ(app->menu.menuRow, 4);
    EXPECT_EQ(app->menu.menuScroll, -128);
    EXPECT_FALSE(SavedText().empty()) << "the table was saved";
}

}  // namespace
