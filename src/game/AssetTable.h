// The image slot table and the file naming rules of images, sound effects and tunes: read by the game's
// loader and by the content generator that writes the files, so the two cannot drift apart. Header-only.
#pragma once

#include <string>

#include "game/Names.h"

// One picture of the slot table: its base name below the data directory, its frame size at the base
// resolution and its frame count. Frames run in rows from the top-left of the file.
struct SlotImage {
    int slot;
    const char* name;
    int frameWidth, frameHeight, frameCount;
};

// The text font: 128 glyph cells of 16 x 16 base pixels, character code = frame + 32.
constexpr int kFontCell = 16;
constexpr int kFontGlyphs = 128;

// Every picture file of the game, the text font included. Slot::kReserved has no file: the loader makes a
// blank kReservedSize square picture for it.
constexpr SlotImage kSlotImages[] = {
    {Slot::kPlayer, "plr", 32, 32, 64},
    {Slot::kAliens, "aliens", 32, 32, 64},
    {Slot::kGfx, "gfx", 32, 32, 64},
    {Slot::kCrates, "crates", 16, 16, 64},
    {Slot::kTile, "tile", 64, 64, 16},
    {Slot::kWalls, "walls", 16, 16, 64},
    {Slot::kDoors, "doors", 16, 16, 64},
    {Slot::kDebris, "debris", 4, 4, 256},
    {Slot::kPlayerShadow, "plr_shadow", 32, 32, 64},
    {Slot::kSwirl, "swirl", 32, 32, 64},
    {Slot::kBlood, "blood", 8, 8, 16},
    {Slot::kBadges, "BadgesA", 64, 64, 64},
    {Slot::kCircle, "common/circle", 256, 256, 4},
    {Slot::kLight, "common/light", 32, 32, 4},
    {Slot::kFont, "fonts/shadow_editundo", kFontCell, kFontCell, kFontGlyphs},
    {Slot::kMakerLogo, "common/ZUVOLogo", 256, 256, 1},
    {Slot::kDpad, "common/dpad", 32, 32, 16},
    {Slot::kButtons, "common/Buttons", 64, 64, 16},
    {Slot::kParts, "parts", 8, 8, 256},
    {Slot::kIcons, "common/icons", 32, 32, 16},
    {Slot::kLogo, "logo", 256, 128, 1},
    {Slot::kMenu, "menu", 256, 256, 4},
};
constexpr int kReservedSize = 2048;

// The entry of a slot, or null for a slot without a file.
constexpr const SlotImage* SlotImageFor(int slot) {
    for (const SlotImage& image : kSlotImages)
        if (image.slot == slot) return &image;
    return nullptr;
}

// Images exist at 1, 2 and 4 times the base resolution; the factor picks the file's suffix.
constexpr int kHdFactors[] = {1, 2, 4};
constexpr const char* ImageSuffix(int hdFactor) {
    return hdFactor == 4 ? "-hd2" : hdFactor == 2 ? "-hd" : "";
}

// The WAV file of sound effect n (0..99): sfx/007.wav, sfx/042.wav.
inline std::string SoundFileName(int n) {
    return (n < 10 ? "sfx/00" : "sfx/0") + std::to_string(n) + ".wav";
}

// The Ogg Vorbis file of the tune called `name`, for the game's String and std::string alike.
template <class Text>
Text TuneFileName(const Text& name) {
    return Text("sfx/") + name + ".ogg";
}
