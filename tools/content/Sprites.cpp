// Sprites: the player, the six aliens, pickups and shots, crates, debris, blood, the spawner swirl and stars.
#include "Art.h"
#include "Palette.h"

namespace content {
namespace {

// Paints the sprites as signed-distance shapes on layers, one numbered frame per call. The Draw
// functions at the end turn a frame number into a subject and a pose or variant and pass it to the
// painters, which work in units round the centre (0, 0) with negative y as the front. Order
// matters: later shapes cover earlier ones, and an outline goes round what its layer holds at that
// moment, so parts that must stay out of it are painted afterwards or on another layer. Random
// shapes are seeded from the frame number and come out the same each time.
void Disc(Layer& l, V2 c, float r, Col col, float bevel = 1.0f) {
    Solid(
        l, Around(c, r + 1), [c, r](V2 p) { return SdCircle(p, c, r); }, col, bevel);
}
void Oval(Layer& l, V2 c, V2 r, Col col, float bevel = 1.0f) {
    Solid(
        l, Around(c, std::max(r.x, r.y) + 1), [c, r](V2 p) { return SdEllipse(p, c, r); }, col, bevel);
}
// Draws a rounded stroke from a to b. The box spans both ends in whichever order they come, grown
// by r + 1: (0, 0) to (4, -3) with r = 1 gives -2, -5 to 6, 2. The bevel is 0.8, or r if the limb
// is thinner than that.
void Limb(Layer& l, V2 a, V2 b, float r, Col col) {
    Box bx{std::min(a.x, b.x) - r - 1, std::min(a.y, b.y) - r - 1, std::max(a.x, b.x) + r + 1,
           std::max(a.y, b.y) + r + 1};
    Solid(
        l, bx, [a, b, r](V2 p) { return SdSegment(p, a, b, r); }, col, std::min(r, 0.8f), 0.35f);
}
// A soft additive glow.
void GlowDot(Layer& l, V2 c, float r, Col col, float strength = 1) {
    // The light falls with the square of the distance: at d = r about 8 percent is left, and at
    // 1.6 r, where the box ends, under 0.2 percent, so the box does not show as an edge.
    l.Glow(
        Around(c, r * 1.6f), [c](V2 p) { return Len(p - c); },
        [&](V2 p, float d) { return WithAlpha(col, strength * std::exp(-(d * d) / (r * r) * 2.5f)); }, 0);
}
void FlatDot(Layer& l, V2 c, float r, Col col) {
    l.FillCol(
        Around(c, r + 1), [c, r](V2 p) { return SdCircle(p, c, r); }, col);
}

// ---- player ----

void PlayerBody(Layer& l, int step, bool firing) {
    // Steps 0 to 3 give a swing of 0, 1, 0, -1 for boots and torso, while bob runs twice as fast
    // and moves the helmet by 0.25 each way. The parts are painted from the ground up, ending with
    // the helmet.
    float ph = step / 4.0f * 2 * kPi;
    float swing = std::sin(ph);
    float bob = std::cos(ph * 2) * 0.25f;
    // Boots stepping forwards and back beside the body.
    Oval(l, {-3.4f, 0.8f - swing * 4.2f}, {1.8f, 2.6f}, Hex(0x1e222c), 0.8f);
    Oval(l, {3.4f, 0.8f + swing * 4.2f}, {1.8f, 2.6f}, Hex(0x1e222c), 0.8f);
    // Recoil moves the rifle one unit back. The hand points grip and fore add the same value,
    // otherwise the hands would leave the gun.
    float recoil = firing ? 1.0f : 0.0f;
    // Backpack with a status light.
    Solid(
        l, Around({0, 5}, 6),
        [](V2 p) {
            return SdBox(p, {0, 4.6f}, {3.4f, 2.3f}, 1.2f);
        },
        kSteel1, 0.8f);
    FlatDot(l, {-1.6f, 5.2f}, 0.6f, kCyan);
    // Torso and shoulder pads, turning slightly with the stride.
    float tw = swing * 6;
    // Turning the sample point by -tw turns the ellipse by tw. The shoulder points are turned by
    // +tw directly, which keeps arms and pads attached as the torso twists by up to 6 degrees.
    auto torso = [tw](V2 p) { return SdEllipse(Rot(p, -tw), {0, 0.8f}, {6.2f, 3.6f}); };
    Solid(l, Around({0, 1}, 8), torso, Hex(0x4f7096), 1.3f);
    V2 ls = Rot({-5.4f, 0.4f}, tw), rs = Rot({5.4f, 0.4f}, tw);
    // Arms reaching to the rifle held forwards on the right.
    V2 grip{3.2f, -4.6f + recoil}, fore{2.0f, -8.0f + recoil};
    Limb(l, ls, fore, 1.1f, Hex(0x3b5677));
    Limb(l, rs, grip, 1.2f, Hex(0x3b5677));
    Solid(
        l, Box{0, -16, 6, 0},
        [recoil](V2 p) {
            return SdBox(p, {3.2f, -6.4f + recoil}, {1.2f, 3.0f}, 0.5f);
        },
        Hex(0x2a2f3a), 0.6f);
    Solid(
        l, Box{0, -16, 6, 0},
        [recoil](V2 p) {
            return SdBox(p, {3.2f, -10.4f + recoil}, {0.65f, 1.6f}, 0.3f);
        },
        Hex(0x5a6478), 0.5f);
    FlatDot(l, {3.2f, -6.2f + recoil}, 0.5f, kAmber);
    Disc(l, ls, 2.4f, kAmber, 1.0f);
    Disc(l, rs, 2.4f, kAmber, 1.0f);
    // Helmet with a cyan visor facing forwards.
    V2 h{0, 0.2f + bob};
    Disc(l, h, 3.6f, Hex(0x9aa6ba), 1.2f);
    // The second operand is negative where y is less than h.y - 0.5, so the visor is the front
    // part of a circle a little smaller than the helmet.
    l.Fill(
        Around(h, 5), [h](V2 p) { return Inter(SdCircle(p, h, 3.0f), (p.y - h.y) + 0.5f); },
        [h](V2 p, float) {
            return Mix(kCyan, kWhite, Clamp01((h.y - p.y - 1.5f) * 0.3f + (p.x < h.x ? 0.3f : 0.0f)));
        });
}

// Muzzle flash in front of the rifle: a hot core, four rays and a warm halo, changing with the step.
void MuzzleFlash(Layer& l, int step) {
    V2 m{3.2f, -12.6f};
    // Long and short rays alternate, the star turns by 22.5 degrees per step, and odd steps add
    // 0.6 to the length, so neighbouring frames of the flash differ.
    float rot = 45 + step * 22.5f;
    GlowDot(l, m, 3.2f, kAmber, 0.9f);
    for (int k = 0; k < 4; k++) {
        float len = (k % 2 ? 1.6f : 2.8f) + (step % 2) * 0.6f;
        V2 tip = m + Dir(rot + k * 90) * len;
        l.Glow(
            Around(m, 6), [m, tip](V2 p) { return SdSegment(p, m, tip, 0.45f); },
            [](V2, float) { return Mix(kYellow, kWhite, 0.4f); }, 0.6f);
    }
    FlatDot(l, m, 1.1f, Mix(kYellow, kWhite, 0.7f));
}

// Draws step k, 0 to 7. The ring is widest at k = 0, with radius 10.2, and narrowest at k = 4,
// with 9. Eight steps turn the sparks by 120 degrees, the gap between them, so the loop closes
// without a jump.
void PlayerGlow(Layer& l, int k) {
    // An eight-step loop: a breathing ring and three sparks turning by 15 degrees per step.
    float pulse = 0.5f + 0.5f * std::cos(k / 8.0f * 2 * kPi);
    float r = 9.0f + pulse * 1.2f;
    l.Glow(
        l.Bounds(), [](V2 p) { return Len(p); },
        [&](V2, float d) {
            // ring peaks where d equals r and fades to both sides; inner adds a faint fill that
            // grows from 0 at the ring to 0.35 in the middle.
            float ring = std::exp(-(d - r) * (d - r) / (2.2f + pulse));
            float inner = Clamp01(1 - d / r) * 0.35f;
            return WithAlpha(Mix(kCyan, kWhite, ring * 0.5f), Clamp01(ring + inner));
        });
    for (int s = 0; s < 3; s++) {
        V2 c = Dir(k * 15.0f + s * 120.0f) * r;
        GlowDot(l, c, 2.6f, kWhite, 1);
        for (int a = 0; a < 2; a++)
            l.Glow(
                Around(c, 4),
                [c, a](V2 p) {
                    return SdSegment(p, c - Dir(a * 90.0f + 45) * 2.2f, c + Dir(a * 90.0f + 45) * 2.2f,
                                     0.25f);
                },
                [](V2, float) { return kWhite; }, 0.5f);
    }
}

// Frames 0 to 3 walk, 4 to 7 walk while firing, and 8 to 15 are the glow; higher numbers add
// nothing. DrawPlayerShadow goes through here too, so figure and shadow share zoom and pose.
void PlayerFrame(Layer& l, int f) {
    // The soldier is drawn a little larger than the frame's units so that he reads well at 640 x 480.
    Layer z = Layer::Zoomed(32, 32, l.Scale(), 1.18f);
    if (f < 8) {
        PlayerBody(z, f % 4, f >= 4);
        z.Outline(0.8f, kOutline);
        // The flash comes after the outline, otherwise the dark line would run round the flash as
        // well.
        if (f >= 4) MuzzleFlash(z, f % 4);
    } else if (f < 16) {
        PlayerGlow(z, f - 8);
    }
    l.Paste(z, 0, 0);
}

// ---- aliens ----

Col Hurt(int kind, Col c) {
    // kind 0 is the normal look, 1 the almost white first hit frame, 2 the reddish second one. The
    // painters pass base colours through here before shading them, so the lighter and darker tones
    // made from them change too.
    if (kind == 1) return Mix(c, kWhite, 0.75f);
    if (kind == 2) return Mix(c, kRed, 0.5f);
    return c;
}

// Leg of an insect: hip on the body, knee out to the side, foot swinging with the phase.
void Leg(Layer& l, V2 hip, float side, float baseAngle, float len1, float len2, float swing, float w,
         Col col) {
    float a = baseAngle + swing;
    V2 knee = hip + Dir(a) * len1;
    // The knee is mirrored outwards if the angle carried it inwards: with hip.x = -2, side = -1
    // and a knee.x of 0.5 it becomes -2 - 2.5 = -4.5. The foot is treated the same way relative to
    // the knee.
    knee.x = hip.x + side * std::fabs(knee.x - hip.x);
    V2 foot = knee + Dir(a + side * 35) * len2;
    foot.x = knee.x + side * std::fabs(foot.x - knee.x);
    Limb(l, hip, knee, w, col);
    Limb(l, knee, foot, w * 0.75f, Shade(col, -0.15f));
}

// Each eye is three dots, painted in this order: a dark rim 0.35 larger, the eye itself, and a
// glint up and to the left that scales with r.
void Eyes(Layer& l, std::initializer_list<V2> at, float r, Col col) {
    for (V2 e : at) {
        FlatDot(l, e, r + 0.35f, kOutline);
        FlatDot(l, e, r, col);
        FlatDot(l, e + V2{-r * 0.35f, -r * 0.35f}, r * 0.35f, Mix(col, kWhite, 0.8f));
    }
}

// Variant 1, the mite: a small green tick.
void Mite(Layer& l, float t, int hurt) {
    Col body = Hurt(hurt, Hex(0x5fbf4a)), dark = Hurt(hurt, kMoss);
    for (int i = 0; i < 3; i++)
        for (int s = -1; s <= 1; s += 2) {
            // t runs from 0 to 1 over one walking cycle. The pairs are 2.1 radians apart, about a
            // third of a cycle, and left and right are half a cycle apart, so they swing in turn.
            // Legs come before the body, which covers the hips.
            float sw = std::sin(t * 2 * kPi + i * 2.1f + (s > 0 ? kPi : 0)) * 14;
            Leg(l, {s * 2.0f, -1.5f + i * 1.8f}, (float)s, s * (50.0f + i * 40), 2.8f, 2.4f, sw * s, 0.55f,
                dark);
        }
    Oval(l, {0, 1.6f}, {3.6f, 4.3f}, body, 1.2f);
    for (int k = 0; k < 3; k++) FlatDot(l, {0, -0.5f + k * 1.7f}, 0.55f, Shade(body, -0.35f));
    Disc(l, {0, -3.4f}, 2.3f, dark, 0.8f);
    Eyes(l, {{-1.0f, -4.3f}, {1.0f, -4.3f}}, 0.6f, kRed);
}

// Variant 2, the clawbug: an orange beetle with mandibles.
void Clawbug(Layer& l, float t, int hurt) {
    Col shell = Hurt(hurt, Hex(0xd8742a)), dark = Hurt(hurt, kRust);
    for (int i = 0; i < 3; i++)
        for (int s = -1; s <= 1; s += 2) {
            float sw = std::sin(t * 2 * kPi + i * 2.1f + (s > 0 ? kPi : 0)) * 16;
            Leg(l, {s * 2.8f, -1.0f + i * 2.4f}, (float)s, s * (45.0f + i * 45), 3.6f, 3.0f, sw * s, 0.65f,
                dark);
        }
    float snap = std::sin(t * 2 * kPi) * 8;
    for (int s = -1; s <= 1; s += 2) {
        V2 a{s * 1.5f, -5.2f};
        // Both angles are multiplied by s, so the mandibles mirror each other and open and close
        // together. The second piece is set 40 degrees further inwards, which makes the hook.
        V2 b = a + Dir(s * (10 + snap)) * 3.8f;
        V2 c2 = b + Dir(s * (-30 + snap)) * 2.4f;
        Limb(l, a, b, 0.9f, Hurt(hurt, kBone));
        Limb(l, b, c2, 0.6f, Hurt(hurt, kBone));
    }
    auto shellSdf = [](V2 p) { return SdEllipse(p, {0, 1.2f}, {4.6f, 5.6f}); };
    Solid(l, Around({0, 1}, 7), shellSdf, shell, 1.4f, 0.55f);
    // The seam is clipped by a copy of the shell's ellipse, so a change to the shell's size has to
    // be made here as well.
    l.FillCol(
        Box{-1, -5, 1, 7},
        [](V2 p) {
            return Inter(SdBox(p, {0, 2.0f}, {0.25f, 4.6f}), SdEllipse(p, {0, 1.2f}, {4.6f, 5.6f}));
        },
        Shade(shell, -0.5f));
    for (int s = -1; s <= 1; s += 2) FlatDot(l, {s * 2.2f, 2.6f}, 0.9f, Shade(shell, 0.3f));
    Oval(l, {0, -4.3f}, {2.6f, 1.8f}, dark, 0.8f);
    Eyes(l, {{-1.3f, -4.6f}, {1.3f, -4.6f}}, 0.55f, kYellow);
}

// Variant 3, the stalker: a violet spider with long jointed legs and a cluster of eyes.
void Stalker(Layer& l, float t, int hurt) {
    Col body = Hurt(hurt, Hex(0x7a4ad0)), dark = Hurt(hurt, kPurple);
    for (int i = 0; i < 4; i++)
        for (int s = -1; s <= 1; s += 2) {
            // Four pairs, 1.6 radians or about a quarter of a cycle apart, spread the steps over
            // the whole walk.
            float sw = std::sin(t * 2 * kPi + i * 1.6f + (s > 0 ? kPi : 0)) * 12;
            Leg(l, {s * 1.8f, -1.5f + i * 1.3f}, (float)s, s * (30.0f + i * 40), 5.0f, 4.6f, sw * s, 0.6f,
                dark);
        }
    Oval(l, {0, 3.6f}, {3.8f, 4.6f}, body, 1.3f);
    // Markings on the abdomen.
    l.FillCol(
        Around({0, 4}, 4),
        [](V2 p) {
            return SdSegment(p, {0, 2.0f}, {0, 6.5f}, 0.5f);
        },
        Hurt(hurt, kPink));
    Disc(l, {0, -2.2f}, 3.0f, Shade(body, -0.15f), 1.0f);
    Eyes(l, {{-1.3f, -3.8f}, {1.3f, -3.8f}, {-0.6f, -2.6f}, {0.6f, -2.6f}}, 0.55f, Hurt(hurt, kPink));
    for (int s = -1; s <= 1; s += 2) Limb(l, {s * 0.9f, -4.8f}, {s * 1.6f, -6.8f}, 0.45f, Hurt(hurt, kBone));
}

// Variant 4, the brute: a red armoured crab with heavy claws.
void Brute(Layer& l, float t, int hurt) {
    Col shell = Hurt(hurt, Hex(0xc23a30)), dark = Hurt(hurt, kBlood);
    for (int i = 0; i < 3; i++)
        for (int s = -1; s <= 1; s += 2) {
            float sw = std::sin(t * 2 * kPi + i * 2.1f + (s > 0 ? kPi : 0)) * 10;
            Leg(l, {s * 4.5f, 0.5f + i * 2.2f}, (float)s, s * (85.0f + i * 30), 4.0f, 3.2f, sw * s, 0.9f,
                dark);
        }
    // reach is multiplied by s below, so one claw moves forwards by up to a unit while the other
    // moves back. Elbow and claw both add it; the shoulder stays put.
    float reach = std::sin(t * 2 * kPi) * 1.0f;
    for (int s = -1; s <= 1; s += 2) {
        V2 sh{s * 4.6f, -3.0f};
        V2 el{s * 7.6f, -6.0f + reach * s};
        V2 claw{s * 6.2f, -10.0f + reach * s};
        Limb(l, sh, el, 1.3f, dark);
        Limb(l, el, claw, 1.5f, dark);
        // Pincer: two hooked fingers.
        auto pincer = [claw, s](V2 p) {
            // The claw is an ellipse with a smaller one cut from its front, 0.6 towards the body's
            // middle line. What is left on either side of the notch forms the fingers.
            float a = SdEllipse(p, claw + V2{0, -1.4f}, {2.6f, 3.2f});
            float cut = SdEllipse(p, claw + V2{s * -0.6f, -3.4f}, {1.0f, 2.0f});
            return Cut(a, cut);
        };
        Solid(l, Around(claw, 6), pincer, shell, 1.0f, 0.55f);
    }
    // Five bumps along the rear edge are joined to the shell before shading, so they share one
    // bevel. They follow its curve: y is 7.2 in the middle, then 6.3 and 5.4 outwards.
    auto carapace = [](V2 p) {
        float d = SdEllipse(p, {0, 2.0f}, {7.4f, 6.2f});
        for (int k = -2; k <= 2; k++)
            d = Union(d, SdCircle(p, {k * 2.9f, 7.2f - std::fabs((float)k) * 0.9f}, 1.0f));
        return d;
    };
    Solid(l, Around({0, 2}, 10), carapace, shell, 1.6f, 0.5f);
    for (int k = 0; k < 3; k++)
        l.FillCol(
            Around({0, 2}, 9),
            [k](V2 p) {
                return SdRing(p, {0, 6.0f + k * 0.0f}, 3.0f + k * 2.4f, 0.25f);
            },
            Shade(shell, -0.4f));
    for (int s = -1; s <= 1; s += 2) {
        Limb(l, {s * 1.6f, -3.6f}, {s * 2.2f, -6.0f}, 0.45f, dark);
        Eyes(l, {{s * 2.2f, -6.0f}}, 0.8f, kYellow);
    }
}

// Variant 5, the wraith: a glowing cyan jelly trailing tentacles.
void Wraith(Layer& l, float t, int hurt) {
    Col bell = Hurt(hurt, Hex(0x38c8e0)), deep = Hurt(hurt, kTeal);
    // Each tentacle is a chain of six limbs, each starting where the last one ended. The sway
    // grows from 0.62 at the first joint to 1.72 at the sixth, and the 0.9 per joint shifts its
    // phase, so a wave runs along the chain. The bell is painted later and covers the roots.
    for (int k = 0; k < 8; k++) {
        float x0 = -5.6f + k * 1.6f;
        V2 prev{x0, 2.0f};
        for (int seg = 1; seg <= 6; seg++) {
            float w = std::sin(t * 2 * kPi + k * 0.8f + seg * 0.9f) * (0.4f + seg * 0.22f);
            V2 next{x0 * (1 - seg * 0.04f) + w, 2.0f + seg * 2.0f};
            Limb(l, prev, next, 0.75f - seg * 0.07f, Mix(deep, bell, 0.4f));
            prev = next;
        }
    }
    float breathe = 1 + 0.06f * std::sin(t * 2 * kPi);
    // Width is multiplied and height divided by breathe, so the bell keeps its area: at 1.06 the
    // radii are about 9.1 and 7.2 instead of 8.6 and 7.6.
    auto bellSdf = [breathe](V2 p) { return SdEllipse(p, {0, -1.0f}, {8.6f * breathe, 7.6f / breathe}); };
    l.Fill(Around({0, -1}, 11), bellSdf, [&](V2 p, float d) {
        // d is negative inside, so inner reaches 1 five units in from the edge and deepens the
        // middle, while rim lightens the outer 1.6 units that face the light. Alpha is set after
        // the last mix so that mixing cannot change it.
        float inner = Clamp01(-d / 5);
        Col c = Mix(Shade(bell, 0.2f), deep, inner * 0.7f);
        float rim = Smooth(-1.6f, 0, d);
        c = Mix(c, Mix(bell, kWhite, 0.6f), rim * Clamp01(Lit(Grad(bellSdf, p)) + 0.4f));
        c.a = 0.9f;
        return c;
    });
    // Veins and the glowing core.
    for (int k = 0; k < 6; k++) {
        V2 e = Dir(k * 60.0f + 30) * 6.0f + V2{0, -1};
        l.FillCol(
            Around({0, -1}, 9),
            [e](V2 p) {
                return SdSegment(p, {0, -1}, e, 0.3f);
            },
            WithAlpha(Mix(bell, kWhite, 0.4f), 0.7f));
    }
    GlowDot(l, {0, -1}, 4.5f, Hurt(hurt, kCyan), 0.8f);
    FlatDot(l, {0, -1}, 1.8f, Mix(bell, kWhite, 0.7f));
    Eyes(l, {{-2.4f, -5.2f}, {2.4f, -5.2f}}, 0.75f, Hurt(hurt, kWhite));
}

// Variant 6, the overlord: a large dark horror with a ring of spikes, glowing veins and many eyes.
void Overlord(Layer& l, float t, int hurt) {
    Col hide = Hurt(hurt, Hex(0x3a1f4a)), vein = Hurt(hurt, kMagenta);
    float pulse = 0.5f + 0.5f * std::sin(t * 2 * kPi);
    // Heavy legs.
    for (int i = 0; i < 3; i++)
        for (int s = -1; s <= 1; s += 2) {
            float sw = std::sin(t * 2 * kPi + i * 2.1f + (s > 0 ? kPi : 0)) * 9;
            Leg(l, {s * 6.0f, -1.0f + i * 3.5f}, (float)s, s * (70.0f + i * 35), 5.0f, 3.6f, sw * s, 1.2f,
                Shade(hide, -0.3f));
        }
    // Body and twelve spikes form one shape, so they are shaded without seams. The tips reach 13.2
    // units, 0.8 more on odd spikes, and waver by 0.4, each with its own phase. That makes up to
    // 14.4 plus the stroke's 0.9, so the 32-unit frame has little room for longer ones.
    auto mass = [t](V2 p) {
        float d = SdEllipse(p, {0, 1.0f}, {10.6f, 11.0f});
        for (int k = 0; k < 12; k++) {
            float a = k * 30.0f + 15;
            V2 base = Dir(a) * 9.0f + V2{0, 1};
            V2 tip = Dir(a) * (13.2f + (k % 2) * 0.8f + std::sin(t * 2 * kPi + k) * 0.4f) + V2{0, 1};
            d = Union(d, SdSegment(p, base, tip, 0.9f - 0.0f));
        }
        return d;
    };
    Solid(l, l.Bounds(), mass, hide, 1.6f, 0.5f);
    // Glowing veins over the hide.
    l.Fill(
        Around({0, 1}, 11),
        [](V2 p) {
            return SdEllipse(p, {0, 1.0f}, {9.6f, 10.0f});
        },
        [&](V2 p, float) {
            // Veins appear where the noise is close to 0.5: v is 1 at 0.5, 0.72 at 0.52 and 0 from
            // about 0.07 away. The noise depends on position alone, so the veins stay in place and
            // only their brightness follows pulse.
            float n = Noise2(p.x * 0.45f + 3, p.y * 0.45f, 71, 0);
            float v = Clamp01(1 - std::fabs(n - 0.5f) * 14);
            return WithAlpha(Mix(vein, kWhite, 0.2f * pulse), v * (0.55f + 0.35f * pulse));
        });
    // The maw at the front with teeth.
    Oval(l, {0, -6.5f}, {4.6f, 2.6f}, Hex(0x12060e), 0.5f);
    for (int k = -3; k <= 3; k++) {
        // The tips lie further back the further a tooth is from the middle, so its length grows
        // from 1.8 at k = 0 to 2.4 at the ends.
        V2 a{k * 1.25f, -8.2f}, b{k * 1.25f, -6.4f + std::fabs((float)k) * 0.2f};
        V2 tri[3] = {a + V2{-0.45f, 0}, a + V2{0.45f, 0}, b};
        l.FillCol(
            Around(a, 3), [tri](V2 p) { return SdPolygon(p, tri, 3); }, Hurt(hurt, kBone));
    }
    Eyes(l, {{-4.2f, -2.2f}, {4.2f, -2.2f}, {-2.0f, -3.4f}, {2.0f, -3.4f}, {0, -1.6f}}, 1.0f,
         Hurt(hurt, kAmber));
    GlowDot(l, {0, 3}, 5, WithAlpha(vein, 1), 0.25f + 0.25f * pulse);
}

// t is the place in the walking cycle and hurt the kind that Hurt takes. Variant 6 relies on the
// default case, which also catches numbers outside 1 to 6.
void AlienCreature(Layer& l, int v, float t, int hurt) {
    switch (v) {
        case 1:
            Mite(l, t, hurt);
            break;
        case 2:
            Clawbug(l, t, hurt);
            break;
        case 3:
            Stalker(l, t, hurt);
            break;
        case 4:
            Brute(l, t, hurt);
            break;
        case 5:
            Wraith(l, t, hurt);
            break;
        default:
            Overlord(l, t, hurt);
            break;
    }
}

// ---- pickups and shots ----

void PickupBase(Layer& l) {
    // The halo is brightest 11 units from the centre, the radius of the amber ring painted over
    // it, so the ring itself seems to glow.
    l.Glow(
        l.Bounds(), [](V2 p) { return Len(p); },
        [](V2, float d) { return WithAlpha(kAmber, 0.5f * std::exp(-(d - 11) * (d - 11) / 3.0f)); });
    l.FillCol(
        Around({0, 0}, 13),
        [](V2 p) {
            return SdCircle(p, {0, 0}, 10.5f);
        },
        WithAlpha(kNight, 0.75f));
    l.FillCol(
        Around({0, 0}, 13),
        [](V2 p) {
            return SdRing(p, {0, 0}, 11.0f, 0.7f);
        },
        kAmber);
    for (int k = 0; k < 4; k++) {
        V2 c = Dir(k * 90.0f + 45) * 11.0f;
        l.FillCol(
            Around(c, 2), [c](V2 p) { return SdCircle(p, c, 1.3f); }, kYellow);
    }
}

// Draws the symbol for kinds 1 to 6, with 6 as the default. The numbers are one lower than in
// Shot: plasma is 5 here and 6 there, the missile 6 here and 7 there.
void WeaponIcon(Layer& l, int kind) {
    Col metal = kSteel3, dark = kSteel1;
    auto box = [&](V2 c, V2 h, float r, Col col) {
        Solid(
            l, Around(c, std::max(h.x, h.y) + 1), [c, h, r](V2 p) { return SdBox(p, c, h, r); }, col, 0.7f);
    };
    switch (kind) {
        case 1:  // heavy cannon: a wide bore and a drum
            box({0, 1}, {3.2f, 5.5f}, 1.0f, dark);
            box({0, -5}, {2.2f, 3.4f}, 0.8f, metal);
            FlatDot(l, {0, -8.0f}, 1.4f, kOutline);
            Disc(l, {0, 3}, 2.6f, kOrange, 0.8f);
            break;
        case 2:  // rapid gun: three barrels
            box({0, 3}, {3.6f, 3.0f}, 1.0f, dark);
            for (int k = -1; k <= 1; k++) box({k * 1.5f, -3.5f}, {0.55f, 4.5f}, 0.3f, metal);
            box({0, -2.0f}, {2.6f, 0.6f}, 0.3f, kAmber);
            break;
        case 3:  // blaster: a sleek red emitter
            box({0, 2}, {2.4f, 5.0f}, 1.6f, dark);
            box({0, -4}, {1.0f, 3.6f}, 0.6f, metal);
            GlowDot(l, {0, -7.5f}, 2.4f, kRed, 1);
            FlatDot(l, {0, -7.5f}, 1.0f, Mix(kRed, kWhite, 0.5f));
            FlatDot(l, {0, 2.5f}, 1.1f, kRed);
            break;
        case 4:  // twin gun: two parallel barrels
            box({0, 3}, {3.8f, 3.2f}, 1.0f, dark);
            for (int s = -1; s <= 1; s += 2) box({s * 2.0f, -3.2f}, {0.9f, 4.8f}, 0.4f, metal);
            for (int s = -1; s <= 1; s += 2) FlatDot(l, {s * 2.0f, -7.6f}, 0.8f, kCyan);
            break;
        case 5:  // plasma thrower: a violet orb in a cradle
            box({0, 4}, {2.6f, 3.2f}, 1.0f, dark);
            l.FillCol(
                Around({0, -2}, 6),
                [](V2 p) {
                    return SdRing(p, {0, -2.0f}, 4.2f, 0.7f);
                },
                metal);
            GlowDot(l, {0, -2}, 4.0f, kViolet, 1);
            FlatDot(l, {0, -2}, 2.4f, Mix(kViolet, kWhite, 0.45f));
            break;
        default: {  // missile launcher: a rocket
            auto body = [](V2 p) { return SdSegment(p, {0, -5.5f}, {0, 5.0f}, 1.8f); };
            // The fins go in first so that the body covers their inner edges. The nose repeats the
            // body's segment and keeps the part with y below -4, so the red follows the rounded
            // tip.
            for (int s = -1; s <= 1; s += 2) {
                V2 fin[3] = {{s * 1.2f, 2.5f}, {s * 4.0f, 7.0f}, {s * 1.2f, 6.5f}};
                l.FillCol(
                    Around({0, 5}, 5), [fin](V2 p) { return SdPolygon(p, fin, 3); }, kRed);
            }
            Solid(l, Around({0, 0}, 8), body, kSteel4, 0.8f);
            l.FillCol(
                Around({0, -5}, 3),
                [](V2 p) {
                    return Inter(SdSegment(p, {0, -5.5f}, {0, 5.0f}, 1.8f), p.y + 4.0f);
                },
                kRed);
            break;
        }
    }
}

// Draws kinds 1 to 7 pointing towards negative y. Kinds 1, 2, 4 and 5 stack a wide glow, a
// coloured shape and a smaller, lighter core. Only the missile, the default case, gets an outline.
void Shot(Layer& l, int kind) {
    switch (kind) {
        case 1:
            GlowDot(l, {0, 0}, 4.5f, kAmber, 0.8f);
            l.FillCol(
                Around({0, 0}, 6),
                [](V2 p) {
                    return SdSegment(p, {0, -3.5f}, {0, 3.0f}, 1.2f);
                },
                kYellow);
            l.FillCol(
                Around({0, 0}, 6),
                [](V2 p) {
                    return SdSegment(p, {0, -3.0f}, {0, 2.0f}, 0.6f);
                },
                kWhite);
            break;
        case 2:
            GlowDot(l, {0, 0}, 6.5f, kOrange, 0.9f);
            l.FillCol(
                Around({0, 0}, 6),
                [](V2 p) {
                    return SdEllipse(p, {0, 0}, {2.6f, 4.0f});
                },
                kOrange);
            l.FillCol(
                Around({0, 0}, 6),
                [](V2 p) {
                    return SdEllipse(p, {0, -0.6f}, {1.4f, 2.4f});
                },
                Mix(kYellow, kWhite, 0.5f));
            break;
        case 3:
            GlowDot(l, {0, 0}, 3.0f, kAmber, 0.6f);
            l.FillCol(
                Around({0, 0}, 5),
                [](V2 p) {
                    return SdSegment(p, {0, -3.5f}, {0, 3.5f}, 0.7f);
                },
                Mix(kAmber, kWhite, 0.5f));
            break;
        case 4:
            GlowDot(l, {0, 0}, 5.0f, kRed, 0.9f);
            l.FillCol(
                Around({0, 0}, 9),
                [](V2 p) {
                    return SdSegment(p, {0, -7.0f}, {0, 5.0f}, 1.2f);
                },
                kRed);
            l.FillCol(
                Around({0, 0}, 9),
                [](V2 p) {
                    return SdSegment(p, {0, -6.5f}, {0, 4.0f}, 0.5f);
                },
                Mix(kPink, kWhite, 0.6f));
            break;
        case 5:
            GlowDot(l, {0, 0}, 4.5f, kCyan, 0.9f);
            l.FillCol(
                Around({0, 0}, 6),
                [](V2 p) {
                    return SdSegment(p, {0, -4.0f}, {0, 3.0f}, 1.2f);
                },
                kCyan);
            l.FillCol(
                Around({0, 0}, 6),
                [](V2 p) {
                    return SdSegment(p, {0, -3.5f}, {0, 2.0f}, 0.55f);
                },
                kWhite);
            break;
        case 6:
            GlowDot(l, {0, 0}, 7.0f, kViolet, 1.0f);
            l.Fill(
                Around({0, 0}, 5),
                [](V2 p) {
                    return SdCircle(p, {0, 0}, 3.6f);
                },
                [](V2 p, float d) {
                    // The angle times 3 gives three arms, and the distance bends them into a
                    // spiral. The last factor is 0 at the edge and 1 two units inside, so the
                    // pattern fades into plain violet at the rim.
                    float sw = 0.5f + 0.5f * std::sin(std::atan2(p.y, p.x) * 3 + Len(p) * 1.5f);
                    return Mix(kViolet, Mix(kPink, kWhite, 0.5f), sw * Clamp01(-d / 2));
                });
            FlatDot(l, {-1, -1}, 1.0f, kWhite);
            break;
        default: {
            // Missile: exhaust flame behind, body, fins, red nose.
            l.Glow(
                Around({0, 8}, 8),
                [](V2 p) {
                    return SdSegment(p, {0, 5.0f}, {0, 12.0f}, 1.6f);
                },
                [](V2 p, float) { return WithAlpha(Mix(kYellow, kOrange, Clamp01((p.y - 5) / 7)), 1); },
                1.2f);
            for (int s = -1; s <= 1; s += 2) {
                V2 fin[3] = {{s * 0.8f, 1.5f}, {s * 3.2f, 5.5f}, {s * 0.8f, 5.0f}};
                l.FillCol(
                    Around({0, 4}, 5), [fin](V2 p) { return SdPolygon(p, fin, 3); }, kSteel3);
            }
            Solid(
                l, Around({0, 0}, 8),
                [](V2 p) {
                    return SdSegment(p, {0, -5.0f}, {0, 4.5f}, 1.4f);
                },
                kSteel5, 0.6f);
            l.FillCol(
                Around({0, -5}, 3),
                [](V2 p) {
                    return Inter(SdSegment(p, {0, -5.0f}, {0, 4.5f}, 1.4f), p.y + 3.6f);
                },
                kRed);
            l.Outline(0.6f, kOutline);
            break;
        }
    }
}

// The centre hole is cut from the shape itself, so sheen and bevel stop at its edge. The halo
// peaks at radius 9, just inside the disk's edge at 9.5, so mainly its outer half remains visible.
void DataDisk(Layer& l) {
    l.Glow(
        l.Bounds(), [](V2 p) { return Len(p); },
        [](V2, float d) { return WithAlpha(kCyan, 0.6f * std::exp(-(d - 9) * (d - 9) / 6.0f)); });
    auto disk = [](V2 p) { return Cut(SdCircle(p, {0, 0}, 9.5f), SdCircle(p, {0, 0}, 2.0f)); };
    l.Fill(Around({0, 0}, 11), disk, [&](V2 p, float d) {
        float a = std::atan2(p.y, p.x);
        float sheen = 0.5f + 0.5f * std::cos(2 * a + 0.8f);
        Col c = Mix(kSteel4, kWhite, sheen * 0.7f);
        // A faint rainbow of the data tracks.
        float r = Len(p);
        // The rainbow starts at radius 3.5 and reaches its full share of a quarter at 5.5, which
        // leaves the hub plain.
        c = Mix(c, Mix(kCyan, kViolet, 0.5f + 0.5f * std::sin(a * 2 + r)), 0.25f * Clamp01((r - 3.5f) / 2));
        c = Shade(c, Bevel(disk, p, d, 1.0f) * 0.4f);
        return c;
    });
    l.FillCol(
        Around({0, 0}, 5),
        [](V2 p) {
            return SdRing(p, {0, 0}, 3.2f, 0.5f);
        },
        kCyanDark);
    l.FillCol(
        Around({0, 0}, 11),
        [](V2 p) {
            return SdRing(p, {0, 0}, 9.0f, 0.35f);
        },
        kCyan);
    l.Outline(0.8f, kOutline);
}

// ---- crates ----

void Crate(Layer& l, int type) {
    const Col bodies[8] = {Hex(0x2a3848), Hex(0x4f5e36), Hex(0x5a6272), Hex(0xc7862a),
                           Hex(0x2e4f86), Hex(0x6a6f78), Hex(0x5b5f52), Hex(0xa8322c)};
    Col body = bodies[type & 7];
    auto shape = [type](V2 p) {
        if (type == 5) return SdCircle(p, {0, 0}, 7.2f);
        return SdBox(p, {0, 0}, {7.2f, 7.2f}, 1.2f);
    };
    // The patterns below turn a distance into coverage with Clamp01(0.5 - d / px): 1 half a pixel
    // inside, 0.5 on the edge, 0 half a pixel outside. This keeps edges one pixel soft at whatever
    // scale the layer has.
    float px = l.PixelSize();
    l.Fill(l.Bounds(), shape, [&](V2 p, float d) {
        Col c = body;
        // Symmetric top light (crates are turned by quarter turns in play).
        float rim = Smooth(-1.3f, 0, d);
        c = Mix(Shade(c, 0.25f), Shade(c, -0.35f), rim);
        c = Shade(c, 0.12f * (1 - Len(p) / 10));
        switch (type & 7) {
            case 0: {  // disk crate: dark, cyan trim, lock ring
                float trim = SdBox(p, {0, 0}, {5.0f, 5.0f}, 1.0f);
                c = Mix(c, kCyan, Clamp01(0.5f - (std::fabs(trim) - 0.45f) / px) * 0.9f);
                break;
            }
            case 1: {  // military box: stencil band
                float band = std::fabs(p.y) - 1.2f;
                c = Mix(c, Hex(0xd8d0a0), Clamp01(0.5f - band / px) * 0.7f);
                float ins = SdBox(p, {0, 0}, {5.6f, 5.6f}, 0.6f);
                c = Mix(c, Shade(body, -0.4f), Clamp01(0.5f - (std::fabs(ins) - 0.3f) / px));
                break;
            }
            case 2: {  // steel crate with an X brace
                // Distance to the nearer diagonal, less half the brace's width. 0.7071 is 1 /
                // sqrt(2) and makes |x - y| a true distance: (3, 1) gives 1.41 - 0.9 = 0.51, which
                // is outside. The frame factor below ends the braces at the inner box.
                float x = std::min(std::fabs(p.x - p.y), std::fabs(p.x + p.y)) * 0.7071f - 0.9f;
                float frame = SdBox(p, {0, 0}, {5.8f, 5.8f}, 0.5f);
                c = Mix(c, Shade(body, 0.3f), Clamp01(0.5f - x / px) * Clamp01(0.5f - frame / px));
                c = Mix(c, Shade(body, -0.45f), Clamp01(0.5f - (std::fabs(frame) - 0.35f) / px));
                break;
            }
            case 3: {  // hazard crate: black stripes round the edge
                float e = 7.2f - std::max(std::fabs(p.x), std::fabs(p.y));
                // fmod keeps the sign of its argument, so 64 is added to keep it positive;
                // negative values would give no stripes. Half of each period of 4 is black: x + y
                // = -6 gives fmod(58, 4) = 2, the middle of a black stripe.
                float s = std::fmod(p.x + p.y + 64, 4.0f);
                if (e < 2.2f) c = Mix(c, Hex(0x18181c), Clamp01(0.5f - (std::fabs(s - 2) - 1) / px) * 0.95f);
                break;
            }
            case 4: {  // container with ribs
                float rib = std::fabs(std::fmod(p.x + 64, 2.4f) - 1.2f) - 0.35f;
                c = Shade(c, Clamp01(0.5f - rib / px) * 0.18f);
                break;
            }
            case 5: {  // drum: rims and a cap
                float r = Len(p);
                c = Mix(c, Shade(body, 0.35f), Clamp01(0.5f - (std::fabs(r - 5.3f) - 0.4f) / px));
                c = Mix(c, Shade(body, -0.3f), Clamp01(0.5f - (std::fabs(r - 2.0f) - 0.3f) / px));
                break;
            }
            case 6: {  // ammo box: two latches
                for (int s = -1; s <= 1; s += 2) {
                    float lt = SdBox(p, {s * 3.4f, 0}, {1.1f, 1.8f}, 0.4f);
                    c = Mix(c, kSteel5, Clamp01(0.5f - lt / px));
                }
                float lid = std::fabs(p.y + 3.2f) - 0.25f;
                c = Mix(c, Shade(body, -0.5f), Clamp01(0.5f - lid / px));
                break;
            }
            default: {  // explosives: a warning triangle
                V2 tri[3] = {{0, -4.2f}, {4.2f, 3.4f}, {-4.2f, 3.4f}};
                float t = SdPolygon(p, tri, 3);
                c = Mix(c, kYellow, Clamp01(0.5f - t / px));
                float mark = Union(SdBox(p, {0, -0.4f}, {0.5f, 1.6f}), SdCircle(p, {0, 2.2f}, 0.55f));
                c = Mix(c, Hex(0x18181c), Clamp01(0.5f - mark / px));
                break;
            }
        }
        // Corner bolts.
        if ((type & 7) != 5)
            for (int k = 0; k < 4; k++) {
                // One corner turned by quarter turns gives all four bolts. They lie 7.9 units from
                // the centre, outside the drum's radius of 7.2, which is why type 5 is left out.
                V2 b = Rot({-5.6f, -5.6f}, k * 90.0f);
                float db = Len(p - b) - 0.7f;
                c = Mix(c, kSteel5, Clamp01(0.5f - db / px));
            }
        // The dark edge goes on last, over the decoration, so that stripes and braces do not run
        // through it.
        c = Mix(c, kOutline, Smooth(-0.6f, 0, d) * 0.8f);
        c.a = 1;
        return c;
    });
}

// ---- swirl ----

void Swirl(Layer& l, int f) {
    // A 64-step loop: three spiral arms turn by 120 degrees per loop; sparks fall inwards along them.
    float rot = f / 64.0f * 2 * kPi / 3;
    float pulse = 0.5f + 0.5f * std::cos(f / 64.0f * 4 * kPi);
    l.Glow(
        l.Bounds(), [](V2 p) { return Len(p); },
        [&](V2 p, float r) {
            float a = std::atan2(p.y, p.x);
            // The factor 3 makes three arms and r * 0.45 bends them. After 64 steps rot is a third
            // of a turn, which adds a full 2 pi here, so the loop closes.
            float arm = 0.5f + 0.5f * std::cos(3 * (a - rot) + r * 0.45f);
            arm = std::pow(arm, 3.0f);
            float fall = Clamp01(1 - r / 15.0f);
            Col c = Mix(kPurple, kMagenta, arm);
            float core = std::exp(-r * r / (6 + 6 * pulse));
            c = Mix(c, kWhite, core * 0.6f);
            return WithAlpha(c, Clamp01(arm * fall * 1.2f + core));
        });
    for (int k = 0; k < 9; k++) {
        // Each spark is a ninth of the loop ahead of the one before. It starts dark at radius 14,
        // brightens over the first third of its path and fades over the last quarter, so the jump
        // of ph from 1 back to 0 is not seen.
        float ph = std::fmod(f / 64.0f + k / 9.0f, 1.0f);
        float r = 14 * (1 - ph);
        float a = k * 40.0f + ph * 200;
        GlowDot(l, Dir(a) * r, 1.3f, Mix(kPink, kWhite, 0.5f), Clamp01(ph * 3) * Clamp01((1 - ph) * 4));
    }
}

// ---- stars and dust ----

void Star(Layer& l, int f) {
    // The random numbers are drawn in a fixed order, the tint first. An extra draw here would
    // change the shapes that follow in these frames.
    Rng rng(f * 7919 + 3);
    const Col tints[4] = {kWhite, Hex(0xcfe0ff), Hex(0xffe8c0), Hex(0xd8f4ff)};
    Col tint = tints[rng.Int(0, 3)];
    // Frames below 128 are round stars, 128 to 191 sparkles, 192 to 231 dust, and from 232 on
    // rocks.
    if (f < 128) {
        // The power favours small stars: a draw of 0.5 gives 0.45 + 0.28 = 0.73, well below 1.25,
        // the middle of the range.
        float r = 0.45f + std::pow(rng.U(), 2.5f) * 1.6f;
        GlowDot(l, {0, 0}, r * 2.2f, tint, 0.5f);
        FlatDot(l, {0, 0}, r, tint);
    } else if (f < 192) {
        float len = 2.2f + rng.U() * 1.6f;
        float a = rng.U() < 0.5f ? 0 : 45;
        GlowDot(l, {0, 0}, 1.8f, tint, 0.8f);
        for (int k = 0; k < 2; k++)
            l.Glow(
                l.Bounds(),
                [a, k, len](V2 p) {
                    return SdSegment(p, Dir(a + k * 90) * -len, Dir(a + k * 90) * len, 0.05f);
                },
                [tint](V2, float d) { return WithAlpha(tint, Clamp01(1 - d * 1.2f)); }, 0.6f);
        FlatDot(l, {0, 0}, 0.6f, kWhite);
    } else if (f < 232) {
        // Dust puff.
        float r = 1.5f + rng.U() * 2;
        V2 o{rng.Range(-0.8f, 0.8f), rng.Range(-0.8f, 0.8f)};
        l.Glow(
            l.Bounds(), [o](V2 p) { return Len(p - o); },
            [r, tint](V2, float d) {
                return WithAlpha(Mix(tint, kCyan, 0.2f), 0.45f * std::exp(-d * d / (r * r)));
            });
    } else {
        // A tumbling rock.
        std::vector<V2> pts;
        // With at most 7 corners they are at least 51 degrees apart, and each is shifted by 15 at
        // most. They therefore stay in order round the centre and the outline does not cross
        // itself.
        int n = rng.Int(5, 7);
        for (int k = 0; k < n; k++)
            pts.push_back(Dir(k * 360.0f / n + rng.Range(-15, 15)) * rng.Range(1.4f, 2.6f));
        Solid(
            l, l.Bounds(), [pts](V2 p) { return SdPolygon(p, pts); }, Hex(0x9aa0aa), 0.8f, 0.6f);
    }
}

}  // namespace

void DrawPlayer(Layer& c, int f) {
    PlayerFrame(c, f);
}

// Frames 0 to 7 cast the shadow of their own pose at 0.8 alpha. The glow frames 8 to 15 show no
// figure, so they borrow the pose of frame 0 at a faint 0.3. From 16 on nothing is drawn.
void DrawPlayerShadow(Layer& c, int f) {
    if (f >= 16) return;
    Layer body = Layer::Frame(32, 32, c.Scale());
    PlayerFrame(body, f < 8 ? f : 0);
    // Centred: the game turns the shadow with the player, so an offset would swing round with him.
    Layer s = body.Silhouette({0, 0}, 1.5f, Col{0, 0, 0, f < 8 ? 0.8f : 0.3f});
    c.Paste(s, 0, 0);
}

// Each variant has eight frames: 0 to 4 walk, 5 and 6 show a hit, 7 is the shadow. Frame 21 gives
// v = 3 and k = 5, the stalker's first hit frame.
void DrawAlien(Layer& c, int f) {
    int v = f / 8 + 1, k = f % 8;
    if (k == 7) {
        Layer body = Layer::Frame(32, 32, c.Scale());
        AlienCreature(body, v, 0, 0);
        body.Outline(0.6f, kOutline);
        Layer s = body.Silhouette({0, 0}, 1.3f, Col{0, 0, 0, 0.75f});
        c.Paste(s, 0, 0);
        return;
    }
    // The walk stops at 0.8 because t = 1 would repeat the pose of 0. Hit frames hold the pose at
    // 0.1, and k - 4 turns 5 and 6 into hurt kinds 1 and 2.
    float t = k < 5 ? k / 5.0f : 0.1f;
    AlienCreature(c, v, t, k < 5 ? 0 : k - 4);
    c.Outline(1, kOutline);
    // The tint follows the outline, so the dark line brightens along with the creature.
    if (k == 5) c.Tint(Hex(0xffffff), 0.35f);
}

// Frame 0 is the disk, 1 to 6 are weapon pickups and 32 to 38 shots, where f - 31 gives kinds 1 to
// 7. Other numbers leave the layer as it was.
void DrawGfx(Layer& c, int f) {
    if (f == 0) {
        DataDisk(c);
    } else if (f >= 1 && f <= 6) {
        PickupBase(c);
        // The icon has a layer of its own so that the outline follows the weapon; on c it would go
        // round the whole base instead.
        Layer icon = Layer::Frame(32, 32, c.Scale());
        WeaponIcon(icon, f);
        icon.Outline(0.8f, kOutline);
        c.Paste(icon, 0, 0);
    } else if (f >= 32 && f <= 38) {
        Shot(c, f - 31);
    }
}

void DrawCrate(Layer& c, int f) {
    Crate(c, f);
}

void DrawDebris(Layer& c, int f) {
    Rng rng(f * 2654435761u + 17);
    // Kinds 0 and 1 are steel splinters, 2 is a translucent shard and 3 a spark, so the materials
    // repeat every four frames.
    int kind = f % 4;
    if (kind == 3) {  // spark: a bright short streak
        float a = rng.U() * 360;
        c.Glow(
            c.Bounds(), [a](V2 p) { return SdSegment(p, Dir(a) * -1.2f, Dir(a) * 1.2f, 0.2f); },
            [](V2, float) { return kWhite; }, 0.5f);
        return;
    }
    std::vector<V2> pts;
    int n = rng.Int(3, 5);
    float base = rng.U() * 360;
    // At most 5 corners are at least 72 degrees apart, and a shift of 20 either way cannot swap
    // two neighbours, so the polygon does not cross itself.
    for (int k = 0; k < n; k++)
        pts.push_back(Dir(base + k * 360.0f / n + rng.Range(-20, 20)) * rng.Range(0.8f, 1.8f));
    Col col = kind == 2 ? WithAlpha(Hex(0xe8f4ff), 0.75f) : Mix(kSteel5, kWhite, rng.U() * 0.7f);
    Solid(
        c, c.Bounds(), [pts](V2 p) { return SdPolygon(p, pts); }, col, 0.5f, 0.5f);
}

void DrawBlood(Layer& c, int f) {
    Rng rng(f * 40503u + 7);
    struct Blob {
        V2 c;
        float r;
    };
    // The main drop goes in first, near the centre; the highlight further down relies on finding
    // it at blobs[0].
    std::vector<Blob> blobs{{{rng.Range(-0.5f, 0.5f), rng.Range(-0.5f, 0.5f)}, rng.Range(1.6f, 2.3f)}};
    int n = rng.Int(3, 7);
    for (int k = 0; k < n; k++) {
        float a = rng.U() * 360, d = rng.Range(1.6f, 3.0f);
        blobs.push_back({Dir(a) * d, rng.Range(0.35f, 1.0f)});
    }
    // The huge starting distance means no shape yet. SmoothUnion then joins drops that lie close
    // together with a rounded neck instead of a sharp crease.
    auto sdf = [blobs](V2 p) {
        float d = 1e9f;
        for (const Blob& b : blobs) d = SmoothUnion(d, SdCircle(p, b.c, b.r), 0.8f);
        return d;
    };
    Col ichor = Hex(0xd6f08a);
    c.Fill(c.Bounds(), sdf, [&](V2 p, float d) {
        Col col = Mix(ichor, Shade(ichor, -0.3f), Smooth(-0.8f, 0, d));
        // The wet shine is a dot of radius 0.5, up and to the left of the main drop's centre, with
        // an edge one pixel wide.
        col = Mix(col, kWhite,
                  Clamp01(0.5f - (Len(p - blobs[0].c - V2{-0.6f, -0.6f}) - 0.5f) / c.PixelSize()) * 0.6f);
        col.a = 0.92f;
        return col;
    });
}

void DrawSwirl(Layer& c, int f) {
    Swirl(c, f);
}
void DrawStar(Layer& c, int f) {
    Star(c, f);
}

}  // namespace content
