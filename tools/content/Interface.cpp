// Interface: badges, the station dial, buttons, icons, the title, the makers' logo and the spare menu art.
#include "Art.h"
#include "Font.h"
#include "Palette.h"

namespace content {
namespace {

// w is the full thickness, while SdRing takes half of it: r = 24 and w = 3 cover the radii 22.5 to
// 25.5. The box handed to FillCol reaches r + w + 1, which leaves room for the soft edge.
void Ring(Layer& l, V2 c, float r, float w, Col col) {
    l.FillCol(
        Around(c, r + w + 1), [c, r, w](V2 p) { return SdRing(p, c, r, w / 2); }, col);
}

// Corners alternate between r0 and r1, starting with r0 at angle rot. Five points give ten
// corners, 36 degrees apart.
std::vector<V2> Star(V2 c, int points, float r0, float r1, float rot = 0) {
    std::vector<V2> v;
    for (int k = 0; k < points * 2; k++) v.push_back(c + Dir(rot + k * 180.0f / points) * (k % 2 ? r1 : r0));
    return v;
}
// r is the distance to the corners, so the flat sides lie nearer: a hexagon with r = 28 has its
// sides about 24.2 from the centre.
std::vector<V2> Regular(V2 c, int n, float r, float rot = 0) {
    std::vector<V2> v;
    for (int k = 0; k < n; k++) v.push_back(c + Dir(rot + k * 360.0f / n) * r);
    return v;
}

// Symbols for badges and icons, drawn white in a box of radius r around c.
void Symbol(Layer& l, int kind, V2 c, float r, Col col) {
    // The shapes below are laid out in a box reaching 10 units each way from its centre, with y
    // growing downward; u converts those units to the caller's size.
    float u = r / 10;
    // The remainder lets callers pass a running number: 13 draws the lightning bolt again, and a
    // remainder of 11 reaches the default.
    switch (kind % 12) {
        case 0: {
            auto v = Star(c, 5, 9.5f * u, 4.0f * u);
            l.FillCol(
                Around(c, r + 1), [v](V2 p) { return SdPolygon(p, v); }, col);
            break;
        }
        case 1: {  // lightning bolt
            // The last three corners are the first three with both signs turned, so the bolt looks
            // the same after half a turn. Change them in pairs to keep that.
            std::vector<V2> v = {c + V2{2, -10} * u, c + V2{-5, 1} * u, c + V2{0, 1} * u,
                                 c + V2{-2, 10} * u, c + V2{5, -1} * u, c + V2{0, -1} * u};
            l.FillCol(
                Around(c, r + 1), [v](V2 p) { return SdPolygon(p, v); }, col);
            break;
        }
        case 2: {  // disk
            l.FillCol(
                Around(c, r + 1),
                [c, u](V2 p) { return Cut(SdCircle(p, c, 8.5f * u), SdCircle(p, c, 2.5f * u)); }, col);
            break;
        }
        case 3: {  // crosshair
            Ring(l, c, 6.5f * u, 1.8f * u, col);
            for (int k = 0; k < 4; k++) {
                // The four strokes run from 4 to 10 units out and cross the ring at 6.5, which
                // leaves the middle open.
                V2 a = c + Dir(k * 90.0f) * 4 * u, b = c + Dir(k * 90.0f) * 10 * u;
                l.FillCol(
                    Around(c, r + 1), [a, b, u](V2 p) { return SdSegment(p, a, b, 0.9f * u); }, col);
            }
            break;
        }
        case 4: {  // heart
            l.FillCol(
                Around(c, r + 1),
                [c, u](V2 p) {
                    // The point is brought into design units here, and the distance is multiplied
                    // by u on return. Without that second step the soft edge would change width
                    // with the symbol's size.
                    V2 q = (p - c) * (1 / u);
                    float d = Union(SdCircle(q, {-3.6f, -2.5f}, 4.2f), SdCircle(q, {3.6f, -2.5f}, 4.2f));
                    // The triangle's top corners tuck under the two circles, and its lowest corner
                    // makes the tip of the heart.
                    V2 tri[3] = {{-7.6f, -1.0f}, {7.6f, -1.0f}, {0, 8.5f}};
                    return Union(d, SdPolygon(q, tri, 3)) * u;
                },
                col);
            break;
        }
        case 5: {  // shield
            l.FillCol(
                Around(c, r + 1),
                [c, u](V2 p) {
                    V2 q = (p - c) * (1 / u);
                    float top = SdBox(q, {0, -3.0f}, {7.0f, 5.5f}, 1.5f);
                    // The ellipse ends at 1 + 8.5 = 9.5, just where the cut in the next line lies.
                    // Move both together, or the tip is sliced flat.
                    float bottom = SdEllipse(q, {0, 1.0f}, {7.0f, 8.5f});
                    return Inter(Union(top, bottom), q.y - 9.5f) * u;
                },
                col);
            break;
        }
        case 6: {  // alien eye
            l.FillCol(
                Around(c, r + 1),
                [c, u](V2 p) {
                    V2 q = (p - c) * (1 / u);
                    // Two circles of radius 11, centred 7 below and 7 above, overlap in a lens 4
                    // units high each way and about 8.5 wide each way.
                    return Inter(SdCircle(q, {0, 7}, 11), SdCircle(q, {0, -7}, 11)) * u;
                },
                col);
            // The pupil is painted after the lens and in kOutline instead of col, so it stays dark
            // whatever colour the caller asks for. Its half height of 3.5 fits inside the lens's
            // 4.
            l.FillCol(
                Around(c, r + 1),
                [c, u](V2 p) {
                    return SdEllipse(p, c, {1.6f * u, 3.5f * u});
                },
                kOutline);
            break;
        }
        case 7: {  // rocket
            l.FillCol(
                Around(c, r + 1),
                [c, u](V2 p) {
                    V2 q = (p - c) * (1 / u);
                    float body = SdEllipse(q, {0, -1}, {3.2f, 8.5f});
                    // The right fin mirrors the left one in x; change both to keep the rocket
                    // even.
                    V2 fl[3] = {{-2.5f, 2}, {-6.5f, 8.5f}, {-2, 6.5f}},
                       fr[3] = {{2.5f, 2}, {6.5f, 8.5f}, {2, 6.5f}};
                    return Union(body, Union(SdPolygon(q, fl, 3), SdPolygon(q, fr, 3))) * u;
                },
                col);
            break;
        }
        case 8: {  // crown
            std::vector<V2> v = {c + V2{-8, 6} * u, c + V2{-8, -5} * u, c + V2{-4, 0} * u, c + V2{0, -7} * u,
                                 c + V2{4, 0} * u,  c + V2{8, -5} * u,  c + V2{8, 6} * u};
            l.FillCol(
                Around(c, r + 1), [v](V2 p) { return SdPolygon(p, v); }, col);
            break;
        }
        case 9: {  // check mark
            l.FillCol(
                Around(c, r + 1),
                [c, u](V2 p) {
                    // Both strokes use the point (-2, 5), so they join at the corner without a
                    // gap.
                    return Union(SdSegment(p, c + V2{-6.5f, 0} * u, c + V2{-2, 5} * u, 1.8f * u),
                                 SdSegment(p, c + V2{-2, 5} * u, c + V2{7, -6} * u, 1.8f * u));
                },
                col);
            break;
        }
        case 10: {  // gem
            std::vector<V2> v = {c + V2{-8, -3} * u, c + V2{-4, -8} * u, c + V2{4, -8} * u, c + V2{8, -3} * u,
                                 c + V2{0, 9} * u};
            l.FillCol(
                Around(c, r + 1), [v](V2 p) { return SdPolygon(p, v); }, col);
            break;
        }
        default: {  // planet with a ring
            l.FillCol(
                Around(c, r + 1), [c, u](V2 p) { return SdCircle(p, c, 5.5f * u); }, col);
            l.FillCol(
                Around(c, r + 1),
                [c, u](V2 p) {
                    V2 q = Rot(p - c, -20) * (1 / u);
                    // Taking the absolute value turns the filled ellipse into a band 0.8 to either
                    // side of its edge. The cut then removes the band's lower arc within radius
                    // 6.5, where q.y is positive; as the planet ends at 5.5, a gap of one unit
                    // parts the two there, although both have the same colour.
                    return Cut(std::fabs(SdEllipse(q, {0, 0}, {10, 3.2f})) - 0.8f,
                               Inter(SdCircle(q, {0, 0}, 6.5f), -q.y)) *
                           u;
                },
                col);
            break;
        }
    }
}

// Takes a box by its corners and converts it to the centre and half sizes SdBox wants. The fill
// box is one unit larger on each side so that the soft edge is not clipped.
void Panel(Layer& l, Box b, float round, Col col) {
    V2 c{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}, h{(b.x1 - b.x0) / 2, (b.y1 - b.y0) / 2};
    auto sdf = [c, h, round](V2 p) { return SdBox(p, c, h, round); };
    l.Fill(Box{b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1}, sdf, [&](V2 p, float d) {
        float rim = Bevel(sdf, p, d, 2.0f);
        // Runs from the lighter shade at the top edge to the darker one at the bottom. It divides
        // by the box's height, so the box must not be flat.
        Col k = Mix(Shade(col, 0.15f), Shade(col, -0.2f), Clamp01((p.y - b.y0) / (b.y1 - b.y0)));
        k = Shade(k, rim * 0.5f);
        // d is negative inside the shape and zero at its edge, so the outline colour fades in over
        // the last 0.8 units.
        return Mix(k, kOutline, Smooth(-0.8f, 0, d) * 0.8f);
    });
}

// Letters of the title, as strokes on a 5 x 7 grid.
struct Stroke {
    // Neighbouring points are joined by straight segments. A closed shape has to repeat its first
    // point at the end, as the letter O does.
    std::vector<V2> pts;
};
// The origin is the top left of the grid: x runs from 0 to 5 and y from 0 to 7 downward. A new
// title needs a case here for each letter it adds.
std::vector<Stroke> TitleLetter(char ch) {
    switch (ch) {
        case 'V':
            return {{{{0, 0}, {2.5f, 7}, {5, 0}}}};
        case 'E':
            return {{{{5, 0}, {0, 0}, {0, 7}, {5, 7}}}, {{{0, 3.5f}, {3.8f, 3.5f}}}};
        case 'X':
            return {{{{0, 0}, {5, 7}}}, {{{5, 0}, {0, 7}}}};
        case 'M':
            return {{{{0, 7}, {0, 0}, {2.5f, 3.8f}, {5, 0}, {5, 7}}}};
        case 'O':
            return {{{{1.2f, 0},
                      {3.8f, 0},
                      {5, 1.2f},
                      {5, 5.8f},
                      {3.8f, 7},
                      {1.2f, 7},
                      {0, 5.8f},
                      {0, 1.2f},
                      {1.2f, 0}}}};
        case 'R':
            return {{{{0, 7}, {0, 0}, {3.8f, 0}, {5, 1.1f}, {5, 2.6f}, {3.8f, 3.7f}, {0, 3.7f}}},
                    {{{2.4f, 3.7f}, {5, 7}}}};
        default:
            // A letter without a case has no strokes, so it leaves a blank space of normal width
            // in the title.
            return {};
    }
}

// The distance to the nearest segment of any stroke, which joins the strokes into one shape. With
// no strokes the result stays at 1e9, far outside, so nothing is painted.
float StrokesSdf(const std::vector<Stroke>& s, V2 q, float w) {
    float d = 1e9f;
    for (const Stroke& st : s)
        for (size_t i = 0; i + 1 < st.pts.size(); i++)
            d = std::min(d, SdSegment(q, st.pts[i], st.pts[i + 1], w));
    return d;
}

}  // namespace

void DrawBadge(Layer& c, int f) {
    const Col colours[8] = {kAmber, kCyan, kGreen, kViolet, kRed, kBlue, kPink, kSteel4};
    // The shape repeats every four frames, so f alone would give each shape just two of the eight
    // colours. Adding the row f / 4 shifts them: frames 0, 4, 8 and 12 share the circle but take
    // colours 0, 5, 2 and 7.
    Col col = colours[(f / 4 + f) % 8];
    int shape = f % 4;
    auto sdf = [shape](V2 p) {
        switch (shape) {
            case 0:
                return SdCircle(p, {0, 0}, 27);
            case 1: {
                auto v = Regular({0, 0}, 6, 28, 30);
                return SdPolygon(p, v) + 0.0f;
            }
            case 2: {
                float top = SdBox(p, {0, -8}, {24, 18}, 4);
                // Built like the shield in Symbol: the ellipse ends at 2 + 27 = 29, the same
                // height as the cut.
                return Inter(Union(top, SdEllipse(p, {0, 2}, {24, 27})), p.y - 29);
            }
            default: {
                auto v = Star({0, 0}, 10, 29, 24);
                return SdPolygon(p, v);
            }
        }
    };
    // The badge is assembled on a layer of its own, so that the drop shadow at the end is taken
    // from the finished badge.
    Layer art = Layer::Frame(64, 64, c.Scale());
    art.Fill(art.Bounds(), sdf, [&](V2 p, float d) {
        float rim = Bevel(sdf, p, d, 3.0f);
        // Maps y from -28 to 28 onto 0 to 1, about the height of the four shapes.
        Col k = Mix(Shade(col, 0.1f), Shade(col, -0.45f), Clamp01((p.y + 28) / 56));
        k = Shade(k, rim * 0.6f);
        // Inner face.
        float inner = d + 6;
        k = Mix(k, Mix(kNight, Shade(col, -0.6f), 0.4f), Clamp01(0.5f - inner / art.PixelSize()) * 0.85f);
        return Mix(k, kOutline, Smooth(-0.9f, 0, d) * 0.9f);
    });
    if (f == 0) {
        DrawTextCentred(art, "?", {0, 0}, 4, kWhite);
    } else {
        Layer sym = Layer::Frame(64, 64, c.Scale());
        // The kind steps by 5 along a row and by 1 from row to row, then wraps in Symbol: frame 1
        // gets kind 5, the shield, frame 4 gets kind 1, the bolt, and frame 7 gets 16, which wraps
        // to 4, the heart.
        Symbol(sym, f / 4 + (f % 4) * 5, {0, 0}, 14, Mix(col, kWhite, 0.55f));
        // The symbol has its own layer so that this shadow has its outline and not the badge's.
        // The shadow is pasted first and lies beneath it.
        Layer sh = sym.Silhouette({1, 1.5f}, 1, Col{0, 0, 0, 0.7f});
        art.Paste(sh, 0, 0);
        art.Paste(sym, 0, 0);
    }
    art.DropShadow({1.5f, 2.5f}, 2.5f, Col{0, 0, 0, 0.6f});
    c.Paste(art, 0, 0);
}

void DrawCircle(Layer& c, int f) {
    float px = c.PixelSize();
    if (f == 0 || f == 1) {
        // The dial's backdrop: a deep disc with rings and a soft rim (frame 0 is a plain glow variant).
        c.Fill(
            Around({0, 0}, 128),
            [](V2 p) {
                return SdCircle(p, {0, 0}, 122);
            },
            [&](V2 p, float d) {
                float r = Len(p);
                Col k = Mix(Hex(0x1a2440), kSpace, Clamp01(r / 122));
                if (f == 1) {
                    // Negative within 0.6 of the radii 8, 24, 40 and so on, which draws a thin
                    // ring every 16 units. At r = 24 the remainder is 8, so the value is -0.6.
                    float rings = std::fabs(std::fmod(r, 16.0f) - 8) - 0.6f;
                    k = Mix(k, Shade(kCyanDark, -0.3f), Clamp01(0.5f - rings / px) * 0.35f);
                    // Spokes lie at 15, 45, 75 degrees and so on. Adding 360 keeps the angle
                    // positive, since atan2 can return negative angles and fmod would keep their
                    // sign. The factor r * 0.0175 turns degrees into a length along the arc, so a
                    // spoke is equally wide near the centre and at the rim.
                    float spokes = std::fabs(std::fmod(std::atan2(p.y, p.x) * 180 / kPi + 360, 30.0f) - 15) *
                                       r * 0.0175f -
                                   0.5f;
                    // Below radius 30 the spokes would run together, so the middle is left without
                    // them.
                    if (r > 30) k = Mix(k, Shade(kCyanDark, -0.4f), Clamp01(0.5f - spokes / px) * 0.25f);
                }
                k = Mix(k, kCyan, Smooth(-6, 0, d) * 0.35f);
                // The disc is nearly clear at its rim, with alpha 0.05, and reaches full strength
                // 8 units further in.
                k.a = Smooth(0, 8, -d) * 0.95f + 0.05f;
                return k;
            });
        return;
    }
    // Frame 3: the dial ring with ticks (frame 2 a thinner variant).
    float inner = f == 3 ? 100 : 110, outer = f == 3 ? 124 : 120;
    c.Fill(
        Around({0, 0}, 128),
        [inner, outer](V2 p) {
            // Turns the two radii into the middle radius and half thickness SdRing expects: frame
            // 3, from 100 to 124, gives 112 and 12.
            return SdRing(p, {0, 0}, (inner + outer) / 2, (outer - inner) / 2);
        },
        [&](V2 p, float d) {
            float r = Len(p);
            float a = std::atan2(p.y, p.x) * 180 / kPi + 360;
            Col k = Mix(kSteel1, kSteel0, Clamp01((r - inner) / (outer - inner)));
            // A small tick every 4 degrees, starting at 2, and below a large one every 30 degrees,
            // starting at 15. As with the spokes above, the angle is converted to arc length to
            // keep the ticks' width even.
            float minor = std::fabs(std::fmod(a, 4.0f) - 2) * r * 0.0175f - 0.35f;
            float major = std::fabs(std::fmod(a, 30.0f) - 15) * r * 0.0175f - 0.9f;
            // Small ticks stay in the outer 8 units. The large ones start 3 units from the inner
            // edge and are mixed in afterwards, so they cover small ticks they meet.
            if (r > outer - 8) k = Mix(k, kSteel4, Clamp01(0.5f - minor / px) * 0.8f);
            if (r > inner + 3) k = Mix(k, kAmber, Clamp01(0.5f - major / px));
            k = Mix(k, kCyan, Clamp01(0.5f - (std::fabs(r - inner - 1.2f) - 0.6f) / px) * 0.8f);
            k = Mix(k, kOutline, Smooth(-1.2f, 0, d) * 0.7f);
            return k;
        });
}

void DrawLight(Layer& c, int f) {
    const Col cols[4] = {kAmber, kCyan, Hex(0xfff4e0), kRed};
    Col col = cols[f & 3];
    // The shape function is the plain distance from the centre, so d is a radius here and not a
    // distance to an edge.
    c.Glow(
        c.Bounds(), [](V2 p) { return Len(p); },
        [col](V2, float d) {
            // The white core fades much faster than the light itself: at d = 4 the white share has
            // dropped from 0.6 to about 0.08, while alpha is still about 0.77.
            return WithAlpha(Mix(col, kWhite, std::exp(-d * d / 8) * 0.6f), std::exp(-d * d / 60));
        });
}

void DrawMakerLogo(Layer& c, int) {
    // The Vexmoor developers' mark: a hexagonal plate holding a "V" of two beams, the name beneath. All
    // ink, shadow included, stays within 72 units of the centre: the loading screen draws the logo at
    // twice its size inside its ring of dots, and the menu's corner draws it just above the best scores.
    auto hex = Regular({0, -18}, 6, 40, 30);
    auto plate = [hex](V2 p) { return SdPolygon(p, hex); };
    Layer art = Layer::Frame(256, 256, c.Scale());
    art.Fill(Around({0, -18}, 44), plate, [&](V2 p, float d) {
        float rim = Bevel(plate, p, d, 4);
        // The plate is centred at y = -18 with corner radius 40, so the gradient starts at -58 and
        // ends at 22. Moving the plate means changing these numbers too.
        Col k = Mix(Hex(0x24314a), kNight, Clamp01((p.y + 58) / 80));
        k = Shade(k, rim * 0.55f);
        k = Mix(k, kCyan, Clamp01(0.5f - (std::fabs(d + 5) - 0.8f) / art.PixelSize()) * 0.8f);
        return Mix(k, kOutline, Smooth(-1.2f, 0, d));
    });
    // The two beams are mirror images and meet at the foot (0, -8).
    auto vee = [](V2 p) {
        return Union(SdSegment(p, {-18.5f, -45}, {0, -8}, 5.5f), SdSegment(p, {18.5f, -45}, {0, -8}, 5.5f));
    };
    // The V gets its own layer so that the outline below runs around the V alone; on the art layer
    // it would follow the plate.
    Layer v = Layer::Frame(256, 256, c.Scale());
    v.Fill(Around({0, -26}, 30), vee, [&](V2 p, float d) {
        float rim = Bevel(vee, p, d, 2.2f);
        Col k = Mix(kYellow, kAmberDark, Clamp01((p.y + 50) / 44));
        return Shade(k, rim * 0.5f);
    });
    v.Outline(1.2f, kOutline);
    art.Paste(v, 0, 0);
    DrawTextCentred(art, "VEXMOOR", {0, 39}, 2.3f, kWhite);
    DrawTextCentred(art, "DEVELOPERS", {0, 57}, 1.25f, kCyan);
    // Comes after the plate, the V and both lines of text, so that one shadow covers them
    // together.
    art.DropShadow({1.5f, 2}, 2, Col{0, 0, 0, 0.7f});
    c.Paste(art, 0, 0);
}

void DrawDpad(Layer& c, int f) {
    // A quarter turn for each frame in the row, which turns the arrow; frames 4 to 7 repeat the
    // angles of 0 to 3 in the pressed colours.
    float ang = (f % 4) * 90.0f;
    bool pressed = f >= 4 && f < 8;
    if (f < 8) {
        // Arrow pads: up, right, down, left; pressed versions glow.
        auto pad = [](V2 p) { return SdBox(p, {0, 0}, {12, 12}, 4); };
        Solid(c, c.Bounds(), pad, pressed ? kSteel3 : kSteel1, 2.0f, 0.5f);
        auto tri = Regular({0, 0}, 3, 7, ang);
        c.FillCol(
            c.Bounds(), [tri](V2 p) { return SdPolygon(p, tri); }, pressed ? kCyan : kSteel5);
    } else if (f == 8) {
        Solid(
            c, c.Bounds(),
            [](V2 p) {
                return SdCircle(p, {0, 0}, 12);
            },
            kSteel1, 2.0f, 0.5f);
    } else {
        const Col cols[4] = {Hex(0x3fbf5a), Hex(0xd8423c), Hex(0x3a7be0), Hex(0xe8b820)};
        // Frame 8 is the plain disc above, so this branch begins at 9: frames 9, 10 and 11 take
        // the red, blue and yellow entries, and the darkened set from 12 starts with green.
        Col col = cols[f % 4];
        if (f >= 12) col = Shade(col, -0.4f);
        Solid(
            c, c.Bounds(),
            [](V2 p) {
                return SdCircle(p, {0, 0}, 12);
            },
            col, 2.5f, 0.5f);
        c.FillCol(
            c.Bounds(),
            [](V2 p) {
                return SdRing(p, {0, 0}, 8, 0.8f);
            },
            WithAlpha(kWhite, 0.5f));
    }
    c.Outline(0.8f, kOutline);
}

void DrawButtons(Layer& c, int f) {
    float px = c.PixelSize();
    if (f <= 7) {
        // Station markers: a dark face for the number, the state in the ring and a small sign below. A
        // station's failed games get no sign here: the menu writes its own "X" marks under the number.
        const Col rings[4] = {kGreen, kCyan, kSteel3, kRed};
        Col ring = rings[f % 4];
        bool glow = f >= 4;
        // The glow peaks at radius 24 and is laid down before the disc, which covers its inner
        // part and leaves a halo outside the rim.
        if (glow)
            c.Glow(
                c.Bounds(), [](V2 p) { return Len(p); },
                [ring](V2, float d) { return WithAlpha(ring, 0.6f * std::exp(-(d - 24) * (d - 24) / 30)); });
        auto disc = [](V2 p) { return SdCircle(p, {0, 0}, 26); };
        c.Fill(Around({0, 0}, 28), disc, [&](V2 p, float d) {
            Col k = Mix(Hex(0x1c2538), kSpace, Clamp01((p.y + 26) / 52));
            // Negative for d between -4.8 and -0.4, so on the disc of radius 26 the coloured band
            // covers the radii 21.2 to 25.6.
            float band = std::fabs(d + 2.6f) - 2.2f;
            Col rc = Shade(ring, Lit(Grad(disc, p)) * 0.3f);
            if (f % 4 == 2) rc = Shade(rc, -0.3f);
            k = Mix(k, rc, Clamp01(0.5f - band / px));
            return Mix(k, kOutline, Smooth(-0.8f, 0, d));
        });
        V2 sign{0, 17.5f};
        if (f % 4 == 0) Symbol(c, 9, sign, 5, kGreen);
        // A padlock: first the body, then the shackle. The intersection keeps the part of the
        // small ring above sign.y, and since the body's top lies 1.8 units above that line, the
        // cut ends sink into it.
        if (f % 4 == 2) {
            c.FillCol(
                Around(sign, 6),
                [sign](V2 p) {
                    return SdBox(p, sign + V2{0, 1.2f}, {4.0f, 3.0f}, 0.8f);
                },
                kSteel4);
            c.FillCol(
                Around(sign, 6),
                [sign](V2 p) {
                    return Inter(SdRing(p, sign + V2{0, -1.4f}, 2.6f, 0.8f), p.y - sign.y);
                },
                kSteel4);
        }
        // Markers leave here, before the outline calls that the gears below use.
        return;
    }
    if (f == 8) {  // gear: the big outer cog
        auto cog = [](V2 p) {
            float r = Len(p), a = std::atan2(p.y, p.x);
            // The cosine peaks twelve times in a full turn, which gives twelve teeth. Smooth
            // flattens the wave into tooth and gap with sloped sides, so the rim moves between the
            // radii 25 and 29.5.
            float teeth = Smooth(-0.35f, 0.35f, std::cos(a * 12)) * 4.5f;
            return Cut(r - 25 - teeth, SdCircle(p, {0, 0}, 17));
        };
        Solid(c, c.Bounds(), cog, kSteel3, 2.5f, 0.55f);
        c.Outline(0.8f, kOutline);
    } else if (f == 9) {  // gear: middle ring with eight holes
        auto ring = [](V2 p) {
            float d = SdRing(p, {0, 0}, 14, 3.2f);
            // The holes are cut before the toothed band is added. They end at radius 14 + 1.4 =
            // 15.4 and the band starts at 16, so it does not fill them.
            for (int k = 0; k < 8; k++) d = Cut(d, SdCircle(p, Dir(k * 45.0f) * 14, 1.4f));
            float r = Len(p), a = std::atan2(p.y, p.x);
            // The band's inner edge at 16 lies within the ring's outer edge at 17.2, so the teeth
            // are joined to the ring.
            d = Union(d, Inter(r - 19.5f - Smooth(-0.3f, 0.3f, std::cos(a * 8)) * 2.5f, 16 - r));
            return d;
        };
        Solid(c, c.Bounds(), ring, kAmber, 1.8f, 0.5f);
        c.Outline(0.8f, kOutline);
    } else if (f == 10) {  // gear: the hub with four spokes and a light
        auto hub = [](V2 p) {
            float d = SdCircle(p, {0, 0}, 6);
            // The extra 45 degrees puts the four spokes on the diagonals.
            for (int k = 0; k < 4; k++) d = Union(d, SdSegment(p, {0, 0}, Dir(k * 90.0f + 45) * 10.5f, 2.2f));
            return d;
        };
        Solid(c, c.Bounds(), hub, kSteel4, 1.5f, 0.5f);
        c.FillCol(
            Around({0, 0}, 4),
            [](V2 p) {
                return SdCircle(p, {0, 0}, 2.6f);
            },
            kCyan);
        c.Outline(0.8f, kOutline);
    } else if (f == 12) {  // "Coded in" badge: C++ on a hexagon
        auto v = Regular({0, 0}, 6, 27, 0);
        auto hex = [v](V2 p) { return SdPolygon(p, v); };
        c.Fill(Around({0, 0}, 29), hex, [&](V2 p, float d) {
            // Adding a share of x tilts the gradient, so the colour changes slightly from left to
            // right as well as from top to bottom.
            Col k = Mix(Hex(0x5a8fd8), Hex(0x1e3f7a), Clamp01((p.y + p.x * 0.3f + 27) / 54));
            k = Shade(k, Bevel(hex, p, d, 3) * 0.5f);
            return Mix(k, kOutline, Smooth(-1, 0, d));
        });
        DrawTextCentred(c, "C++", {0, 0}, 2.0f, kWhite);  // clear of the hexagon's flat sides
    } else if (f == 11) {
        Ring(c, {0, 0}, 24, 3, kSteel4);
    } else {
        // Frames from 13 on pass their number as the kind, which Symbol wraps: 13 becomes 1, the
        // bolt.
        Symbol(c, f, {0, 0}, 18, kSteel5);
        c.Outline(1, kOutline);
    }
}

void DrawIcon(Layer& c, int f) {
    // White symbols with a dark rim: the game tints several of them.
    Col w = kWhite;
    // One stroke from a to b in the icon's white. It paints straight onto c, so the rim added at
    // the end follows the strokes and the other shapes alike.
    auto seg = [&](V2 a, V2 b, float r) {
        c.FillCol(
            c.Bounds(), [a, b, r](V2 p) { return SdSegment(p, a, b, r); }, w);
    };
    switch (f) {
        case 0:  // pause
            for (int s = -1; s <= 1; s += 2)
                c.FillCol(
                    c.Bounds(),
                    [s](V2 p) {
                        return SdBox(p, {s * 4.5f, 0}, {2.6f, 9}, 1);
                    },
                    w);
            break;
        case 1:  // quit: a power sign
            // The box removes the top of the ring between x = -4 and 4, and the upright stroke
            // stands in that opening.
            c.FillCol(
                c.Bounds(),
                [](V2 p) {
                    return Cut(SdRing(p, {0, 1}, 8.5f, 1.6f), SdBox(p, {0, -8}, {4, 8}));
                },
                w);
            seg({0, -10}, {0, 0}, 1.6f);
            break;
        case 2:  // stop
            c.FillCol(
                c.Bounds(),
                [](V2 p) {
                    return SdBox(p, {0, 0}, {8, 8}, 1.5f);
                },
                w);
            break;
        case 3: {  // play
            // Subtracting 1 from this triangle's distance below grows it by one unit and rounds
            // its corners.
            V2 t[3] = {{-6.5f, -9.5f}, {10, 0}, {-6.5f, 9.5f}};
            c.FillCol(
                c.Bounds(), [t](V2 p) { return SdPolygon(p, t, 3) - 1; }, w);
            break;
        }
        case 4:
        case 5: {  // fast forward / rewind
            // The sign mirrors the x values, so one set of numbers serves both directions. For
            // frame 4 the triangles span -9 to 0 and -1 to 8, so they touch.
            float s = f == 4 ? 1.0f : -1.0f;
            for (int k = 0; k < 2; k++) {
                V2 t[3] = {{s * (-9 + k * 8.0f), -7}, {s * (0 + k * 8.0f), 0}, {s * (-9 + k * 8.0f), 7}};
                c.FillCol(
                    c.Bounds(), [t](V2 p) { return SdPolygon(p, t, 3) - 0.6f; }, w);
            }
            break;
        }
        case 6:  // selection highlight ring
            c.Glow(
                c.Bounds(), [](V2 p) { return Len(p); },
                [](V2, float d) { return WithAlpha(kWhite, 0.5f * std::exp(-(d - 13) * (d - 13) / 4)); });
            c.FillCol(
                c.Bounds(),
                [](V2 p) {
                    return SdRing(p, {0, 0}, 13, 1.3f);
                },
                w);
            // Returns before the outline at the end, so the highlight keeps its soft glow without
            // a dark rim.
            return;
        case 7:  // gear
            c.FillCol(
                c.Bounds(),
                [](V2 p) {
                    float r = Len(p), a = std::atan2(p.y, p.x);
                    return Cut(r - 8.5f - Smooth(-0.3f, 0.3f, std::cos(a * 8)) * 2.5f,
                               SdCircle(p, {0, 0}, 3.5f));
                },
                w);
            break;
        case 8:
        case 9: {  // sound on / off
            std::vector<V2> spk = {{-10, -3.5f}, {-5, -3.5f}, {1, -9}, {1, 9}, {-5, 3.5f}, {-10, 3.5f}};
            c.FillCol(
                c.Bounds(), [spk](V2 p) { return SdPolygon(p, spk) - 0.5f; }, w);
            if (f == 8) {
                // Two arcs around (1, 0) with radii 5 and 9. The intersection keeps what lies
                // right of x = 3, clear of the speaker.
                for (int k = 0; k < 2; k++)
                    c.FillCol(
                        c.Bounds(),
                        [k](V2 p) {
                            return Inter(SdRing(p, {1, 0}, 5.0f + k * 4, 1.1f), -(p.x - 3));
                        },
                        w);
            } else {
                seg({5, -5}, {11, 5}, 1.4f);
                seg({11, -5}, {5, 5}, 1.4f);
            }
            break;
        }
        case 10:  // music note
            c.FillCol(
                c.Bounds(),
                [](V2 p) {
                    return SdEllipse(p, {-3.5f, 7}, {4, 3});
                },
                w);
            seg({0, 7}, {0, -10}, 1.2f);
            seg({0, -10}, {7, -6}, 1.5f);
            break;
        case 11:  // shield
            Symbol(c, 5, {0, 0}, 11, w);
            // A steel stripe down the middle, painted over the white shield so that it stays
            // visible.
            c.FillCol(
                c.Bounds(),
                [](V2 p) {
                    return SdSegment(p, {0, -6}, {0, 7}, 0.8f);
                },
                kSteel4);
            break;
        case 12:
            Symbol(c, 4, {0, 0}, 11, w);
            break;
        case 13:
            Symbol(c, 0, {0, 0}, 12, w);
            break;
        case 14:
            Symbol(c, 9, {0, 0}, 12, w);
            break;
        default:
            seg({-8, -8}, {8, 8}, 2);
            seg({8, -8}, {-8, 8}, 2);
            break;
    }
    // Has to follow the switch: the rim goes around what the cases have painted.
    c.Outline(1.2f, Col{0.02f, 0.03f, 0.06f, 0.9f});
}

void DrawTitle(Layer& c, int) {
    // The menu draws the title at 1.5 times its size centred over the space left of the score panel, and
    // on a 16:9 screen the station dial's selected bubble rises to some 33 units below the frame's centre:
    // the letters and their rule sit in the frame's upper half, and stay within 94 units of its centre so
    // that a portrait window (whose space left of the panel is narrowest) still shows the whole title.
    const char* word = "VEXMOOR";
    // u is the width of one grid unit, and gap is counted in grid units, so a letter advances (5 +
    // 1.75) * 3.8 = 25.65.
    const float u = 3.8f, gap = 1.75f;
    // Letters are stretched to 1.55 times their grid height: 7 rows make about 41.2 units.
    const float yu = u * 1.55f;
    int n = 7;
    // 7 * 5 + 6 * 1.75 = 45.5 grid units, about 173 units across, so the letters' grid reaches
    // some 86 to each side. Check this against the limit of 94 above before changing u or gap.
    float total = n * 5 + (n - 1) * gap;
    float x0 = -total * u / 2;
    std::vector<std::pair<V2, std::vector<Stroke>>> letters;
    for (int i = 0; i < n; i++) letters.push_back({{x0 + i * (5 + gap) * u, -44}, TitleLetter(word[i])});
    auto sdf = [&](V2 p) {
        float d = 1e9f;
        for (auto& lt : letters) {
            // Each point is moved into the letter's own grid, with different scales for x and y.
            // The distance is scaled back by u alone, so it is not exact vertically: level bars
            // come out 1.55 times as thick as uprights, and their shading spreads in the same
            // measure.
            V2 q{(p.x - lt.first.x) / u, (p.y - lt.first.y) / yu};
            d = std::min(d, StrokesSdf(lt.second, q, 0.62f) * u);
        }
        return d;
    };
    Layer art = Layer::Frame(256, 128, c.Scale());
    Box b{-128, -64, 128, 64};
    // Cyan underglow behind the letters.
    art.Glow(
        b, sdf, [](V2, float d) { return WithAlpha(kCyan, 0.55f * std::exp(-std::max(d, 0.0f) / 3.5f)); }, 0);
    // The letters are kept apart from the glow, so that the outline and shadow below follow the
    // letters. The outline comes first and so casts a shadow too.
    Layer letters1 = Layer::Frame(256, 128, c.Scale());
    // About -2.8, which puts the rule and its lights, 9 units lower, near y = 6.2.
    float top = -44, bottom = top + 7 * yu;
    letters1.Fill(b, sdf, [&](V2 p, float d) {
        float t = Clamp01((p.y - top) / (bottom - top));
        // Brushed metal: bright sky at the top, a dark horizon line, warm reflection below.
        Col k = t < 0.48f ? Mix(kWhite, kSteel4, t / 0.48f)
                          : Mix(Shade(kSteel1, -0.2f), Mix(kAmber, kSteel5, 0.3f), (t - 0.48f) / 0.52f);
        float rim = Bevel(sdf, p, d, 1.6f);
        k = Shade(k, rim * 0.5f);
        // A faint amber tint that grows towards the edge, over the last 1.2 units inside it.
        k = Mix(k, kAmber, Smooth(-1.2f, -0.2f, d) * 0.3f);
        return k;
    });
    letters1.Outline(1.6f, kOutline);
    letters1.DropShadow({2.0f, 3.0f}, 2.0f, Col{0, 0, 0, 0.75f});
    art.Paste(letters1, 0, 0);
    // A thin rule with the station lights beneath the title.
    art.FillCol(
        b,
        [&](V2 p) {
            return SdBox(p, {0, bottom + 9}, {total * u / 2, 0.8f}, 0.8f);
        },
        WithAlpha(kAmber, 0.9f));
    // Seven lights about 24.7 units apart. The outermost sit near 74 to each side, inside the ends
    // of the rule at 86.
    for (int k = -3; k <= 3; k++) {
        V2 at{k * total * u / 7.0f, bottom + 9};
        art.Glow(
            Around(at, 6), [at](V2 p) { return Len(p - at); },
            [](V2, float d) { return WithAlpha(kYellow, std::exp(-d * d / 4)); });
    }
    c.Paste(art, 0, 0);
}

void DrawMenuArt(Layer& c, int f) {
    if (f == 0) {
        Panel(c, Box{-120, -120, 120, 120}, 14, kDeep);
        c.FillCol(
            c.Bounds(),
            [](V2 p) {
                return SdBox(p, {0, -100}, {100, 1}, 1);
            },
            kAmber);
    } else if (f == 1) {
        // Rings at radii 30, 50, 70, 90 and 110, fading from alpha 0.8 to 0.32. The spokes below
        // run from the first ring to the last.
        for (int k = 0; k < 5; k++) Ring(c, {0, 0}, 30.0f + k * 20, 1.2f, WithAlpha(kCyan, 0.8f - k * 0.12f));
        for (int k = 0; k < 12; k++) {
            V2 a = Dir(k * 30.0f) * 30, b = Dir(k * 30.0f) * 110;
            c.FillCol(
                c.Bounds(), [a, b](V2 p) { return SdSegment(p, a, b, 0.6f); }, WithAlpha(kCyan, 0.4f));
        }
    } else if (f == 2) {
        auto cog = [](V2 p) {
            float r = Len(p), a = std::atan2(p.y, p.x);
            // Sixteen teeth between the radii 90 and 104, around a hole of radius 40.
            return Cut(r - 90 - Smooth(-0.3f, 0.3f, std::cos(a * 16)) * 14, SdCircle(p, {0, 0}, 40));
        };
        Solid(c, c.Bounds(), cog, kSteel2, 5, 0.5f);
    } else {
        c.Fill(
            Around({0, 0}, 110),
            [](V2 p) {
                return SdCircle(p, {0, 0}, 100);
            },
            [](V2 p, float d) {
                float n = Noise2(p.x * 0.05f + 10, p.y * 0.05f, 9, 0);
                Col k = Mix(Hex(0x2a4a6a), Hex(0x7a5a3a), n);
                // Brightest at the upper left, where x + y is smallest: at (-50, -50) the value is
                // clamped to 1, at (50, 50) it is 0.1.
                float lit = Clamp01(0.6f - (p.x + p.y) / 200);
                // Combines that light with a dark edge: the shade runs from 0.1 on the lit side to
                // -0.4 in the dark, and up to 0.3 less over the last 10 units before the rim.
                return Shade(k, lit * 0.5f - 0.4f + Smooth(-10, 0, d) * -0.3f);
            });
    }
}

}  // namespace content
