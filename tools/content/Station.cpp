// Station: floor tiles, wall pieces and door halves, the pictures the arena is built from.
#include "Art.h"
#include "Palette.h"

namespace content {
namespace {

// ---- floor tiles ----

struct TileStyle {
    Col base, seam, accent;
    int pattern;
};

// Panel seams of an n x n grid over the 64-unit tile: distance to the nearest seam line (0 on the line).
float SeamDist(V2 p, float cell) {
    float fx = std::fmod(p.x + 32 + 1000 * cell, cell), fy = std::fmod(p.y + 32 + 1000 * cell, cell);
    return std::min(std::min(fx, cell - fx), std::min(fy, cell - fy));
}

Col PanelFloor(V2 p, float px, const TileStyle& st, float cell, float seamWidth) {
    // Distance inside the panel, its outward normal and a bevel of one unit.
    float fx = std::fmod(p.x + 32 + 1000 * cell, cell) - cell / 2,
          fy = std::fmod(p.y + 32 + 1000 * cell, cell) - cell / 2;
    V2 q{fx, fy};
    auto sdf = [&](V2 v) { return SdBox(v, {0, 0}, {cell / 2 - seamWidth, cell / 2 - seamWidth}, 0.8f); };
    float d = sdf(q);
    V2 n = Grad(sdf, q);
    float edge = Smooth(-1.4f, 0, d) * Lit(n);
    Col c = Shade(st.base, edge * 0.35f);
    float cov = Clamp01(0.5f - d / px);
    return Mix(st.seam, c, cov);
}

Col TilePixel(int f, V2 p, float px) {
    static const TileStyle styles[16] = {
        {Hex(0x10141f), Hex(0x07090f), Hex(0x1a2030), 0},  // unlit
        {Hex(0x4a5468), Hex(0x1e2330), kAmber, 1},         // steel plates
        {Hex(0x5a5a5e), Hex(0x24242a), kAmber, 2},         // small warm panels
        {Hex(0x2a3340), Hex(0x0c1016), kCyan, 3},          // grate over a cyan glow
        {Hex(0x4c4c52), Hex(0x1c1c22), kAmber, 4},         // hazard border
        {Hex(0x596273), Hex(0x272c38), kSteel5, 5},        // tread plate
        {Hex(0x3d5c60), Hex(0x17272b), kCyan, 6},          // teal with a light strip
        {Hex(0x5e4a3c), Hex(0x2a1e17), kAmber, 1},         // rusted plates
        {Hex(0x6a7468), Hex(0x323a33), kGreen, 7},         // lab tiles
        {Hex(0x454d5c), Hex(0x1a1f2a), kSteel4, 8},        // vent
        {Hex(0x4e4860), Hex(0x221e30), kViolet, 9},        // violet panels with cross seams
        {Hex(0x3a3f48), Hex(0x181b21), kYellow, 10},       // cargo bay markings
        {Hex(0x2f3e5c), Hex(0x141c2c), kBlue, 11},         // crew quarters
        {Hex(0x56606e), Hex(0x262b33), kSteel4, 12},       // large bolted plate
        {Hex(0x5a3436), Hex(0x281416), kRed, 1},           // alert red plates
        {Hex(0x4a5560), Hex(0x1d232a), kCyan, 2},          // cold small panels
    };
    const TileStyle& st = styles[f];
    Col c;
    switch (st.pattern) {
        case 0: {  // unlit: a dim trace of plates
            c = PanelFloor(p, px, st, 32, 0.7f);
            break;
        }
        case 1:
            c = PanelFloor(p, px, st, 32, 0.8f);
            {  // rivets near each panel corner
                float fx = std::fmod(p.x + 32 + 3200, 32.0f), fy = std::fmod(p.y + 32 + 3200, 32.0f);
                float rx = std::min(std::fabs(fx - 3.5f), std::fabs(fx - 28.5f));
                float ry = std::min(std::fabs(fy - 3.5f), std::fabs(fy - 28.5f));
                float d = std::sqrt(rx * rx + ry * ry) - 1.1f;
                float cov = Clamp01(0.5f - d / px);
                c = Mix(c, Shade(st.base, 0.35f), cov * 0.9f);
                c = Mix(
                    c, Shade(st.base, -0.5f),
                    Clamp01(0.5f -
                            (std::sqrt((rx - 0.5f) * (rx - 0.5f) + (ry - 0.5f) * (ry - 0.5f)) - 1.3f) / px) *
                        (1 - cov) * 0.5f);
            }
            break;
        case 2:
            c = PanelFloor(p, px, st, 16, 0.6f);
            break;
        case 3: {  // grate: bars over a glowing pit
            float bars = std::fabs(std::fmod(p.x + 32 + 640, 4.0f) - 2);
            float rail = SeamDist(p, 32);
            float glow = 0.5f + 0.5f * std::cos(Len(p - V2{0, 0}) * 0.08f);
            Col pit = Mix(Hex(0x05080c), Shade(st.accent, -0.55f), glow * 0.8f);
            Col bar = Shade(st.base, 0.1f - 0.25f * Clamp01((bars - 0.6f)));
            c = Mix(pit, bar, Clamp01(0.5f - (bars - 1.1f) / px));
            c = Mix(c, PanelFloor(p, px, st, 32, 0.8f), Clamp01(0.5f - (rail - 2.2f) / px));
            break;
        }
        case 4: {  // hazard stripes around the tile's edge
            c = PanelFloor(p, px, st, 32, 0.8f);
            float e = 32 - std::max(std::fabs(p.x), std::fabs(p.y));
            if (e < 6.5f) {
                float s = std::fmod(p.x + p.y + 640, 8.0f);
                float stripe = Clamp01(0.5f - (std::fabs(s - 4) - 2) / px);
                Col h = Mix(Hex(0x1a1a1a), Shade(st.accent, -0.15f), stripe);
                float band = Clamp01(0.5f - (std::fabs(e - 3.8f) - 2.2f) / px);
                c = Mix(c, h, band);
            }
            break;
        }
        case 5: {  // tread plate: raised diagonal lozenges
            c = PanelFloor(p, px, st, 64, 0.9f);
            V2 q{std::fmod(p.x + 32 + 640, 8.0f) - 4, std::fmod(p.y + 32 + 640, 8.0f) - 4};
            bool alt = int(std::floor((p.x + 32) / 8) + std::floor((p.y + 32) / 8)) % 2 == 0;
            V2 r = Rot(q, alt ? 45 : -45);
            float d = SdBox(r, {0, 0}, {2.6f, 0.55f}, 0.5f);
            float inner = SeamDist(p, 64);
            if (inner > 2) {
                c = Mix(c, Shade(st.base, 0.28f), Clamp01(0.5f - d / px));
                c = Mix(c, Shade(st.base, -0.35f),
                        Clamp01(0.5f - SdBox(r + V2{0.4f, 0.4f}, {0, 0}, {2.6f, 0.55f}, 0.5f) / px) *
                            Clamp01(0.5f + d / px) * 0.6f);
            }
            break;
        }
        case 6: {  // panels with a light strip across the middle
            c = PanelFloor(p, px, st, 32, 0.8f);
            float d = std::fabs(p.y) - 1.2f;
            float strip = Clamp01(0.5f - d / px);
            float glow = std::exp(-std::fabs(p.y) * 0.35f) * 0.35f;
            c = Mix(c, st.accent, glow);
            c = Mix(c, Mix(st.accent, kWhite, 0.5f),
                    strip * (std::fabs(std::fmod(p.x + 64, 8.0f) - 4) < 3 ? 1.0f : 0.4f));
            break;
        }
        case 7: {  // lab tiles with a green cross in one
            c = PanelFloor(p, px, st, 16, 0.5f);
            c = Shade(c,
                      0.08f * std::sin((std::floor((p.x + 32) / 16) * 3 + std::floor((p.y + 32) / 16) * 5)));
            V2 q = p - V2{-16, -16};
            float cross = std::min(SdBox(q, {0, 0}, {4.5f, 1.4f}), SdBox(q, {0, 0}, {1.4f, 4.5f}));
            c = Mix(c, Shade(st.accent, -0.2f), Clamp01(0.5f - cross / px) * 0.85f);
            break;
        }
        case 8: {  // round vent with fan blades
            c = PanelFloor(p, px, st, 64, 0.9f);
            float r = Len(p);
            float hole = r - 20;
            float ang = std::atan2(p.y, p.x);
            float blade = std::sin(ang * 6 + r * 0.12f);
            Col pit = Mix(Hex(0x06080c), Shade(st.base, -0.2f),
                          Clamp01(blade * 0.5f + 0.5f) * Clamp01((r - 4) / 6));
            c = Mix(c, Shade(st.base, -0.45f), Clamp01(0.5f - (std::fabs(r - 21.5f) - 1.5f) / px));
            c = Mix(c, pit, Clamp01(0.5f - hole / px));
            c = Mix(c, Shade(st.base, 0.2f), Clamp01(0.5f - (r - 4) / px));
            c = Mix(c, Shade(st.base, 0.45f),
                    Clamp01(0.5f - (std::fabs(r - 23.5f) - 0.5f) / px) * Clamp01(-(p.x + p.y) / 30));
            break;
        }
        case 9: {  // violet panels with a bright cross seam
            c = PanelFloor(p, px, st, 32, 0.8f);
            float d = std::min(std::fabs(p.x), std::fabs(p.y)) - 0.5f;
            c = Mix(c, Mix(st.accent, kWhite, 0.3f), Clamp01(0.5f - d / px) * 0.8f);
            c = Mix(c, st.accent, std::exp(-std::min(std::fabs(p.x), std::fabs(p.y)) * 0.5f) * 0.25f);
            break;
        }
        case 10: {  // cargo bay: yellow guide lines and chevrons
            c = PanelFloor(p, px, st, 64, 0.9f);
            float line = std::fabs(std::fabs(p.x) - 20) - 1.1f;
            c = Mix(c, Shade(st.accent, -0.1f), Clamp01(0.5f - line / px) * 0.9f);
            float chev = std::fabs(std::fmod(p.y + std::fabs(p.x) * 0.8f + 640, 16.0f) - 8) - 2;
            if (std::fabs(p.x) < 9) c = Mix(c, Shade(st.accent, -0.35f), Clamp01(0.5f - chev / px) * 0.6f);
            break;
        }
        case 11: {  // crew quarters: woven soft floor
            float n = Noise2((p.x + 32) * 0.5f, (p.y + 32) * 0.5f, 17, 32);
            float weave = 0.5f + 0.5f * std::sin(p.x * 1.6f) * std::sin(p.y * 1.6f);
            c = Shade(st.base, (n - 0.5f) * 0.25f + (weave - 0.5f) * 0.12f);
            float s = SeamDist(p, 64);
            c = Mix(st.seam, c, Clamp01((s - 0.6f) / px + 0.5f));
            break;
        }
        case 12: {  // one large plate, diagonal seams, bolts
            c = PanelFloor(p, px, st, 64, 0.9f);
            float diag = std::fabs(std::fabs(p.x) - std::fabs(p.y)) * 0.7071f - 0.45f;
            if (std::max(std::fabs(p.x), std::fabs(p.y)) < 29)
                c = Mix(c, st.seam, Clamp01(0.5f - diag / px) * 0.8f);
            for (int k = 0; k < 4; k++) {
                V2 b = Rot({0, -14}, 90.0f * k);
                float d = Len(p - b) - 1.5f;
                c = Mix(c, Shade(st.base, 0.35f), Clamp01(0.5f - d / px));
            }
            break;
        }
        default:
            c = st.base;
    }
    // Each tile lies under one ceiling light: a warm pool at its centre, darker towards its edges
    // (symmetric, so neighbouring tiles meet at the same brightness).
    float r = Len(p) / 45.0f;
    float light = f == 0 ? 0.0f : 0.22f * (1 - r * r) - 0.05f;
    c = light > 0 ? Mix(c, Mix(c, kAmber, 0.5f), light) : c;
    c = Shade(c, light * 0.5f);
    // Fine grain keeps large plates from looking flat.
    float grain = Noise2(p.x * 0.9f + 99, p.y * 0.9f, 5 + f, 58) - 0.5f;
    c = Shade(c, grain * 0.05f);
    // Floors stay a step darker than the walls standing on them.
    c = Shade(c, -0.22f);
    c.a = 1;
    return c;
}

// ---- walls ----

constexpr float kWallHalf = 6.0f;

// The wall's outline for a neighbour mask: a rounded block at the centre and an arm towards each neighbour,
// arms running past the cell edge so that pieces continue seamlessly into each other.
float WallShape(V2 p, int mask) {
    float d = SdBox(p, {0, 0}, {kWallHalf, kWallHalf}, 2.5f);
    if (mask & 1) d = Union(d, SdBox(p, {-12, 0}, {12, kWallHalf}));
    if (mask & 4) d = Union(d, SdBox(p, {12, 0}, {12, kWallHalf}));
    if (mask & 2) d = Union(d, SdBox(p, {0, -12}, {kWallHalf, 12}));
    if (mask & 8) d = Union(d, SdBox(p, {0, 12}, {kWallHalf, 12}));
    return d;
}

// The recessed channel along the wall's top, following the arms.
float ChannelShape(V2 p, int mask) {
    float d = (mask == 5 || mask == 10) ? 1e9f : SdCircle(p, {0, 0}, 2.6f);
    if (mask & 1) d = Union(d, SdBox(p, {-12, 0}, {12, 1.1f}));
    if (mask & 4) d = Union(d, SdBox(p, {12, 0}, {12, 1.1f}));
    if (mask & 2) d = Union(d, SdBox(p, {0, -12}, {1.1f, 12}));
    if (mask & 8) d = Union(d, SdBox(p, {0, 12}, {1.1f, 12}));
    return d;
}

void DrawWallPiece(Layer& c, int mask, int variant, bool vertical) {
    auto shape = [mask](V2 p) { return WallShape(p, mask); };
    Box all = c.Bounds();
    // Soft shadow on the floor, towards the lower right.
    c.FillCol(
        all,
        [&](V2 p) {
            return shape(p - V2{1.0f, 1.25f}) + 0.3f;
        },
        Col{0, 0, 0, 0.55f}, 1.6f);
    float px = c.PixelSize();
    // Along-axis coordinate for details of straight runs.
    auto along = [&](V2 p) { return vertical ? p.y : p.x; };
    auto across = [&](V2 p) { return vertical ? p.x : p.y; };
    c.Fill(all, shape, [&](V2 p, float d) {
        V2 n = Grad(shape, p);
        float rim = Smooth(-1.8f, 0, d);
        float lit = Lit(n);
        Col top = kSteel2;
        // Brushed surface: faint streaks along the run.
        float streak = Noise2(along(p) * 0.15f + variant * 7.0f, across(p) * 1.7f, 31, 0) - 0.5f;
        top = Shade(top, streak * 0.06f);
        // Bright top edge and dark lower edge, then the outline.
        Col col = Shade(top, rim * lit * (lit > 0 ? 0.55f : 0.6f));
        float ol = Smooth(-0.75f, -0.15f, d);
        col = Mix(col, kOutline, ol * 0.85f);
        // Channel.
        float ch = ChannelShape(p, mask);
        float chCov = Clamp01(0.5f - ch / px);
        Col chCol = Shade(kSteel0, -0.15f);
        // The channel's lower-right lip catches the light.
        V2 cn = Grad([mask](V2 v) { return ChannelShape(v, mask); }, p);
        float lip = Clamp01(0.5f - (std::fabs(ch) - 0.35f) / px) * -Lit(cn);
        col = Mix(col, chCol, chCov);
        col = lip > 0 ? Mix(col, Shade(kSteel3, 0.2f), lip * 0.6f) : Mix(col, kOutline, -lip * 0.3f);
        // A hub where runs meet or end.
        bool straight = mask == 5 || mask == 10;
        if (!straight) {
            float hub = SdCircle(p, {0, 0}, 2.3f);
            float hcov = Clamp01(0.5f - hub / px);
            float hb = Bevel([](V2 v) { return SdCircle(v, {0, 0}, 2.3f); }, p, hub, 1.0f);
            col = Mix(col, Shade(kSteel3, hb * 0.5f), hcov);
            col = Mix(col, kAmber, Clamp01(0.5f - (SdCircle(p, {0, 0}, 0.8f)) / px) * 0.9f);
        }
        // Details of straight pieces stay inside |along| < 5 so that runs join cleanly.
        if (straight) {
            float a = along(p), b = across(p);
            switch (variant) {
                case 1:
                case 9: {  // rivets on both sides of the channel
                    for (int s = -1; s <= 1; s += 2)
                        for (int t = -1; t <= 1; t += 2) {
                            float dr = Len(V2{a - t * 3.5f, b - s * 3.6f}) - 0.75f;
                            col = Mix(col, Shade(kSteel4, 0.1f), Clamp01(0.5f - dr / px));
                        }
                    break;
                }
                case 2:
                case 3: {  // a warning light in the channel
                    Col lc = variant == 2 ? kAmber : kCyan;
                    float dl = SdBox(V2{a, b}, {0, 0}, {2.2f, 0.9f}, 0.6f);
                    col = Mix(col, Mix(lc, kWhite, Clamp01(-dl * 0.8f)), Clamp01(0.5f - dl / px));
                    col = Mix(col, lc, std::exp(-std::max(dl, 0.0f) * 1.2f) * 0.35f * chCov);
                    break;
                }
                case 4: {  // vent slits across the top
                    for (int k = -2; k <= 2; k++) {
                        float dv = SdBox(V2{a - k * 1.6f, b}, {0, 0}, {0.45f, 4.0f}, 0.3f);
                        col = Mix(col, Shade(kOutline, 0.1f), Clamp01(0.5f - dv / px) * 0.85f);
                    }
                    break;
                }
                case 5: {  // hazard panel
                    float dp = SdBox(V2{a, b}, {0, 0}, {4.0f, 4.3f}, 0.5f);
                    float s = std::fmod(a + b + 64, 3.0f);
                    Col hz = Mix(Hex(0x141414), kAmber, Clamp01(0.5f - (std::fabs(s - 1.5f) - 0.75f) / px));
                    col = Mix(col, Shade(hz, -0.1f), Clamp01(0.5f - dp / px) * 0.9f);
                    break;
                }
                case 6: {  // a pipe clamp across the wall
                    float dp = SdBox(V2{a, b}, {0, 0}, {1.3f, 5.6f}, 0.6f);
                    float hl = Clamp01(0.5f - (std::fabs(a + 0.6f) - 0.3f) / px);
                    col = Mix(col, Mix(Shade(kSteel3, 0.05f), kSteel5, hl * 0.6f), Clamp01(0.5f - dp / px));
                    break;
                }
                case 7: {  // a small status screen
                    float ds = SdBox(V2{a, b}, {0, 0}, {3.2f, 2.2f}, 0.5f);
                    float scan = 0.5f + 0.5f * std::sin(b * 6);
                    Col scr = Mix(Hex(0x0b2a22), kGreen, 0.35f + 0.25f * scan);
                    col = Mix(col, kOutline, Clamp01(0.5f - (ds - 0.5f) / px));
                    col = Mix(col, scr, Clamp01(0.5f - ds / px));
                    break;
                }
                case 8: {  // a seam across the run
                    float dv = std::fabs(a) - 0.3f;
                    col = Mix(col, kSteel0, Clamp01(0.5f - dv / px) * 0.8f);
                    break;
                }
                case 10: {  // red light
                    float dl = Len(V2{a, b}) - 1.3f;
                    col = Mix(col, Mix(kRed, kWhite, Clamp01(-dl)), Clamp01(0.5f - dl / px));
                    break;
                }
                default:
                    break;
            }
        }
        col.a = 1;
        return col;
    });
}

}  // namespace

void DrawTile(Layer& c, int f) {
    float px = c.PixelSize();
    c.Fill(
        c.Bounds(), [](V2) { return -1.0f; }, [&](V2 p, float) { return TilePixel(f, p, px); });
}

int WallPieceForMask(int mask) {
    static const int table[16] = {-1, 10, 9, 3, 11, -1, 2, 7, 8, 1, -1, 5, 0, 6, 4, 12};
    return table[mask & 15];
}

void DrawWall(Layer& c, int f) {
    if (f < 13) {
        for (int m = 0; m < 16; m++)
            if (WallPieceForMask(m) == f) DrawWallPiece(c, m, 0, false);
    } else if (f >= 16 && f < 32) {
        DrawWallPiece(c, 10, (f - 16) % 12, true);
    } else if (f >= 32 && f < 48) {
        DrawWallPiece(c, 5, (f - 32 + 5) % 12, false);
    } else {
        // Spare frames: free-standing pillars.
        DrawWallPiece(c, 0, 0, false);
    }
}

void DrawDoor(Layer& c, int f) {
    int half = f / 8, step = f % 8;
    if (half > 3) return;
    // Local frame: u runs from the half's outer edge (0) towards the door's centre line (16), v across.
    auto local = [half](V2 p) -> V2 {
        switch (half) {
            case 0:
                return {p.x + 8, p.y};
            case 1:
                return {8 - p.x, p.y};
            case 2:
                return {p.y + 8, p.x};
            default:
                return {8 - p.y, p.x};
        }
    };
    float px = c.PixelSize();
    Box all = c.Bounds();
    // The floor track the halves run in.
    c.Fill(
        all,
        [&](V2 p) {
            return SdBox(local(p), {8, 0}, {9, 5.8f});
        },
        [&](V2 p, float d) {
            V2 q = local(p);
            Col col = Mix(Hex(0x0b0e16), Hex(0x1b2130), Smooth(-5.8f, 0, d));
            float groove = std::fabs(q.y) - 0.7f;
            col = Mix(col, Mix(kCyanDark, kCyan, 0.3f), Clamp01(0.5f - groove / px) * 0.55f);
            return col;
        });
    float len = 1.5f + 14.5f * step / 7.0f;  // visible length of the panel
    auto panel = [&](V2 p) { return SdBox(local(p), {(len - 6) / 2, 0}, {(len + 6) / 2, 5.0f}, 0.6f); };
    if (step > 0 || true) {
        c.FillCol(
            all,
            [&](V2 p) {
                return panel(p - V2{0.9f, 1.1f}) + 0.2f;
            },
            Col{0, 0, 0, 0.5f}, 1.4f);
        c.Fill(all, panel, [&](V2 p, float d) {
            V2 q = local(p);
            V2 n = Grad(panel, p);
            Col col = Hex(0x3e4a60);
            // Ribs across the panel.
            float rib = std::fabs(std::fmod(q.x - len + 64, 3.0f) - 1.5f);
            col = Shade(col, (rib < 0.5f ? 0.06f : -0.04f));
            // Hazard stripes on the leading edge, where the halves meet.
            float lead = len - q.x;
            if (lead < 3.2f) {
                float s = std::fmod(q.x + q.y * (half % 2 ? -1.0f : 1.0f) + 64, 3.0f);
                Col hz = Mix(Hex(0x15151a), kAmber, Clamp01(0.5f - (std::fabs(s - 1.5f) - 0.75f) / px));
                col = Mix(col, hz,
                          Clamp01(0.5f - (lead - 3.2f) / px + 0.5f) * Clamp01((lead - 0.5f) / px + 0.5f));
            }
            // Status light: red while shut, green once open.
            float dl = Len(V2{q.x - (len - 5.5f), q.y - 3.2f}) - 0.8f;
            Col lamp = step >= 6 ? kRed : (step <= 1 ? kGreen : kAmber);
            col = Mix(col, Mix(lamp, kWhite, Clamp01(-dl)), Clamp01(0.5f - dl / px));
            // Bevel and outline.
            float rim = Smooth(-1.3f, 0, d) * Lit(n);
            col = Shade(col, rim * 0.5f);
            col = Mix(col, kOutline, Smooth(-0.7f, -0.1f, d) * 0.85f);
            col.a = 1;
            return col;
        });
    }
}

}  // namespace content
