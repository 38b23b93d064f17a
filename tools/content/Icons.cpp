// The desktop icon: the player in his firing pose, with an alien closing in, on a dark rounded badge
// with a steel rim and the warm light from the upper left that the whole game uses.
#include "Icons.h"

#include <cmath>

#include "Art.h"
#include "Palette.h"

namespace content {

Layer DrawAppIcon(int size) {
    // Design units: the badge is 64 x 64, whatever the pixel size.
    const float scale = size / 64.0f;
    Layer icon(size, size, scale, size / 2.0f, size / 2.0f);
    const Box all{-32, -32, 32, 32};
    // Desktop icons keep a margin; the badge fills about 90% of the square.
    auto badge = [](V2 p) { return SdBox(p, {0, 0}, {29, 29}, 9); };
    icon.Fill(all, badge, [](V2 p, float) { return Mix(kDeep, kSpace, Clamp01((p.y + 29) / 58)); });
    // A cold glow in the middle, where the player stands.
    icon.Glow(
        all, badge, [](V2 p, float) { return WithAlpha(kCyanDark, 0.35f * std::exp(-Len(p) / 14)); }, 0);
    // The rim: light at the top left, dark at the bottom right.
    icon.Fill(
        all, [&](V2 p) { return std::fabs(badge(p) + 1.1f) - 1.1f; },
        [](V2 p, float) { return Mix(kSteel5, kSteel1, Clamp01((p.x + p.y + 40) / 80)); });

    const bool detailed = size >= 48;
    if (detailed) {
        // An alien (the second variant) coming at the player from the upper right.
        Layer alien = Layer::Frame(32, 32, scale * 0.9f);
        DrawAlien(alien, 8 + 2);
        icon.Paste(alien, int(std::lround(size * 0.70f - alien.W() / 2.0f)),
                   int(std::lround(size * 0.27f - alien.H() / 2.0f)));
    }
    // The player, firing, large in the middle (alone and larger on the smallest icons).
    const float playerScale = scale * (detailed ? 1.45f : 1.75f);
    Layer player = Layer::Frame(32, 32, playerScale);
    DrawPlayer(player, 4);
    player.Outline(0.8f, kOutline);
    const float cx = detailed ? 0.44f : 0.5f, cy = detailed ? 0.58f : 0.53f;
    icon.Paste(player, int(std::lround(size * cx - player.W() / 2.0f)),
               int(std::lround(size * cy - player.H() / 2.0f)));
    return icon;
}

}  // namespace content
