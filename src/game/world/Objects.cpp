// Shots and aliens: the object table's update, turning, crate damage and the points shown for kills.
#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "core/Trig.h"
#include "core/Truncate.h"
#include "game/MyApp.h"
#include "game/Names.h"
#include "graphics/Graphics.h"

namespace {

constexpr int kRecord = ObjectTable::kRecordSize;
constexpr int kLastObject = 250;   // records 0..250 are live objects
constexpr int kLastRecord = 1099;  // the table holds 1100 records
constexpr float kR2D = 57.29578f;
constexpr int kSparkColour = 9;  // white

// Direction from (x, y) to (tx, ty) in degrees, 0 up and clockwise.
float Bearing(float x, float y, float tx, float ty) {
    return bbAtan2F(tx - x, y - ty) * kR2D;
}

// Whether a cell code stops shots and aliens: walls, junction pieces, crates (read as a wall piece) and
// doors short of their two most open frames.
bool BlocksMovement(c_MyApp& app, int code) {
    return app.p_isSolid(code, kSolidForObjects);
}

}  // namespace

int c_MyApp::m_WhichWayDoIGo(float current, float target, int lo, int hi) {
    const float n = static_cast<float>(hi - lo + 1);
    const auto wrap = [n](float v) {
        v = std::fmod(v, n);
        return v < 0 ? v + n : v;
    };
    const float t = wrap(wrap(target) - wrap(current)) + static_cast<float>(lo);
    // Past the half-way point the other way round is shorter.
    const float turn = t > static_cast<float>(lo + (hi - lo) / 2) ? t - n : t;
    return bbTruncClampTo2e9(turn);
}

bool c_MyApp::p_isCrate(float x, float y, int damage) {
    int cx = GridCellOf(x), cy = GridCellOf(y);
    if (cx < 1 || cx > 1022 || cy < 1 || cy > 1022) return false;
    // The three other cells of a 2 x 2 crate point back at its top-left anchor.
    switch (world.grid.At(cx, cy).content) {
        case kCratePartBelow:
            cy -= 1;
            break;
        case kCratePartRight:
            cx -= 1;
            break;
        case kCratePartBelowRight:
            cx -= 1;
            cy -= 1;
            break;
        default:
            break;
    }
    GridCell& anchor = world.grid.At(cx, cy);
    if (!IsCrateAnchor(anchor.content)) return false;
    world.grid.Counter(cx, cy) -= damage;
    play.score += 1;
    const float u = bb_random_Rnd();
    const int sound = p_Rand(Sfx::kCrateHitFirst, Sfx::kCrateHitLast);
    p_PlaySFX(sound, 0.75f + 0.5f * u, 1, 0);
    return true;
}

void c_MyApp::p_Gimme(int points, float x, float y) {
    play.score += points;
    p_AddParticle(kParticleNumber, x, y, 0, -0.25f, points, 3, 0);
}

int c_MyApp::p_FreeObj(int n) {
    if (n < 0) return -1;
    n = std::min(n, kLastRecord);
    const ObjectTable table(world.objects);
    for (int i = 0; i <= n; ++i)
        if (table.At(i)[kObjectKind] == kObjectFree) return kRecord * i;
    return -1;
}

void c_MyApp::p_ResetObj() {
    std::fill(world.objects.begin(), world.objects.begin() + 5100, 0.0f);
}

namespace {

// One update of the shot in record s.
void ShotStep(c_MyApp& app, const ObjectRecord s) {
    s[kObjectX] += s[kShotVX];
    s[kObjectY] += s[kShotVY];
    app.p_GetMatrix(s[kObjectX], s[kObjectY], 0);
    const float damage = s[kShotDamage];
    app.draw.drawRotation = -s[kShotHeading];
    const int kind = static_cast<int>(s[kObjectKind]);
    if (kind == kShotWandering) {
        // The plasma shot wanders.
        s[kShotHeading] += 12 * bb_random_Rnd() - 6;
        s[kShotVX] = 8 * bbSinF(s[kShotHeading] * D2R);
        s[kShotVY] = -8 * bbCosF(s[kShotHeading] * D2R);
    }
    app.p_DrawImg(Slot::kGfx, s[kObjectX] - app.play.cameraX, s[kObjectY] - app.play.cameraY,
                  static_cast<float>(31 + kind));
    s[kShotLife] -= 1;
    if (s[kShotLife] < 0) s[kObjectKind] = kObjectFree;

    if (BlocksMovement(app, app.world.cellMatrix[5])) {
        s[kObjectKind] = kObjectFree;
        const int sparks = app.p_Rand(1, 4);
        for (int k = 0; k <= sparks; ++k) {
            const float sp = bb_random_Rnd();
            const float a = bb_random_Rnd();
            app.p_ThrowParticle(s[kObjectX], s[kObjectY], kParticleDebris, kSparkColour,
                                s[kShotHeading] + 180 + 120 * a - 60, 2 * sp + 1);
        }
        app.p_isCrate(s[kObjectX], s[kObjectY], bbTruncClampTo2e9(damage));
    }

    // Homing shots lock on to the alien nearest on both axes; any shot stops at the first alien it touches.
    const bool homing = kind == kShotHoming;
    float bestDx = 2500, bestDy = 2500;
    int lockX = 0, lockY = 0;
    const ObjectTable table(app.world.objects);
    for (int j = 0; j <= kLastObject; ++j) {
        const ObjectRecord a = table.At(j);
        if (a[kObjectKind] <= kAlienKindBase) continue;
        const float dx = std::fabs(a[kObjectX] - s[kObjectX]);
        const float dy = std::fabs(a[kObjectY] - s[kObjectY]);
        if (homing && a[kObjectKind] < kAlienKindEnd && dx < bestDx && dy < bestDy) {
            bestDx = dx;
            bestDy = dy;
            lockX = bbTruncClampTo2e9(a[kObjectX]);
            lockY = bbTruncClampTo2e9(a[kObjectY]);
        }
        if (s[kObjectKind] != kObjectFree && dx < 12 && dy < 12) {
            s[kObjectKind] = kObjectFree;
            a[kAlienHitPoints] -= damage;
            const float u1 = bb_random_Rnd();
            const int k1 = app.p_Rand(Sfx::kAlienHitFirst, Sfx::kAlienHitLast);
            app.p_PlaySFX(k1, 0.6f + 0.8f * u1, 1, 0);
            const float u2 = bb_random_Rnd();
            const int k2 = app.p_Rand(Sfx::kAlienCryFirst, Sfx::kAlienCryLast);
            app.p_PlaySFX(k2, 0.6f + 0.8f * u2, 1, 0);
            app.play.score += 5;
            a[kAlienFrame] = static_cast<float>(app.p_Rand(5, 6));
            const float h = s[kShotHeading], x = s[kObjectX], y = s[kObjectY];
            for (int k = 0; k < 3; ++k) {
                float sp = bb_random_Rnd(), an = bb_random_Rnd();
                app.p_ThrowParticle(x, y, kParticleDebris, kSparkColour, h + 10 * an - 5, 2 * sp + 3);
                sp = bb_random_Rnd();
                an = bb_random_Rnd();
                app.p_ThrowParticle(x, y, kParticleDebris, kSparkColour, h + 30 * an - 15, 2 * sp + 2);
            }
            float sp = bb_random_Rnd(), an = bb_random_Rnd();
            app.p_ThrowBlood(x, y, h + 16 * an - 8, 2 * sp + 3);
            sp = bb_random_Rnd();
            an = bb_random_Rnd();
            app.p_ThrowBlood(x, y, h + 24 * an - 12, 2 * sp + 2);
            sp = bb_random_Rnd();
            an = bb_random_Rnd();
            app.p_ThrowBlood(x, y, h + 10 * an - 5, 3 * sp + 4);
        }
    }

    if (homing && s[kObjectKind] != kObjectFree && bestDy < 2500) {
        const float want =
            Bearing(s[kObjectX], s[kObjectY], static_cast<float>(lockX), static_cast<float>(lockY));
        const int turn = std::clamp(c_MyApp::m_WhichWayDoIGo(s[kShotHeading], want, 0, 359), -8, 8);
        s[kShotHeading] += static_cast<float>(turn);
        s[kShotVX] = 6 * bbSinF(s[kShotHeading] * D2R);
        s[kShotVY] = -6 * bbCosF(s[kShotHeading] * D2R);
    }
}

// One update of the alien in record a.
void AlienStep(c_MyApp& app, const ObjectRecord a) {
    const int v = static_cast<int>(a[kObjectKind]) % 10;
    const PlayerRecord player(app.play.player.data());

    if (bb_random_Rnd() * 10 < 2) a[kAlienFrame] = static_cast<float>(app.p_Rand(0, 4));

    // A new wandering target near the player, sometimes thrown further out to the side.
    const bool reroll = bb_random_Rnd() * 25 < 1;
    if (reroll ||
        (std::fabs(a[kObjectX] - a[kAlienTargetX]) < 12 && std::fabs(a[kObjectY] - a[kAlienTargetY]) < 12)) {
        const float r = static_cast<float>(8 * (10 - v));
        a[kAlienTargetX] = player[kPlayerX] - r + 2 * r * bb_random_Rnd();
        a[kAlienTargetY] = player[kPlayerY] - r + 2 * r * bb_random_Rnd();
        if (bb_random_Rnd() * 4 < 2) {
            const float ang = static_cast<float>(bbTruncClampTo2e9(96 + 160 * bb_random_Rnd()));
            const float len = static_cast<float>(app.p_Rand(0, 360));
            a[kAlienTargetX] += len * bbSinF(ang * D2R);
            a[kAlienTargetY] -= len * bbCosF(ang * D2R);
        }
    }

    // Turn towards the target at the variant's rate; bigger aliens turn faster but walk slower.
    a[kAlienWant] = Bearing(a[kObjectX], a[kObjectY], a[kAlienTargetX], a[kAlienTargetY]);
    const int maxTurn = v / 2 + 2;
    a[kAlienFacing] += static_cast<float>(
        std::clamp(c_MyApp::m_WhichWayDoIGo(a[kAlienFacing], a[kAlienWant], 0, 359), -maxTurn, maxTurn));
    const float speed = static_cast<float>(10 - v) * (0.2f + 0.1f * bb_random_Rnd());
    float vx = speed * bbSinF(a[kAlienFacing] * D2R);
    float vy = -speed * bbCosF(a[kAlienFacing] * D2R);

    // A wall stops the alien and pushes its target away from the wall.
    app.p_GetMatrix(a[kObjectX], a[kObjectY], 0);
    const float push = static_cast<float>(app.p_Rand(256, 720));
    struct Side {
        int cell;         // the neighbour in the matrix
        float* velocity;  // the velocity component towards it ...
        float towards;    // ... is positive times this
        float* target;
    };
    const Side sides[4] = {{2, &vy, -1, &a[kAlienTargetY]},
                           {8, &vy, 1, &a[kAlienTargetY]},
                           {4, &vx, -1, &a[kAlienTargetX]},
                           {6, &vx, 1, &a[kAlienTargetX]}};
    for (const Side& side : sides) {
        if (BlocksMovement(app, app.world.cellMatrix[static_cast<size_t>(side.cell)]) &&
            *side.velocity * side.towards > 0) {
            *side.velocity = 0;
            *side.target -= side.towards * push;
        }
    }
    a[kObjectX] += vx;
    a[kObjectY] += vy;
    const float sx = a[kObjectX] - app.play.cameraX, sy = a[kObjectY] - app.play.cameraY;

    app.draw.drawRotation = -a[kAlienFacing];
    if (v >= 1 && v <= 5) {
        app.draw.drawSizeX = app.draw.drawSizeY = v <= 2 ? 1.2f : 1.1f;
        app.draw.drawAlpha = 0.75f;
        app.p_DrawImg(Slot::kAliens, sx, sy, static_cast<float>(8 * v - 1));
    }
    app.draw.drawSizeX = app.draw.drawSizeY = 1;
    app.draw.drawAlpha = 1;
    app.p_DrawImg(Slot::kAliens, sx, sy, static_cast<float>(bbTruncClampTo2e9(a[kAlienFrame]) + 8 * v - 8));

    // Touching the player costs a shield, or with none left starts the player's death.
    if (std::fabs(sx - player[kPlayerScreenX]) < 18 && std::fabs(sy - player[kPlayerScreenY]) < 18 &&
        player[kPlayerSafe] < 1 && player[kPlayerLife] == 0) {
        if (player[kPlayerShields] < 1) {
            app.p_PlaySFX(Sfx::kPlayerDies, 1, 1, 0);
            app.play.player[kPlayerLife] = 1;
        } else {
            app.play.player[kPlayerShields] -= 1;
            app.p_PlaySFX(Sfx::kShieldLost, 1, 1, 0);
            app.play.player[kPlayerSafe] = 160;
            // The burst takes the place of whatever the first hundred particles were doing.
            app.p_FreeParticles(99);
            for (int k = 0; k < 100; ++k) {
                const float sp = bb_random_Rnd();
                const float an = bb_random_Rnd();
                const int colour = app.p_Rand(1, 5);
                app.p_ThrowParticle(player[kPlayerX], player[kPlayerY], kParticleDebris, colour, 360 * an,
                                    0.4f + 11.6f * sp);
            }
        }
    }

    if (a[kAlienHitPoints] < 2) {
        a[kObjectKind] = kObjectFree;
        app.p_Gimme(25 * v, a[kObjectX], a[kObjectY]);
    }
    if (sx < -1600 || sy < -1600 || sx > bb_Orvantide_jscrw + 1600 || sy > bb_Orvantide_jscrh + 1600) {
        a[kObjectKind] = kObjectFree;
        bbPrint(String("Fell off the edge of the world!"));
    }
}

}  // namespace

void c_MyApp::p_DoObjects() {
    const ObjectTable table(world.objects);
    for (int i = 0; i <= kLastObject; ++i) {
        const ObjectRecord o = table.At(i);
        const float kind = o[kObjectKind];
        if (kind > kObjectFree && kind < kAlienKindBase) ShotStep(*this, o);
        if (o[kObjectKind] > kAlienKindBase) AlienStep(*this, o);
    }
}
