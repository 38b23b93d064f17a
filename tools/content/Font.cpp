// Font: letter grids for the printable characters, their smooth rendering, button glyphs and font sheets.
#include "Font.h"

#include <cstring>
#include <map>

#include "Palette.h"
#include "game/frontend/TextAdvance.h"

namespace content {
namespace {

// Each letter: rows of '#' (ink) and '.', separated by '|'; rows 0..6 cap height, 7..8 descenders.
struct GlyphDef {
    // Key into the map built by Grids(). The space has no entry, so it has width 0 and draws
    // nothing, yet DrawText still moves on past it.
    int ch;
    // Trailing empty rows may be left out, as in the quote marks with three rows. Rows of one
    // letter should be equally long, since the longest sets the width.
    const char* rows;
};

// Order does not matter for lookup, but a second entry for the same character would replace the
// first. Code 127 is a solid block, and it fills the last letter frame of both font sheets.
const GlyphDef kGlyphs[] = {
    {'!', "..#..|..#..|..#..|..#..|..#..|.....|..#.."},
    {'"', ".#.#.|.#.#.|.#.#."},
    {'#', ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#."},
    {'$', "..#..|.####|#.#..|.###.|..#.#|####.|..#.."},
    {'%', "##..#|##.#.|...#.|..#..|.#...|.#.##|#..##"},
    {'&', ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#"},
    {'\'', "..#..|..#..|..#.."},
    {'(', "...#.|..#..|.#...|.#...|.#...|..#..|...#."},
    {')', ".#...|..#..|...#.|...#.|...#.|..#..|.#..."},
    {'*', ".....|..#..|#.#.#|.###.|#.#.#|..#..|....."},
    {'+', ".....|..#..|..#..|#####|..#..|..#..|....."},
    {',', ".....|.....|.....|.....|.....|..#..|..#..|.#..."},
    {'-', ".....|.....|.....|.###.|.....|.....|....."},
    {'.', ".....|.....|.....|.....|.....|.....|..#.."},
    {'/', "....#|....#|...#.|..#..|.#...|#....|#...."},
    {'0', ".###.|#...#|#..##|#.#.#|##..#|#...#|.###."},
    {'1', "..#..|.##..|..#..|..#..|..#..|..#..|.###."},
    {'2', ".###.|#...#|....#|...#.|..#..|.#...|#####"},
    {'3', "####.|....#|....#|.###.|....#|....#|####."},
    {'4', "...#.|..##.|.#.#.|#..#.|#####|...#.|...#."},
    {'5', "#####|#....|####.|....#|....#|#...#|.###."},
    {'6', ".###.|#....|#....|####.|#...#|#...#|.###."},
    {'7', "#####|....#|...#.|..#..|.#...|.#...|.#..."},
    {'8', ".###.|#...#|#...#|.###.|#...#|#...#|.###."},
    {'9', ".###.|#...#|#...#|.####|....#|....#|.###."},
    {':', ".....|.....|..#..|.....|.....|..#..|....."},
    {';', ".....|.....|..#..|.....|.....|..#..|..#..|.#..."},
    {'<', "...#.|..#..|.#...|#....|.#...|..#..|...#."},
    {'=', ".....|.....|#####|.....|#####|.....|....."},
    {'>', ".#...|..#..|...#.|....#|...#.|..#..|.#..."},
    {'?', ".###.|#...#|....#|...#.|..#..|.....|..#.."},
    {'@', ".###.|#...#|#.###|#.#.#|#.###|#....|.####"},
    {'A', ".###.|#...#|#...#|#####|#...#|#...#|#...#"},
    {'B', "####.|#...#|#...#|####.|#...#|#...#|####."},
    {'C', ".###.|#...#|#....|#....|#....|#...#|.###."},
    {'D', "####.|#...#|#...#|#...#|#...#|#...#|####."},
    {'E', "#####|#....|#....|####.|#....|#....|#####"},
    {'F', "#####|#....|#....|####.|#....|#....|#...."},
    {'G', ".###.|#...#|#....|#.###|#...#|#...#|.####"},
    {'H', "#...#|#...#|#...#|#####|#...#|#...#|#...#"},
    {'I', ".###.|..#..|..#..|..#..|..#..|..#..|.###."},
    {'J', "..###|...#.|...#.|...#.|#..#.|#..#.|.##.."},
    {'K', "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#"},
    {'L', "#....|#....|#....|#....|#....|#....|#####"},
    {'M', "#.....#|##...##|#.#.#.#|#..#..#|#.....#|#.....#|#.....#"},
    {'N', "#...#|##..#|#.#.#|#..##|#...#|#...#|#...#"},
    {'O', ".###.|#...#|#...#|#...#|#...#|#...#|.###."},
    {'P', "####.|#...#|#...#|####.|#....|#....|#...."},
    {'Q', ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#"},
    {'R', "####.|#...#|#...#|####.|#.#..|#..#.|#...#"},
    {'S', ".####|#....|#....|.###.|....#|....#|####."},
    {'T', "#####|..#..|..#..|..#..|..#..|..#..|..#.."},
    {'U', "#...#|#...#|#...#|#...#|#...#|#...#|.###."},
    {'V', "#...#|#...#|#...#|#...#|#...#|.#.#.|..#.."},
    {'W', "#.....#|#.....#|#.....#|#..#..#|#.#.#.#|##...##|#.....#"},
    {'X', "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#"},
    {'Y', "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.."},
    {'Z', "#####|....#|...#.|..#..|.#...|#....|#####"},
    {'[', ".###.|.#...|.#...|.#...|.#...|.#...|.###."},
    {'\\', "#....|#....|.#...|..#..|...#.|....#|....#"},
    {']', ".###.|...#.|...#.|...#.|...#.|...#.|.###."},
    {'^', "..#..|.#.#.|#...#"},
    {'_', ".....|.....|.....|.....|.....|.....|.....|#####"},
    {'`', ".#...|..#.."},
    {'a', ".....|.....|.###.|....#|.####|#...#|.####"},
    {'b', "#....|#....|####.|#...#|#...#|#...#|####."},
    {'c', ".....|.....|.###.|#....|#....|#....|.###."},
    {'d', "....#|....#|.####|#...#|#...#|#...#|.####"},
    {'e', ".....|.....|.###.|#...#|#####|#....|.###."},
    {'f', ".##|#..|###|#..|#..|#..|#.."},
    {'g', ".....|.....|.####|#...#|#...#|#...#|.####|....#|.###."},
    {'h', "#....|#....|####.|#...#|#...#|#...#|#...#"},
    {'i', "#.|..|#.|#.|#.|#.|.#"},
    {'j', "...#|....|...#|...#|...#|...#|...#|#..#|.##."},
    {'k', "#...|#...|#..#|#.#.|##..|#.#.|#..#"},
    {'l', "#.|#.|#.|#.|#.|#.|.#"},
    {'m', ".......|.......|###.##.|#..#..#|#..#..#|#..#..#|#..#..#"},
    {'n', "....|....|###.|#..#|#..#|#..#|#..#"},
    {'o', ".....|.....|.###.|#...#|#...#|#...#|.###."},
    {'p', ".....|.....|####.|#...#|#...#|#...#|####.|#....|#...."},
    {'q', ".....|.....|.####|#...#|#...#|#...#|.####|....#|....#"},
    {'r', "....|....|#.##|##..|#...|#...|#..."},
    {'s', "....|....|.###|#...|.##.|...#|###."},
    {'t', ".#..|.#..|####|.#..|.#..|.#..|..##"},
    {'u', ".....|.....|#...#|#...#|#...#|#...#|.####"},
    {'v', ".....|.....|#...#|#...#|#...#|.#.#.|..#.."},
    {'w', ".......|.......|#.....#|#.....#|#..#..#|#.#.#.#|.#...#."},
    {'x', ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#"},
    {'y', ".....|.....|#...#|#...#|#...#|#...#|.####|....#|.###."},
    {'z', "....|....|####|...#|.##.|#...|####"},
    {'{', "...##|..#..|..#..|.#...|..#..|..#..|...##"},
    {'|', "..#..|..#..|..#..|..#..|..#..|..#..|..#..|..#.."},
    {'}', "##...|..#..|..#..|...#.|..#..|..#..|##..."},
    {'~', ".....|.....|.....|.##.#|#..#.|.....|....."},
    {127, "#####|#####|#####|#####|#####|#####|#####"},
};

struct Grid {
    int w = 0, h = 0;
    // Indexed as row, then column. The parser writes here directly, so a design must keep to 9
    // rows of at most 8 cells.
    bool on[9][8] = {};
    // Anything outside the design reads as blank, which lets DrawGlyph probe neighbours at the
    // edges without tests of its own.
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[y][x]; }
};

const std::map<int, Grid>& Grids() {
    // Parsed once, on the first call, and shared afterwards by every lookup. Being a local static,
    // it is ready whenever it is first needed, whatever the order in which files are initialised.
    static const std::map<int, Grid> grids = [] {
        std::map<int, Grid> m;
        for (const GlyphDef& g : kGlyphs) {
            Grid grid;
            int x = 0, y = 0;
            for (const char* p = g.rows;; p++) {
                // The end of the string closes the last row just as a separator does, so that row
                // is counted before the loop ends. The caret, with three rows of five, comes out
                // as w = 5 and h = 3.
                if (*p == '|' || *p == 0) {
                    grid.w = std::max(grid.w, x);
                    y++;
                    x = 0;
                    if (*p == 0) break;
                    continue;
                }
                if (*p == '#') grid.on[y][x] = true;
                x++;
            }
            grid.h = y;
            m[g.ch] = grid;
        }
        return m;
    }();
    return grids;
}

}  // namespace

int GlyphWidth(int ch) {
    auto it = Grids().find(ch);
    // The width of the design, blank columns included: 5 for '!' although its ink is one cell
    // wide, 2 for 'i'.
    return it == Grids().end() ? 0 : it->second.w;
}

void DrawGlyph(Layer& layer, int ch, V2 topLeft, float unit, Col colour) {
    auto it = Grids().find(ch);
    // A character without a design is skipped silently.
    if (it == Grids().end()) return;
    const Grid& g = it->second;
    // Ink: one square per grid cell (slightly rounded), and a stroke for each diagonal step that has no
    // square joining it, so that slopes come out smooth at large sizes and crisp at the smallest.
    auto sdf = [&](V2 p) {
        // From here on everything is in grid units, where a cell is 1 x 1; the result is scaled
        // back at the end.
        float gx = (p.x - topLeft.x) / unit, gy = (p.y - topLeft.y) / unit;
        int cx = (int)std::floor(gx), cy = (int)std::floor(gy);
        float d = 1e9f;
        // Only the cell under the point and its eight neighbours are searched, which keeps the
        // cost per point fixed. If none of them has ink, the distance stays huge and the point
        // counts as outside.
        for (int y = cy - 1; y <= cy + 1; y++)
            for (int x = cx - 1; x <= cx + 1; x++) {
                if (!g.At(x, y)) continue;
                V2 c{x + 0.5f, y + 0.5f};
                // The box is a full cell wide, so squares side by side touch and form an unbroken
                // bar.
                d = std::min(d, SdBox({gx, gy}, c, {0.5f, 0.5f}, 0.12f));
                // Looks only at the row below, so each diagonal pair is found once, from its upper
                // cell. In '/', cell (4, 1) meets (3, 2) with (3, 1) and (4, 2) blank, so a stroke
                // one cell thick runs from (4.5, 1.5) to (3.5, 2.5). If either of those two cells
                // had ink, it would already join the pair.
                for (int dx = -1; dx <= 1; dx += 2)
                    if (g.At(x + dx, y + 1) && !g.At(x + dx, y) && !g.At(x, y + 1))
                        d = std::min(d, SdSegment({gx, gy}, c, {c.x + dx, c.y + 1}, 0.5f));
            }
        // Back to design units, so that edges are equally sharp at every unit.
        return d * unit;
    };
    // One cell of margin on each side leaves room for the soft edge of the outline.
    Box b{topLeft.x - unit, topLeft.y - unit, topLeft.x + (g.w + 1) * unit, topLeft.y + (g.h + 1) * unit};
    layer.FillCol(b, sdf, colour);
}

void DrawText(Layer& layer, const std::string& text, V2 topLeft, float unit, Col colour) {
    float x = topLeft.x;
    // Read as unsigned, so bytes above 127 do not turn into negative character codes.
    for (unsigned char ch : text) {
        DrawGlyph(layer, ch, {x, topLeft.y}, unit, colour);
        // The step does not depend on the design's width; the adjustment per character comes from
        // the game's own TextAdvance.
        x += (7 + TextAdvance(ch)) * unit;
    }
}

float TextWidth(const std::string& text) {
    float w = 0;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char ch = text[i];
        // All characters but the last count their full step, as in DrawText; the last counts its
        // design width, and at least 1 for a closing space. "AB" is 7 + TextAdvance('A') + 5.
        // Empty text gives 0.
        w += i + 1 < text.size() ? 7 + TextAdvance(ch) : std::max(GlyphWidth(ch), 1);
    }
    return w;
}

void DrawTextCentred(Layer& layer, const std::string& text, V2 centre, float unit, Col colour) {
    // 3.5 is half of the seven capital rows; descenders hang below and do not shift the line.
    DrawText(layer, text, {centre.x - TextWidth(text) * unit / 2, centre.y - 3.5f * unit}, unit, colour);
}

namespace {

// ---- button glyphs (frames 96..127), drawn in the box at columns 5..14, rows 3..12 of the cell ----

const V2 kBtnCentre{1.0f, 0};  // centre of the box relative to the cell centre

// A small capital letter centred on c, in grid units of `unit`.
void Letter(Layer& l, int ch, V2 c, float unit, Col col) {
    // Centres on the letter's own width. A space has width 0 and draws nothing, which is how the
    // blank buttons are made.
    float w = (float)GlyphWidth(ch);
    DrawGlyph(l, ch, {c.x - w * unit / 2, c.y - 3.5f * unit}, unit, col);
}

void FaceButton(Layer& l, Col body, int letter, bool pressed) {
    // A pressed button moves down and to the right, shrinks and darkens; the letter shares the
    // same centre and moves with it.
    V2 c = kBtnCentre + (pressed ? V2{0.5f, 0.5f} : V2{0, 0});
    float r = pressed ? 4.3f : 4.8f;
    auto disc = [&](V2 p) { return SdCircle(p, c, r); };
    l.Fill(Around(c, r + 1), disc, [&](V2 p, float d) {
        Col base = pressed ? Shade(body, -0.35f) : body;
        float k = Bevel(disc, p, d, 1.2f);
        // Runs from -1 at the top edge to 1 at the bottom, so this term adds 0.15 to the shade at
        // the top and takes 0.15 away at the bottom.
        float g = (p.y - c.y) / r;
        return Shade(base, k * 0.45f - g * 0.15f);
    });
    Letter(l, letter, c + V2{0, 0.2f}, 1.0f * 0.85f, pressed ? Shade(kWhite, -0.3f) : kWhite);
}

void Shoulder(Layer& l, int letter, bool pressed) {
    // Pressed, it moves straight down, unlike the round buttons, which also shift sideways.
    V2 c = kBtnCentre + (pressed ? V2{0, 0.6f} : V2{0, 0});
    std::vector<V2> pts = {{c.x - 4.4f, c.y + 3.2f}, {c.x - 3.4f, c.y - 2.6f}, {c.x - 1.6f, c.y - 3.6f},
                           {c.x + 1.6f, c.y - 3.6f}, {c.x + 3.4f, c.y - 2.6f}, {c.x + 4.4f, c.y + 3.2f}};
    // Subtracting 0.4 from the distance pushes the outline out by that much and rounds the
    // polygon's corners.
    auto sdf = [&](V2 p) { return SdPolygon(p, pts) - 0.4f; };
    Col body = pressed ? Hex(0x3c4455) : Hex(0x7a8599);
    l.Fill(Around(c, 6), sdf, [&](V2 p, float d) { return Shade(body, Bevel(sdf, p, d, 1.0f) * 0.5f); });
    Letter(l, letter, c + V2{0, 0.2f}, 0.8f, pressed ? Hex(0xa7b1c2) : kWhite);
}

void SmallButton(Layer& l, int kind) {
    V2 c = kBtnCentre;
    auto pill = [&](V2 p) { return SdBox(p, c, {4.6f, 3.2f}, 3.0f); };
    l.Fill(Around(c, 6), pill,
           [&](V2 p, float d) { return Shade(Hex(0x566074), Bevel(pill, p, d, 1) * 0.5f); });
    Col w = kWhite;
    if (kind == 0) {  // back: two overlapped squares
        l.FillCol(
            Around(c, 3),
            [&](V2 p) {
                return SdBox(p, c + V2{-0.8f, -0.5f}, {1.4f, 1.1f});
            },
            w);
        // Drawn second and in a darker tone, so it covers the first square where they overlap and
        // the two stay distinct.
        l.FillCol(
            Around(c, 3),
            [&](V2 p) {
                return SdBox(p, c + V2{0.9f, 0.6f}, {1.4f, 1.1f});
            },
            Hex(0xd5dbe5));
    } else if (kind == 1) {  // start: three lines
        // Lines sit 1.3 apart and are 0.84 thick, which leaves a gap of 0.46 between them.
        for (int i = -1; i <= 1; i++)
            l.FillCol(
                Around(c, 3),
                [&](V2 p) {
                    return SdBox(p, c + V2{0, i * 1.3f}, {2.0f, 0.42f});
                },
                w);
    } else {  // a press of the stick: a ring around a dot
        l.FillCol(
            Around(c, 3), [&](V2 p) { return SdRing(p, c, 1.9f, 0.4f); }, w);
        l.FillCol(
            Around(c, 3), [&](V2 p) { return SdCircle(p, c, 0.8f); }, w);
    }
}

// Stick pushed towards dir (0 up, 90 right ...), or centred for dir < 0.
void Stick(Layer& l, float dir) {
    V2 c = kBtnCentre;
    auto base = [&](V2 p) { return SdCircle(p, c, 4.8f); };
    l.Fill(Around(c, 6), base,
           [&](V2 p, float d) { return Shade(Hex(0x2b3140), Bevel(base, p, d, 1) * 0.4f); });
    // The cap moves 1.4 from the centre; with its radius of 2.9 it reaches 4.3 and so stays inside
    // the base of 4.8.
    V2 k = dir < 0 ? c : c + Dir(dir) * 1.4f;
    auto cap = [&](V2 p) { return SdCircle(p, k, 2.9f); };
    l.Fill(Around(k, 4), cap,
           [&](V2 p, float d) { return Shade(Hex(0xa7b1c2), Bevel(cap, p, d, 1.2f) * 0.5f); });
    if (dir >= 0) {
        // The arrow's tip is 4.2 out, its two back corners 2.4 out and 1.6 to either side. For dir
        // = 90 that is (4.2, 0), (2.4, 1.6) and (2.4, -1.6) from the centre. It is drawn last,
        // over the cap.
        V2 t = c + Dir(dir) * 4.2f, s1 = c + Dir(dir) * 2.4f + Dir(dir + 90) * 1.6f,
           s2 = c + Dir(dir) * 2.4f + Dir(dir - 90) * 1.6f;
        V2 tri[3] = {t, s1, s2};
        l.FillCol(
            Around(c, 6), [&](V2 p) { return SdPolygon(p, tri, 3); }, kAmber);
    }
}

void KeyCap(Layer& l, int letter) {
    V2 c = kBtnCentre;
    auto cap = [&](V2 p) { return SdBox(p, c, {4.7f, 4.7f}, 1.6f); };
    l.Fill(Around(c, 6), cap, [&](V2 p, float d) {
        // The key's top face is smaller and sits 0.6 higher than the key, so the darker side shows
        // 0.6 above it and 1.8 below, which makes the key look raised.
        float top = SdBox(p, c + V2{0, -0.6f}, {3.6f, 3.5f}, 1.2f);
        Col body = top < 0 ? Hex(0xd5dbe5) : Hex(0x7a8599);
        return Shade(body, Bevel(cap, p, d, 0.8f) * 0.4f);
    });
    // Shifted by the same 0.6, so the letter is centred on the top face and not on the whole key.
    Letter(l, letter, c + V2{0, -0.6f}, 0.8f, Hex(0x141b2d));
}

void ButtonGlyph(Layer& l, int frame) {
    // Thirteen keys for frames 112 to 124 in this order: 112 is J and 124 is D. Moving a letter
    // changes which frame shows it.
    static const char kKeys[] = "JKLIUOQEFWSAD";
    // Paired by index with faceLetters, so both arrays must change together; frame 96 is the first
    // colour with A.
    const Col faces[4] = {Hex(0x3fbf5a), Hex(0xd8423c), Hex(0x3a7be0), Hex(0xe8b820)};
    const char faceLetters[4] = {'A', 'B', 'X', 'Y'};
    if (frame >= 96 && frame <= 99) FaceButton(l, faces[frame - 96], faceLetters[frame - 96], false);
    if (frame == 100) Shoulder(l, 'L', false);
    if (frame == 101) Shoulder(l, 'R', false);
    if (frame >= 102 && frame <= 103) SmallButton(l, frame - 102);
    if (frame == 104) Stick(l, -1);
    // Frames 105 to 108 are up, down, left and right, so the angles are not in rising order.
    if (frame >= 105 && frame <= 108) Stick(l, (float[]){0, 180, 270, 90}[frame - 105]);
    // Frames 109 and 110 are the pressed shapes without a letter.
    if (frame == 109) FaceButton(l, Hex(0x7a8599), ' ', true);
    if (frame == 110) Shoulder(l, ' ', true);
    if (frame >= 112 && frame <= 124) KeyCap(l, kKeys[frame - 112]);
    // Blank keys fill the remaining numbers, so no frame from 96 to 127 is left empty.
    if (frame == 111 || frame >= 125) KeyCap(l, ' ');
}

}  // namespace

Layer BuildTextFont(float s) {
    Sheet sheet(16, 16, 128, 16, s);
    for (int f = 0; f < 128; f++) {
        Layer cell = Layer::Frame(16, 16, s);
        // Meaningful for the first 96 frames only, codes 32 to 127; later frames are chosen by f
        // itself.
        int ch = f + 32;
        if (f < 96) {
            // The letter starts 4 units left of the pen (the cell centre); capitals on rows 4..10. Ink and
            // shadow of a five-unit letter end 2 units right of the pen, so a text whose last letter sits
            // 3 units from the window's edge (the menu's best scores at 1.5 times size) keeps its shadow.
            V2 tl{-4, -4};
            // Ink gets a layer of its own, so the tint below touches the letter and not its
            // shadow.
            Layer ink = Layer::Frame(16, 16, s);
            DrawGlyph(ink, ch, tl, 1, kWhite);
            // A faint cool tone towards the bottom gives the white letters some body under any tint.
            ink.Each(ink.Bounds(), [](V2 p, float* px) {
                // Goes from 1 at the top of the capitals (y = -4) to 0.84 at the foot of the
                // descenders (y = 5). Blue is kept 0.04 higher, up to 1, which gives the cool
                // tone; alpha is not changed.
                float k = 1 - 0.16f * Clamp01((p.y + 4) / 9);
                px[0] *= k;
                px[1] *= k;
                px[2] *= std::min(1.0f, k + 0.04f);
            });
            Layer shadow = ink.Silhouette({1, 1}, 0, Col{0.02f, 0.03f, 0.08f, 0.85f});
            // The shadow goes in first so that the ink covers it where they overlap.
            cell.Paste(shadow, 0, 0);
            cell.Paste(ink, 0, 0);
        } else {
            Layer art = Layer::Frame(16, 16, s);
            ButtonGlyph(art, f);
            // Taken from the finished glyph, so body, letter and arrow cast one common shadow.
            Layer shadow = art.Silhouette({0.6f, 0.8f}, 0.3f, Col{0, 0, 0, 0.6f});
            cell.Paste(shadow, 0, 0);
            cell.Paste(art, 0, 0);
        }
        sheet.Put(f, cell);
    }
    return sheet.Image();
}

Layer BuildDefaultFont() {
    // 96 frames of 10 pixels make the 960, at one pixel per design unit.
    Layer out(960, 10, 1, 0, 0);
    for (int f = 0; f < 96; f++) {
        int ch = f + 32;
        // Used to centre the letter on whole pixels, which keeps the ink crisp; a half rounds to
        // the right. 'A' is frame 33 with w = 5, so left = 330 + 1 + 1 = 332. An 'i' with w = 2
        // gets 2.5 rounded up to 3.
        int w = GlyphWidth(ch);
        // Frame f spans x = 10f .. 10f + 9; its inner 8 columns start at 10f + 1. Letters sit one row down.
        float left = 10.0f * f + 1 + std::floor((8 - 1 - w) / 2.0f + 0.5f);
        // Starting one row down, the nine letter rows fill pixel rows 1 to 9 and just fit the
        // height of 10.
        DrawGlyph(out, ch, {left, 1}, 1, kWhite);
    }
    return out;
}

}  // namespace content
