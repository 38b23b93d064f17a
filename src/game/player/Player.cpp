// The player: movement with wall sliding, aiming and turning, dying and leaving the station, drawing, and
// the weapon's shots.
#include <algorithm>
#include <cmath>

#include "core/Trig.h"
#include "game/MyApp.h"
#include "game/Names.h"
#include "graphics/Graphics.h"

namespace {

constexpr float kR2D = 57.29578f;
constexpr float kTopSpeed = 3;     // pixels per update at full deflection
constexpr float kMinMove = 0.25f;  // slower input only turns nothing and moves nothing
constexpr float kNudge = 0.25f;    // sideways slide past a corner, per update
constexpr int kMaxTurn = 12;       // degrees the body turns per update
constexpr float kStickAim = 0.35f;
constexpr int kStandardInterval = 8;
constexpr int kShotLifetime = 120;
constexpr float kShotSpeed = 8;
constexpr int kLastShotRecord = 250;

// Whole part of v modulo m, made non-negative.
int WrapFrame(float v, int m) {
    const int f = static_cast<int>(std::fmod(v, static_cast<float>(m)));
    return f < 0 ? f + m : f;
}

// Wall pieces (crates read as one) block the player; nothing there and doors in any frame do not.
bool Open(c_MyApp& app, int i) {
    return !app.p_isSolid(app.world.cellMatrix[static_cast<size_t>(i)], kSolidForPlayer);
}

// A blocked direction stops that component; a free diagonal cell beside the blocking one nudges the other
// component by a quarter pixel towards it (the cell on the negative side is tried first), so the player
// slides round corners.
void Slide(c_MyApp& app, float& along, float& across, int negativeSide, int positiveSide) {
    along = 0;
    if (Open(app, negativeSide) && std::fabs(across) < kNudge) across = -kNudge;
    if (Open(app, positiveSide) && std::fabs(across) < kNudge) across = kNudge;
}

// Walls around the player's cell: above, below, left, right, each on the values the previous test left.
void SlideAlongWalls(c_MyApp& app, float& vx, float& vy) {
    app.p_GetMatrix(app.play.player[kPlayerX], app.play.player[kPlayerY], 1);
    if (!Open(app, 2) && vy < 0) Slide(app, vy, vx, 1, 3);
    if (!Open(app, 8) && vy > 0) Slide(app, vy, vx, 7, 9);
    if (!Open(app, 4) && vx < 0) Slide(app, vx, vy, 1, 7);
    if (!Open(app, 6) && vx > 0) Slide(app, vx, vy, 3, 9);
}

// Leaving the station with the disk: the game is won at once, and the player dissolves into green and
// cyan sparks.
void Leave(c_MyApp& app) {
    const PlayerRecord P(app.play.player.data());
    if (P[kPlayerLife] == -2) app.p_PlaySFX(Sfx::kStart, 1);
    P[kPlayerLife] -= 1;
    app.flow.gameEnded = 1;
    app.flow.gameOutcome = kOutcomeComplete;
    for (int i = 0; i < 5; ++i) {
        const int speed = app.p_Rand(8, 12);
        const int colour = app.p_Rand(4, 5);
        const float a = bb_random_Rnd();
        const float b = bb_random_Rnd();
        app.p_ThrowParticle(P[kPlayerX] + 24 * b - 12, P[kPlayerY] + 16 * a - 8, kParticleDebris, colour, 0,
                            static_cast<float>(speed));
    }
}

// Dying: a burst of red, orange and yellow for ten updates; the game ends sixty updates in.
void Die(c_MyApp& app) {
    const PlayerRecord P(app.play.player.data());
    P[kPlayerLife] += 1;
    if (P[kPlayerLife] > 60) app.flow.gameEnded = 1;
    if (P[kPlayerLife] < 12) {
        for (int i = 0; i < 16; ++i) {
            const float a = bb_random_Rnd();
            const float b = bb_random_Rnd();
            const float c = bb_random_Rnd();
            app.p_ThrowParticle(P[kPlayerX], P[kPlayerY], kParticleDebris,
                                static_cast<int>(std::floor(2.99f * c + 1)), 360 * b, 8 * a + 4);
        }
    }
}

// Shadow, invulnerability glow and body at the player's screen position, with the current rotation.
void DrawPlayer(c_MyApp& app, int frame) {
    const PlayerRecord P(app.play.player.data());
    app.p_SetSize(1.1f);
    app.p_Alpha(0.75f);
    app.p_DrawImg(Slot::kPlayerShadow, P[kPlayerScreenX], P[kPlayerScreenY], static_cast<float>(frame));
    if (P[kPlayerSafe] > 0) {
        P[kPlayerGlow] = std::min(P[kPlayerSafe] / 30, 0.45f);
        app.p_SetSize(1);
        app.p_Alpha(P[kPlayerGlow]);
        app.p_DrawImg(Slot::kPlayer, P[kPlayerScreenX], P[kPlayerScreenY],
                      static_cast<float>(8 + WrapFrame(P[kPlayerSafe] * 0.5f, 8)));
    }
    app.p_SetSize(1);
    app.p_Alpha(1);
    app.p_DrawImg(Slot::kPlayer, P[kPlayerScreenX], P[kPlayerScreenY], static_cast<float>(frame));
}

// Writes one bullet into the first free record of the shots' range; nothing when none is free.
void PutBullet(c_MyApp& app, float kind, float gx, float gy, float heading) {
    const int at = app.p_FreeObj(kLastShotRecord);
    if (at < 0) return;
    const PlayerRecord P(app.play.player.data());
    const ObjectRecord o = ObjectTable(app.world.objects).AtElement(at);
    o[kObjectKind] = kind;
    o[kObjectX] = gx;
    o[kObjectY] = gy;
    o[kShotVX] = kShotSpeed * bbSinF(heading * D2R);
    o[kShotVY] = -kShotSpeed * bbCosF(heading * D2R);
    o[kShotHeading] = P[kPlayerBody] - 3;
    o[kShotLife] = kShotLifetime;
    o[kShotDamage] = P[kPlayerBulletParam];
}

}  // namespace

int c_MyApp::p_DoPlayer() {
    const PlayerRecord P(play.player.data());

    if (P[kPlayerSafe] > 0) {
        P[kPlayerSafe] -= 1;
        if (P[kPlayerSafe] < 0) P[kPlayerSafe] = 0;
    }
    // This update draws where the player stood before moving.
    P[kPlayerScreenX] = P[kPlayerX] - play.cameraX;
    P[kPlayerScreenY] = P[kPlayerY] - play.cameraY;

    float vx = play.moveX * kTopSpeed, vy = play.moveY * kTopSpeed;
    if (P[kPlayerLife] != 0) vx = vy = 0;
    const bool fireKey = p_PlayKey(kControlFire, 1, 0) != 0;
    const bool strafeKey = p_PlayKey(kControlStrafe, 1, 0) != 0;
    const bool standKey = p_PlayKey(kControlStand, 1, 0) != 0;
    bool fire = fireKey || strafeKey || standKey;
    const float speed = std::sqrt(vx * vx + vy * vy);
    const float moveAngle = bbAtan2F(vx, -vy) * kR2D;
    if (!standKey) P[kPlayerWalk] += speed * 0.125f;

    p_LightRoom(P[kPlayerX], P[kPlayerY]);

    vx = bbSinF(moveAngle * D2R) * speed;
    vy = -bbCosF(moveAngle * D2R) * speed;
    // Standing still: the movement input only turns the aim.
    if (standKey) vx = vy = 0;
    SlideAlongWalls(*this, vx, vy);

    if (speed > kMinMove) {
        // Strafing keeps the aim; strafing while firing walks away from it.
        if (!strafeKey) P[kPlayerAim] = moveAngle;
        if (strafeKey && fireKey) P[kPlayerAim] = moveAngle + 180;
        P[kPlayerX] += vx;
        P[kPlayerY] += vy;
    }

    if (input.pointerDown > 0) {
        P[kPlayerAim] = bbAtan2F(static_cast<float>(input.pointerX) - P[kPlayerScreenX],
                                 -(static_cast<float>(input.pointerY) - P[kPlayerScreenY])) *
                        kR2D;
        fire = true;
    }
    if (input.controlMode == kControlModePad) {
        const float rx = p_StickX(1, 0), ry = p_StickY(1, 0);
        if (std::sqrt(rx * rx + ry * ry) > kStickAim) {
            P[kPlayerAim] = bbAtan2F(rx, -ry) * kR2D;
            fire = true;
        }
    }

    const int turn = std::clamp(m_WhichWayDoIGo(P[kPlayerBody], P[kPlayerAim], 0, 359), -kMaxTurn, kMaxTurn);
    P[kPlayerBody] += static_cast<float>(turn);
    draw.drawRotation = -P[kPlayerBody];

    int frame = WrapFrame(P[kPlayerWalk], 4);
    if (P[kPlayerPose] > 0) {
        if (P[kPlayerPose] > 2) frame += 4;
        P[kPlayerPose] -= 1;
    }

    if (P[kPlayerLife] < 0) {
        Leave(*this);
    } else if (P[kPlayerLife] > 0) {
        Die(*this);
    } else {
        DrawPlayer(*this, frame);
    }

    p_ResetDraw();
    if (P[kPlayerWeapon] < 2) P[kPlayerBulletParam] = 2;
    P[kPlayerInterval] = P[kPlayerWeapon] > 1 ? P[kPlayerWeaponInterval] : kStandardInterval;
    if (P[kPlayerCooldown] > 0) P[kPlayerCooldown] -= 1;

    if (fire && P[kPlayerCooldown] < 1 && P[kPlayerLife] == 0) {
        p_Shoot();
        // The draw is made with sound off too, so play stays the same whatever the sound setting.
        const float r = bb_random_Rnd();
        p_PlaySFX(Sfx::kShotBase + static_cast<int>(P[kPlayerWeapon]), 0.75f + 0.5f * r, 1, 0);
        P[kPlayerCooldown] = P[kPlayerWeapon] > 1 ? P[kPlayerWeaponInterval] : P[kPlayerInterval];
        P[kPlayerPose] = 3;
        // A picked-up weapon lasts its shot count plus one; then the standard weapon returns.
        P[kPlayerShotsLeft] -= 1;
        if (P[kPlayerShotsLeft] < 0) {
            P[kPlayerShotsLeft] = 1;
            P[kPlayerWeapon] = 1;
        }
    }
    return 0;
}

int c_MyApp::p_Shoot() {
    const PlayerRecord P(play.player.data());
    // The gun sits 5 pixels to the right of the facing direction.
    const float g = (P[kPlayerBody] + 90) * D2R;
    const float gx = P[kPlayerX] + 5 * bbSinF(g), gy = P[kPlayerY] - 5 * bbCosF(g);
    if (P[kPlayerWeapon] != kShotTwin) {
        P[kPlayerInterval] = kStandardInterval;
        // 3 degrees left of the facing, so that the shot from the right-hand gun crosses the line of sight.
        PutBullet(*this, P[kPlayerWeapon], gx, gy, P[kPlayerBody] - 3);
    } else {
        PutBullet(*this, kShotTwin, gx, gy, P[kPlayerBody] + 6);
        PutBullet(*this, P[kPlayerWeapon], gx, gy, P[kPlayerBody] - 4);
    }
    return 0;
}
