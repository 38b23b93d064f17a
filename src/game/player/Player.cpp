// The player: movement with wall sliding, aiming and turning, dying and leaving the station, drawing, and
// the weapon's shots.
#include <algorithm>
#include <cmath>

#include "game/MyApp.h"
#include "graphics/Graphics.h"

namespace {

constexpr float kD2R = D2R;
constexpr float kR2D = 57.29578f;
constexpr float kTopSpeed = 3;     // pixels per update at full deflection
constexpr float kMinMove = 0.25f;  // slower input only turns nothing and moves nothing
constexpr float kNudge = 0.25f;    // sideways slide past a corner, per update
constexpr int kMaxTurn = 12;       // degrees the body turns per update
constexpr float kStickAim = 0.35f;
constexpr int kKindDebris = 5;
constexpr int kStandardInterval = 8;
constexpr int kShotLife = 120;
constexpr float kShotSpeed = 8;
constexpr int kLastShotRecord = 250;

// Player record entries.
enum PlayerEntry {
    kX = 1,
    kY = 2,
    kBody = 5,
    kAim = 6,
    kScreenX = 8,
    kScreenY = 9,
    kWalk = 10,
    kPose = 11,
    kCooldown = 12,
    kInterval = 13,
    kGlow = 17,
    kSafe = 18,
    kLife = 19,
    kWeapon = 21,
    kWeaponInterval = 22,
    kShotsLeft = 23,
    kBulletParam = 25,
};

// Image slots and sounds.
constexpr int kSlotBody = 1;
constexpr int kSlotShadow = 11;
constexpr int kSoundLeave = 40;
constexpr int kSoundFirstWeapon = 20;

// Whole part of v modulo m, made non-negative.
int WrapFrame(float v, int m) {
    const int f = static_cast<int>(std::fmod(v, static_cast<float>(m)));
    return f < 0 ? f + m : f;
}

// The cell codes below 100 block the player; negative codes (nothing there) do not.
bool Open(c_MyApp& app, int i) {
    return !app.p_isSolid(app.cellMatrix[static_cast<size_t>(i)], 1);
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
    app.p_GetMatrix(app.player[kX], app.player[kY], 1);
    if (!Open(app, 2) && vy < 0) Slide(app, vy, vx, 1, 3);
    if (!Open(app, 8) && vy > 0) Slide(app, vy, vx, 7, 9);
    if (!Open(app, 4) && vx < 0) Slide(app, vx, vy, 1, 7);
    if (!Open(app, 6) && vx > 0) Slide(app, vx, vy, 3, 9);
}

// Leaving the station with the disk: the game is won at once, and the player dissolves into green and
// cyan sparks.
void Leave(c_MyApp& app) {
    float* P = &app.player[0];
    if (P[kLife] == -2) app.p_PlaySFX(kSoundLeave, 1);
    P[kLife] -= 1;
    app.gameEnded = 1;
    app.gameOutcome = 2;
    for (int i = 0; i < 5; ++i) {
        const int speed = app.p_Rand(8, 12);
        const int colour = app.p_Rand(4, 5);
        const float a = bb_random_Rnd();
        const float b = bb_random_Rnd();
        app.p_ThrowParticle(P[kX] + 24 * b - 12, P[kY] + 16 * a - 8, kKindDebris, colour, 0,
                            static_cast<float>(speed));
    }
}

// Dying: a burst of red, orange and yellow for ten updates; the game ends sixty updates in.
void Die(c_MyApp& app) {
    float* P = &app.player[0];
    P[kLife] += 1;
    if (P[kLife] > 60) app.gameEnded = 1;
    if (P[kLife] < 12) {
        for (int i = 0; i < 16; ++i) {
            const float a = bb_random_Rnd();
            const float b = bb_random_Rnd();
            const float c = bb_random_Rnd();
            app.p_ThrowParticle(P[kX], P[kY], kKindDebris, static_cast<int>(std::floor(2.99f * c + 1)),
                                360 * b, 8 * a + 4);
        }
    }
}

// Shadow, invulnerability glow and body at the player's screen position, with the current rotation.
void DrawPlayer(c_MyApp& app, int frame) {
    float* P = &app.player[0];
    app.p_SetSize(1.1f);
    app.p_Alpha(0.75f);
    app.p_DrawImg(kSlotShadow, P[kScreenX], P[kScreenY], static_cast<float>(frame));
    if (P[kSafe] > 0) {
        P[kGlow] = std::min(P[kSafe] / 30, 0.45f);
        app.p_SetSize(1);
        app.p_Alpha(P[kGlow]);
        app.p_DrawImg(kSlotBody, P[kScreenX], P[kScreenY],
                      static_cast<float>(8 + WrapFrame(P[kSafe] * 0.5f, 8)));
    }
    app.p_SetSize(1);
    app.p_Alpha(1);
    app.p_DrawImg(kSlotBody, P[kScreenX], P[kScreenY], static_cast<float>(frame));
}

// Writes one bullet into the first free record of the shots' range; nothing when none is free.
void PutBullet(c_MyApp& app, float kind, float gx, float gy, float heading) {
    const int at = app.p_FreeObj(kLastShotRecord);
    if (at < 0) return;
    const float* P = &app.player[0];
    float* o = &app.objects[static_cast<size_t>(at)];
    o[0] = kind;
    o[1] = gx;
    o[2] = gy;
    o[3] = kShotSpeed * std::sin(heading * kD2R);
    o[4] = -kShotSpeed * std::cos(heading * kD2R);
    o[5] = P[kBody] - 3;
    o[7] = kShotLife;
    o[8] = P[kBulletParam];
}

}  // namespace

int c_MyApp::p_DoPlayer() {
    float* P = &player[0];

    if (P[kSafe] > 0) {
        P[kSafe] -= 1;
        if (P[kSafe] < 0) P[kSafe] = 0;
    }
    // This update draws where the player stood before moving.
    P[kScreenX] = P[kX] - cameraX;
    P[kScreenY] = P[kY] - cameraY;

    float vx = moveX * kTopSpeed, vy = moveY * kTopSpeed;
    if (P[kLife] != 0) vx = vy = 0;
    const bool fireKey = p_PlayKey(10, 1, 0) != 0;
    const bool strafeKey = p_PlayKey(11, 1, 0) != 0;
    const bool standKey = p_PlayKey(12, 1, 0) != 0;
    bool fire = fireKey || strafeKey || standKey;
    const float speed = std::sqrt(vx * vx + vy * vy);
    const float moveAngle = std::atan2(vx, -vy) * kR2D;
    if (!standKey) P[kWalk] += speed * 0.125f;

    p_LightRoom(P[kX], P[kY]);

    vx = std::sin(moveAngle * kD2R) * speed;
    vy = -std::cos(moveAngle * kD2R) * speed;
    // Standing still: the movement input only turns the aim.
    if (standKey) vx = vy = 0;
    SlideAlongWalls(*this, vx, vy);

    if (speed > kMinMove) {
        // Strafing keeps the aim; strafing while firing walks away from it.
        if (!strafeKey) P[kAim] = moveAngle;
        if (strafeKey && fireKey) P[kAim] = moveAngle + 180;
        P[kX] += vx;
        P[kY] += vy;
    }

    if (pointerDown > 0) {
        P[kAim] = std::atan2(static_cast<float>(pointerX) - P[kScreenX],
                             -(static_cast<float>(pointerY) - P[kScreenY])) *
                  kR2D;
        fire = true;
    }
    if (controlMode == 1) {
        const float rx = p_StickX(1, 0), ry = p_StickY(1, 0);
        if (std::sqrt(rx * rx + ry * ry) > kStickAim) {
            P[kAim] = std::atan2(rx, -ry) * kR2D;
            fire = true;
        }
    }

    const int turn = std::clamp(m_WhichWayDoIGo(P[kBody], P[kAim], 0, 359), -kMaxTurn, kMaxTurn);
    P[kBody] += static_cast<float>(turn);
    drawRotation = -P[kBody];

    int frame = WrapFrame(P[kWalk], 4);
    if (P[kPose] > 0) {
        if (P[kPose] > 2) frame += 4;
        P[kPose] -= 1;
    }

    if (P[kLife] < 0) {
        Leave(*this);
    } else if (P[kLife] > 0) {
        Die(*this);
    } else {
        DrawPlayer(*this, frame);
    }

    p_ResetDraw();
    if (P[kWeapon] < 2) P[kBulletParam] = 2;
    P[kInterval] = P[kWeapon] > 1 ? P[kWeaponInterval] : kStandardInterval;
    if (P[kCooldown] > 0) P[kCooldown] -= 1;

    if (fire && P[kCooldown] < 1 && P[kLife] == 0) {
        p_Shoot();
        // The draw is made with sound off too, so play stays the same whatever the sound setting.
        const float r = bb_random_Rnd();
        p_PlaySFX(kSoundFirstWeapon + static_cast<int>(P[kWeapon]), 0.75f + 0.5f * r, 1, 0);
        P[kCooldown] = P[kWeapon] > 1 ? P[kWeaponInterval] : P[kInterval];
        P[kPose] = 3;
        // A picked-up weapon lasts its shot count plus one; then the standard weapon returns.
        P[kShotsLeft] -= 1;
        if (P[kShotsLeft] < 0) {
            P[kShotsLeft] = 1;
            P[kWeapon] = 1;
        }
    }
    return 0;
}

int c_MyApp::p_Shoot() {
    float* P = &player[0];
    // The gun sits 5 pixels to the right of the facing direction.
    const float g = (P[kBody] + 90) * kD2R;
    const float gx = P[kX] + 5 * std::sin(g), gy = P[kY] - 5 * std::cos(g);
    constexpr int kTwinShot = 5;
    if (P[kWeapon] != kTwinShot) {
        P[kInterval] = kStandardInterval;
        // 3 degrees left of the facing, so that the shot from the right-hand gun crosses the line of sight.
        PutBullet(*this, P[kWeapon], gx, gy, P[kBody] - 3);
    } else {
        PutBullet(*this, kTwinShot, gx, gy, P[kBody] + 6);
        PutBullet(*this, P[kWeapon], gx, gy, P[kBody] - 4);
    }
    return 0;
}
