// Tests of the generated art where the menu draws it: frames rendered through the real renderer at the
// window shapes players use, each picture element rendered alone so that its ink can be told apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/glfw/BBGlfwGame.h"
#include "support/GameFixture.h"

namespace {

struct WindowShape {
    int w, h;
};

void PrintTo(const WindowShape& shape, std::ostream* os) {
    *os << shape.w << " x " << shape.h;
}

std::string ShapeName(const ::testing::TestParamInfo<WindowShape>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

constexpr int kFontEntryColour[3] = {255, 200, 100};  // the best scores' colour

// Which device pixels of a frame hold ink, row by row from the top.
struct InkMask {
    int w = 0, h = 0;
    std::vector<bool> on;
    bool At(int x, int y) const { return on[static_cast<size_t>(y) * w + x]; }
    bool Any() const { return std::find(on.begin(), on.end(), true) != on.end(); }
    // Leftmost and rightmost columns with ink (-1 when there is none).
    int MinX() const {
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++)
                if (At(x, y)) return x;
        return -1;
    }
    int MaxX() const {
        for (int x = w - 1; x >= 0; x--)
            for (int y = 0; y < h; y++)
                if (At(x, y)) return x;
        return -1;
    }
    int Overlap(const InkMask& o) const {
        int n = 0;
        for (size_t i = 0; i < on.size(); i++) n += on[i] && o.on[i];
        return n;
    }
};

class ScreenArt : public GameTest, public ::testing::WithParamInterface<WindowShape> {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        host->dataDir = std::string(VEXMOOR_BINARY_DIR) + "/data";
        Start(GetParam().w, GetParam().h);
        FinishLoading();
    }

    // One update without a render: the screen fit of the renders so far stays, and only the pictures that
    // a test looks at are rendered.
    void Update() {
        host->timeMs += 1000.0 / 60.0;
        host->UpdateGame();
    }

    // Menu updates with the focus held on one part, until the slide-in is over.
    void Menu(int focus) {
        for (int i = 0; i < 40; i++) {
            app->menu.menuFocus = focus;
            Update();
        }
        ASSERT_EQ(app->flow.mode, 1);
        ASSERT_EQ(app->menu.menuIntro, 0);
    }

    bool IsFont(const float* e) const { return e[0] == static_cast<float>(app->draw.currentFont); }
    static bool HasColour(const float* e, const int rgb[3]) {
        return e[10] == rgb[0] && e[11] == rgb[1] && e[12] == rgb[2];
    }

    // Renders only the entries of the last update that `keep` accepts, over a magenta fill, and answers
    // which pixels differ from the fill: ink, shadows and glows alike. The draw list is left as it was.
    InkMask Ink(const std::function<bool(const float*)>& keep) {
        const std::vector<float> saved(app->draw.drawList.begin(), app->draw.drawList.end());
        const int savedLength = app->draw.drawListLength;
        const float fill[4] = {app->draw.clearRed, app->draw.clearGreen, app->draw.clearBlue,
                               app->draw.clearAlpha};
        int length = 0;
        for (int at = 0; at + 15 <= savedLength; at += 15) {
            if (!keep(&saved[static_cast<size_t>(at)])) continue;
            std::copy_n(&saved[static_cast<size_t>(at)], 15,
                        &app->draw.drawList[static_cast<size_t>(length)]);
            length += 15;
        }
        app->draw.drawListLength = length;
        app->draw.clearRed = 255, app->draw.clearGreen = 0, app->draw.clearBlue = 255,
        app->draw.clearAlpha = 1;
        host->RenderGame();

        InkMask m;
        m.w = GetParam().w, m.h = GetParam().h;
        std::vector<unsigned char> rgba(static_cast<size_t>(m.w) * m.h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m.w, m.h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        m.on.resize(static_cast<size_t>(m.w) * m.h);
        for (int y = 0; y < m.h; y++)
            for (int x = 0; x < m.w; x++) {
                const unsigned char* p = &rgba[(static_cast<size_t>(m.h - 1 - y) * m.w + x) * 4];
                m.on[static_cast<size_t>(y) * m.w + x] =
                    std::abs(p[0] - 255) + p[1] + std::abs(p[2] - 255) > 24;
            }

        std::copy(saved.begin(), saved.end(), app->draw.drawList.begin());
        app->draw.drawListLength = savedLength;
        app->draw.clearRed = fill[0], app->draw.clearGreen = fill[1], app->draw.clearBlue = fill[2],
        app->draw.clearAlpha = fill[3];
        return m;
    }

    // The y of the best scores' first line (the "Top 4" heading): the smallest y among their glyphs.
    float HeadingY() const {
        float y = 1e9f;
        for (int i = 0; i < Entries(); i++)
            if (IsFont(Entry(i)) && HasColour(Entry(i), kFontEntryColour)) y = std::min(y, Entry(i)[2]);
        return y;
    }
};

TEST_P(ScreenArt, BestScoresKeepTheirInkAndShadowInsideTheWindow) {
    app->saved.scoreTable[0] = 987654321;  // a long score: its digits run up to the window's right edge
    Menu(2);
    const InkMask scores = Ink([&](const float* e) { return IsFont(e) && HasColour(e, kFontEntryColour); });
    ASSERT_TRUE(scores.Any());
    EXPECT_LT(scores.MaxX(), scores.w - 1) << "ink on the window's last column is cut off there";
}

TEST_P(ScreenArt, MakersLogoStaysClearOfTheBestScoresHeading) {
    for (int focus : {0, 1, 2}) {
        SCOPED_TRACE("focus " + std::to_string(focus));
        Menu(focus);
        const float heading = HeadingY();
        const InkMask logo = Ink([&](const float* e) { return e[0] == 93; });
        const InkMask title = Ink(
            [&](const float* e) { return IsFont(e) && HasColour(e, kFontEntryColour) && e[2] == heading; });
        ASSERT_TRUE(logo.Any());
        ASSERT_TRUE(title.Any());
        EXPECT_EQ(logo.Overlap(title), 0);
    }
}

TEST_P(ScreenArt, TitleIsWholeAndClearOfTheSelectedStation) {
    Menu(1);
    const InkMask title = Ink([&](const float* e) { return e[0] == 98; });
    ASSERT_TRUE(title.Any());
    EXPECT_GT(title.MinX(), 0) << "cut off on the left";
    // The selected station's button is the largest entry of the buttons' slot.
    float largest = 0;
    for (int i = 0; i < Entries(); i++)
        if (Entry(i)[0] == 95 && Entry(i)[6] <= 3) largest = std::max(largest, Entry(i)[4]);
    const InkMask bubble = Ink([&](const float* e) { return e[0] == 95 && e[6] <= 3 && e[4] == largest; });
    ASSERT_TRUE(bubble.Any());
    EXPECT_EQ(title.Overlap(bubble), 0);
}

TEST_P(ScreenArt, EveryCreditLineFitsInsideTheHoleOfTheRingOfCircles) {
    Menu(2);
    app->menu.menuPanelB = 1;
    const float W = static_cast<float>(bb_Orvantide_jscrw), H = static_cast<float>(bb_Orvantide_jscrh);
    for (int i = 0; i < 80; i++) Update();  // the panel slides over the screen
    ASSERT_GE(app->menu.panelWidth, W - 8);
    const float scale = static_cast<float>(app->draw.screenScaleX);
    for (int line = 0; line < 52; line++) {
        SCOPED_TRACE("line " + std::to_string(line));
        // The line in the middle row, fully opaque.
        app->menu.creditsLine = line;
        app->menu.creditsOffset = 0;
        Update();
        const float rowY = H / 2 + 24 + app->menu.creditsOffset;
        const InkMask text =
            Ink([&](const float* e) { return IsFont(e) && e[7] == 1 && std::fabs(e[2] - rowY) < 4; });
        if (!text.Any()) continue;  // an empty line
        // The ring's circles of radius 32 lie 100 from its centre: its hole is 68 wide on either side.
        const float centre = (2 * W - 150 - app->menu.panelWidth) * scale;
        EXPECT_GE(text.MinX(), centre - 68 * scale);
        EXPECT_LE(text.MaxX(), centre + 68 * scale);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, ScreenArt,
                         ::testing::Values(WindowShape{640, 480}, WindowShape{1280, 720},
                                           WindowShape{1920, 1080}, WindowShape{480, 800}),
                         ShapeName);

// Station buttons: the ring's colour tells the state; a face with marks of its own would double the "X"
// marks that the menu writes for failed games. The faces of every state match the open station's face,
// apart from the small sign of the completed and locked ones.
TEST(StationButtonArt, FailedStationFaceCarriesNoMarks) {
    BBGlfwGame reader;
    for (const char* suffix : {"", "-hd", "-hd2"}) {
        SCOPED_TRACE(suffix);
        int w = 0, h = 0, depth = 0;
        std::unique_ptr<unsigned char, decltype(&std::free)> px(
            reader.LoadImageData(
                String(std::string(VEXMOOR_BINARY_DIR) + "/data/common/Buttons" + suffix + ".png"), &w, &h,
                &depth),
            &std::free);
        ASSERT_TRUE(px);
        ASSERT_EQ(depth, 4);
        const int cell = w / 4;  // four frames a row, 64 design units each
        const float unit = cell / 64.0f;
        auto at = [&](int frame, int x, int y) {
            return px.get() + (static_cast<size_t>((frame / 4) * cell + y) * w + (frame % 4) * cell + x) * 4;
        };
        int differing = 0;
        for (int y = 0; y < cell; y++)
            for (int x = 0; x < cell; x++) {
                const float dx = (x + 0.5f) / unit - 32, dy = (y + 0.5f) / unit - 32;
                if (dx * dx + dy * dy > 20.0f * 20.0f) continue;  // inside the ring only
                for (int pair : {0, 4}) {
                    const unsigned char* open = at(1 + pair, x, y);
                    const unsigned char* failed = at(3 + pair, x, y);
                    for (int c = 0; c < 4; c++) differing += std::abs(open[c] - failed[c]) > 8;
                }
            }
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
