// Tests of the generated game content: every file of the slot and sound tables, read by the game's loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/frontend/CreditText.h"
#include "graphics/Graphics.h"
#include "host/glfw/BBGlfwGame.h"
#include "support/GameFixture.h"

namespace {

const std::string kData = std::string(VEXMOOR_BINARY_DIR) + "/data/";

struct Pixels {
    int w = 0, h = 0, depth = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> data{nullptr, &std::free};
    const unsigned char* At(int x, int y) const { return data.get() + (size_t(y) * w + x) * depth; }
    int Alpha(int x, int y) const { return depth == 4 ? At(x, y)[3] : 255; }
};

struct Pcm {
    int length = 0, channels = 0, bytes = 0, hertz = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> data{nullptr, &std::free};
    // Sample i of channel c as -1..1.
    float At(int i, int c) const {
        return reinterpret_cast<const int16_t*>(data.get())[size_t(i) * channels + c] / 32768.0f;
    }
};

class Content : public ::testing::Test {
  protected:
    BBGlfwGame host;

    Pixels Image(const std::string& name) {
        Pixels p;
        p.data.reset(host.LoadImageData(String(kData + name), &p.w, &p.h, &p.depth));
        return p;
    }
    Pcm Sound(const std::string& name) {
        Pcm s;
        s.data.reset(host.LoadAudioData(String(kData + name), &s.length, &s.channels, &s.bytes, &s.hertz));
        return s;
    }
};

// The image slot table: base name, frame size at resolution 1, frame count, and the frames that must
// hold a picture because the game draws them.
struct Slot {
    const char* name;
    int fw, fh, count;
    std::vector<std::pair<int, int>> drawn;  // inclusive frame ranges
};
const std::vector<Slot> kSlots = {
    {"plr", 32, 32, 64, {{0, 15}}},
    {"aliens", 32, 32, 64, {{0, 47}}},
    {"gfx", 32, 32, 64, {{0, 6}, {32, 38}}},
    {"crates", 16, 16, 64, {{0, 7}}},
    {"tile", 64, 64, 16, {{0, 15}}},
    {"walls", 16, 16, 64, {{0, 12}, {16, 47}}},
    {"doors", 16, 16, 64, {{0, 31}}},
    {"debris", 4, 4, 256, {{0, 255}}},
    {"plr_shadow", 32, 32, 64, {{0, 7}}},
    {"swirl", 32, 32, 64, {{0, 63}}},
    {"blood", 8, 8, 16, {{0, 15}}},
    {"BadgesA", 64, 64, 64, {{0, 63}}},
    {"common/circle", 256, 256, 4, {{1, 1}, {3, 3}}},
    {"common/light", 32, 32, 4, {}},
    {"fonts/shadow_editundo", 16, 16, 128, {{1, 94}, {96, 110}, {112, 124}}},
    {"common/ZUVOLogo", 256, 256, 1, {{0, 0}}},
    {"common/dpad", 32, 32, 16, {}},
    {"common/Buttons", 64, 64, 16, {{0, 3}, {8, 10}, {12, 12}}},
    {"parts", 8, 8, 256, {{0, 255}}},
    {"common/icons", 32, 32, 16, {{0, 1}, {3, 3}, {6, 6}, {11, 11}}},
    {"logo", 256, 128, 1, {{0, 0}}},
    {"menu", 256, 256, 4, {}},
};

// Every sound number the loader asks for.
const std::vector<int> kEffects = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                   15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                   29, 40, 41, 42, 43, 44, 45, 46, 95, 96, 98, 99};

// Slot numbers of the image files.
const std::vector<std::pair<int, std::string>> kSlotNumbers = {
    {1, "plr"},
    {2, "aliens"},
    {3, "gfx"},
    {4, "crates"},
    {5, "tile"},
    {6, "walls"},
    {7, "doors"},
    {9, "debris"},
    {11, "plr_shadow"},
    {12, "swirl"},
    {15, "blood"},
    {80, "BadgesA"},
    {85, "common/circle"},
    {86, "common/light"},
    {90, "fonts/shadow_editundo"},
    {93, "common/ZUVOLogo"},
    {94, "common/dpad"},
    {95, "common/Buttons"},
    {96, "parts"},
    {97, "common/icons"},
    {98, "logo"},
    {99, "menu"},
};

bool FrameHasInk(const Pixels& p, int fx, int fy, int fw, int fh) {
    for (int y = fy; y < fy + fh; y++)
        for (int x = fx; x < fx + fw; x++)
            if (p.Alpha(x, y) > 8) return true;
    return false;
}

TEST_F(Content, EveryImageHasTheFrameGridOfItsSlotAtEachResolution) {
    const char* suffix[3] = {"", "-hd", "-hd2"};
    for (const Slot& s : kSlots)
        for (int r = 0; r < 3; r++) {
            const int factor = 1 << r;
            const std::string file = std::string(s.name) + suffix[r] + ".png";
            SCOPED_TRACE(file);
            Pixels p = Image(file);
            ASSERT_TRUE(p.data) << "missing or unreadable";
            EXPECT_EQ(p.depth, 4);
            const int fw = s.fw * factor, fh = s.fh * factor;
            ASSERT_EQ(p.w % fw, 0);
            ASSERT_EQ(p.h % fh, 0);
            const int columns = p.w / fw;
            ASSERT_GE(columns * (p.h / fh), s.count);
            for (auto range : s.drawn) {
                for (int f = range.first; f <= range.second; f++) {
                    EXPECT_TRUE(FrameHasInk(p, (f % columns) * fw, (f / columns) * fh, fw, fh))
                        << "frame " << f;
                }
            }
        }
}

TEST_F(Content, DefaultFontIsAPaddedStripOfNinetySixFrames) {
    Pixels p = Image("dravi_font.png");
    ASSERT_TRUE(p.data);
    ASSERT_EQ(p.w % 96, 0);
    const int frame = p.w / 96;
    ASSERT_GT(frame, 2);
    // With the one-pixel border of each frame left and right, no letter may touch its frame's edges.
    for (int f = 0; f < 96; f++) {
        for (int y = 0; y < p.h; y++) {
            EXPECT_EQ(p.Alpha(f * frame, y), 0) << "frame " << f;
            EXPECT_EQ(p.Alpha(f * frame + frame - 1, y), 0) << "frame " << f;
        }
    }
    EXPECT_TRUE(FrameHasInk(p, ('A' - 32) * frame, 0, frame, p.h));
}

// The whole game started on the generated data directory: its loader reads every file as in play.
struct GameOnContent : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        host->dataDir = std::string(VEXMOOR_BINARY_DIR) + "/data";
        Start(640, 480);
        FinishLoading();
    }
    // Distance from a character's glyph to the next one's in the game's text renderer, at scale 1.
    int Advance(int ch) {
        app->draw.drawListLength = 0;
        app->p_Text(100, 100, String::FromChar(ch) + "X", 0, 1, 0);
        EXPECT_EQ(Entries(), 2) << "character " << ch;
        return Entries() == 2 ? static_cast<int>(std::lround(Entry(1)[1] - Entry(0)[1])) : 7;
    }
};

TEST_F(GameOnContent, TheLoaderFillsEverySlotFromTheGeneratedFiles) {
    EXPECT_EQ(app->assets.hdFactor, 2);
    for (const Slot& s : kSlots) {
        int slot = -1;
        for (size_t k = 0; k < kSlotNumbers.size(); k++)
            if (kSlotNumbers[k].second == std::string(s.name)) slot = kSlotNumbers[k].first;
        ASSERT_GE(slot, 0) << s.name;
        ASSERT_NE(app->assets.images[slot], nullptr) << s.name;
        EXPECT_EQ(Length(app->assets.images[slot]->frames), s.count) << s.name;
        EXPECT_EQ(app->assets.images[slot]->width, s.fw * 2) << s.name;
    }
    for (int n : kEffects) EXPECT_NE(app->audio.sounds[n], nullptr) << "sound " << n;
    EXPECT_EQ(app->draw.currentFont, 90);
}

TEST_F(GameOnContent, FontGlyphsStayWithinTheirCellsAndTheRendererAdvances) {
    const char* suffix[3] = {"", "-hd", "-hd2"};
    for (int r = 0; r < 3; r++) {
        const int k = 1 << r, cell = 16 * k;
        Pixels p;
        p.data.reset(host->LoadImageData(String(kData + "fonts/shadow_editundo" + suffix[r] + ".png"), &p.w,
                                         &p.h, &p.depth));
        ASSERT_TRUE(p.data);
        const int columns = p.w / cell;
        for (int f = 1; f < 128; f++) {
            SCOPED_TRACE("resolution " + std::to_string(k) + " frame " + std::to_string(f));
            const int x0 = (f % columns) * cell, y0 = (f / columns) * cell;
            int minX = cell, maxX = -1, minY = cell, maxY = -1;
            for (int y = 0; y < cell; y++)
                for (int x = 0; x < cell; x++)
                    if (p.Alpha(x0 + x, y0 + y) > 12) {
                        minX = std::min(minX, x), maxX = std::max(maxX, x);
                        minY = std::min(minY, y), maxY = std::max(maxY, y);
                    }
            if (maxX < 0) continue;
            // Nothing on the cell's outer ring, which linear filtering would blend with the next cell.
            EXPECT_GE(minX, k);
            EXPECT_GE(minY, k);
            EXPECT_LT(maxX, cell - k);
            EXPECT_LT(maxY, cell - k);
            if (f < 95) {
                // The glyph is drawn centred on the pen; the next one starts Advance units further on,
                // with its ink 4 units left of its centre. Letter and shadow end before that.
                EXPECT_GE(minX, 4 * k);
                EXPECT_LT(maxX, (4 + Advance(f + 32)) * k);
                // Capitals from row 4, descenders and shadow down to row 13: ten rows of layout.
                EXPECT_GE(minY, 4 * k);
                EXPECT_LT(maxY, 14 * k);
            }
        }
    }
}

// Neighbour mask (1 left, 2 up, 4 right, 8 down) to the junction piece drawn for it.
const int kPieceOfMask[16] = {-1, 10, 9, 3, 11, -1, 2, 7, 8, 1, -1, 5, 0, 6, 4, 12};

// The piece standing in a cell with this mask: junctions by the table, straight runs by their first variant.
int Piece(int mask) {
    return mask == 5 ? 32 : (mask == 10 ? 16 : kPieceOfMask[mask]);
}

TEST_F(Content, WallPiecesJoinSeamlesslyForEveryNeighbourMask) {
    for (const char* file : {"walls.png", "walls-hd.png", "walls-hd2.png"}) {
        SCOPED_TRACE(file);
        Pixels p = Image(file);
        ASSERT_TRUE(p.data);
        const int cell = p.w / 16;
        auto px = [&](int piece, int x, int y) {
            return p.At((piece % 16) * cell + x, (piece / 16) * cell + y);
        };
        for (int mask = 1; mask < 16; mask++) {
            if (Piece(mask) < 0) continue;
            // Straight runs: every variant must join like the plain piece.
            std::vector<int> pieces = {Piece(mask)};
            if (mask == 5 || mask == 10)
                for (int v = 0; v < 16; v++) pieces.push_back(Piece(mask) + v);
            for (int piece : pieces) {
                // For each side: is it joined, and which pixel column or row lies on it.
                for (int side = 0; side < 4; side++) {
                    const int bit = 1 << side;  // 1 left, 2 up, 4 right, 8 down
                    auto edge = [&](int pc, int s, int i) {
                        // Pixel i along side s of piece pc.
                        int x = s == 0 ? 0 : (s == 2 ? cell - 1 : i),
                            y = s == 1 ? 0 : (s == 3 ? cell - 1 : i);
                        return px(pc, x, y);
                    };
                    const int middle = cell / 2;
                    SCOPED_TRACE("mask " + std::to_string(mask) + " piece " + std::to_string(piece) +
                                 " side " + std::to_string(side));
                    if (!(mask & bit)) {
                        // An open side: the wall's body stops short of the edge.
                        EXPECT_LT(edge(piece, side, middle)[3], 200);
                        continue;
                    }
                    EXPECT_EQ(edge(piece, side, middle)[3], 255);
                    // Every piece that joins back from the neighbouring cell must meet this edge.
                    const int opposite = (side + 2) % 4, back = 1 << opposite;
                    for (int other = 1; other < 16; other++) {
                        if (!(other & back) || Piece(other) < 0) continue;
                        const int op = Piece(other);
                        for (int i = 0; i < cell; i++) {
                            const unsigned char* a = edge(piece, side, i);
                            const unsigned char* b = edge(op, opposite, i);
                            ASSERT_LE(std::abs(a[3] - b[3]), 24)
                                << "alpha at " << i << " against mask " << other;
                            if (a[3] > 200 && b[3] > 200) {
                                for (int c = 0; c < 3; c++) {
                                    ASSERT_LE(std::abs(a[c] - b[c]), 40)
                                        << "colour at " << i << " against mask " << other;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST_F(Content, DoorHalvesSlideApartOverTheirEightFrames) {
    Pixels p = Image("doors-hd.png");
    ASSERT_TRUE(p.data);
    const int cell = p.w / 8;
    // Coverage of the panel along the door's axis, at the middle of the band: the closed frame (7)
    // covers the cell; each frame towards 0 covers less, from the outer edge inwards.
    for (int half = 0; half < 4; half++) {
        int previous = -1;
        for (int f = 0; f < 8; f++) {
            int covered = 0;
            for (int i = 0; i < cell; i++) {
                int along = half == 1 || half == 3 ? cell - 1 - i : i;
                int x = half < 2 ? along : cell / 2 + cell / 8, y = half < 2 ? cell / 2 + cell / 8 : along;
                const unsigned char* c = p.At(f * cell + x, half * cell + y);
                // The panel is light steel; the open track is near black.
                if (c[0] + c[1] + c[2] > 3 * 45) covered++;
            }
            EXPECT_GT(covered, previous) << "half " << half << " frame " << f;
            previous = covered;
        }
        EXPECT_GE(previous, cell * 3 / 4);
    }
}

TEST_F(Content, EveryEffectIsAnAudible16BitWaveWithoutClicks) {
    for (int n : kEffects) {
        std::string name = (n < 10 ? "sfx/00" : "sfx/0") + std::to_string(n) + ".wav";
        SCOPED_TRACE(name);
        Pcm s = Sound(name);
        ASSERT_TRUE(s.data) << "missing or unreadable";
        EXPECT_EQ(s.bytes, 2);
        EXPECT_EQ(s.channels, 1);
        EXPECT_EQ(s.hertz, 44100);
        ASSERT_GT(s.length, 441);
        EXPECT_LT(s.length, 44100 * 2);
        float peak = 0, sum = 0;
        for (int i = 0; i < s.length; i++) {
            peak = std::max(peak, std::fabs(s.At(i, 0)));
            sum += s.At(i, 0);
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.99f);
        // No offset that would thump when the sound starts or is cut off.
        EXPECT_LT(std::fabs(sum / s.length), 0.05f);
        EXPECT_LT(std::fabs(s.At(0, 0)), 0.02f);
        EXPECT_LT(std::fabs(s.At(s.length - 1, 0)), 0.02f);
    }
}

TEST_F(Content, ShotsDifferByWeapon) {
    std::vector<std::vector<float>> shots;
    for (int n = 21; n <= 27; n++) {
        Pcm s = Sound("sfx/0" + std::to_string(n) + ".wav");
        ASSERT_TRUE(s.data);
        std::vector<float> v(s.length);
        for (int i = 0; i < s.length; i++) v[i] = s.At(i, 0);
        shots.push_back(v);
    }
    for (size_t a = 0; a < shots.size(); a++)
        for (size_t b = a + 1; b < shots.size(); b++) {
            size_t n = std::min(shots[a].size(), shots[b].size());
            double diff = 0, energy = 0;
            for (size_t i = 0; i < n; i++) {
                diff += std::fabs(shots[a][i] - shots[b][i]);
                energy += std::fabs(shots[a][i]) + std::fabs(shots[b][i]);
            }
            EXPECT_TRUE(shots[a].size() != shots[b].size() || diff > 0.2 * energy)
                << 21 + a << " and " << 21 + b;
        }
}

struct TuneCase {
    const char* name;
    double seconds;  // the length the tune is written for
    bool loops;
};

TEST_F(Content, TunesDecodeToTheirLengthAndLoopWithoutAClick) {
    const TuneCase cases[] = {
        {"Morse4", 4.6, false},
        {"testmusic", 32 * 4 * 60.0 / 118, true},
        {"IngameA", 36 * 4 * 60.0 / 128, true},
        {"IngameB", 40 * 4 * 60.0 / 136, true},
        {"IngameC", 36 * 4 * 60.0 / 124, true},
    };
    for (const TuneCase& t : cases) {
        SCOPED_TRACE(t.name);
        Pcm s = Sound(std::string("sfx/") + t.name + ".ogg");
        ASSERT_TRUE(s.data);
        EXPECT_EQ(s.channels, 2);
        EXPECT_EQ(s.bytes, 2);
        EXPECT_EQ(s.hertz, 44100);
        EXPECT_EQ(s.length, std::llround(t.seconds * 44100));
        if (t.loops) {
            EXPECT_GE(s.length, 60 * 44100);
            EXPECT_LE(s.length, 120 * 44100);
        }
        // Loudness: neither silent nor clipping.
        float peak = 0;
        double power = 0;
        for (int i = 0; i < s.length; i++)
            for (int c = 0; c < 2; c++) {
                peak = std::max(peak, std::fabs(s.At(i, c)));
                power += double(s.At(i, c)) * s.At(i, c);
            }
        EXPECT_GT(peak, 0.5f);
        EXPECT_LT(peak, 1.0f);
        EXPECT_GT(std::sqrt(power / (2.0 * s.length)), 0.05);
        if (!t.loops) continue;
        // The step from the last sample back to the first is no bigger than the steps the music
        // itself takes: compared with the largest step in the tune's first and last seconds.
        for (int c = 0; c < 2; c++) {
            float largest = 0;
            for (int i = 1; i < 44100; i++) {
                largest = std::max(largest, std::fabs(s.At(i, c) - s.At(i - 1, c)));
                int j = s.length - i;
                largest = std::max(largest, std::fabs(s.At(j, c) - s.At(j - 1, c)));
            }
            EXPECT_LE(std::fabs(s.At(0, c) - s.At(s.length - 1, c)), largest) << "channel " << c;
        }
    }
}

TEST(CreditText, KeepsItsGroupsAndNamesOnlyWhatWasUsed) {
    Array<String> lines = bb_Orvantide_MakeCreditText();
    ASSERT_EQ(Length(lines), 53);
    EXPECT_EQ(lines[52], String("End"));
    for (int separator : {5, 11, 24, 37, 51}) {
        EXPECT_EQ(lines[separator], String("-=-=-")) << separator;
        EXPECT_EQ(lines[separator - 1], String("")) << separator;
    }
    for (int blank : {0, 6, 12, 25, 38}) EXPECT_EQ(lines[blank], String("")) << blank;
    EXPECT_EQ(lines[1], String("A Game by"));
    EXPECT_EQ(lines[7], String("Developed using"));
    EXPECT_EQ(lines[13], String("Graphics"));
    EXPECT_EQ(lines[26], String("Audio"));
    EXPECT_EQ(lines[39], String("Thanks to"));
    EXPECT_EQ(lines[48], String("And everyone Else"));
    EXPECT_TRUE(lines[2].Contains(String("Vexmoor developers")));
    for (const String& line : lines) {
        for (const char* unused : {"FLStudio", "KORG", "SFXr", "Cool Edit", "EditUndo"}) {
            EXPECT_FALSE(line.Contains(String(unused))) << line.ToUtf8();
        }
    }
}

}  // namespace
