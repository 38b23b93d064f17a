// Images: the art behind each file of the game's slot table, and the rendering of a whole image.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "Art.h"
#include "Font.h"
#include "game/AssetTable.h"

namespace content {

namespace {

// What the generator draws for each slot of the game's table, and how many frames a row of its file holds.
struct Art {
    int slot;
    int columns;
    FrameFn draw;
    // Set for a slot whose image comes from one function instead of frame by frame. RenderImage
    // tests it first, so such a row may leave draw null, as the font's row does.
    Layer (*whole)(float scale) = nullptr;
};

const Art kArt[] = {
    {Slot::kPlayer, 8, DrawPlayer},
    {Slot::kAliens, 8, DrawAlien},
    {Slot::kGfx, 8, DrawGfx},
    {Slot::kCrates, 8, DrawCrate},
    {Slot::kTile, 4, DrawTile},
    {Slot::kWalls, 16, DrawWall},
    {Slot::kDoors, 8, DrawDoor},
    {Slot::kDebris, 16, DrawDebris},
    {Slot::kPlayerShadow, 8, DrawPlayerShadow},
    {Slot::kSwirl, 8, DrawSwirl},
    {Slot::kBlood, 4, DrawBlood},
    {Slot::kBadges, 8, DrawBadge},
    {Slot::kCircle, 2, DrawCircle},
    {Slot::kLight, 4, DrawLight},
    {Slot::kFont, 16, nullptr, BuildTextFont},
    {Slot::kMakerLogo, 1, DrawMakerLogo},
    {Slot::kDpad, 4, DrawDpad},
    {Slot::kButtons, 4, DrawButtons},
    {Slot::kParts, 16, DrawStar},
    {Slot::kIcons, 4, DrawIcon},
    {Slot::kLogo, 1, DrawTitle},
    {Slot::kMenu, 2, DrawMenuArt},
};

}  // namespace

const std::vector<ImageFile>& ImageFiles() {
    // A function-local static: the list is built on the first call, and later calls return the
    // same vector.
    static const std::vector<ImageFile> files = [] {
        std::vector<ImageFile> list;
        // The list takes its order from kSlotImages, not from kArt, so rows of kArt may stand in
        // any order.
        for (const SlotImage& image : kSlotImages) {
            const Art* art = std::find_if(std::begin(kArt), std::end(kArt),
                                          [&](const Art& a) { return a.slot == image.slot; });
            // A slot without a row in kArt ends the run with status 1, so a new entry in the
            // game's table needs its art row at the same time.
            if (art == std::end(kArt)) {
                std::fprintf(stderr, "content: no art for slot %d (%s)\n", image.slot, image.name);
                std::exit(1);
            }
            list.push_back({image.slot, image.name, image.frameWidth, image.frameHeight, image.frameCount,
                            art->columns, art->draw, art->whole});
        }
        return list;
    }();
    return files;
}

Layer RenderImage(const ImageFile& file, float scale) {
    if (file.whole) return file.whole(scale);
    Sheet sheet(file.frameW, file.frameH, file.count, file.columns, scale);
    for (int f = 0; f < file.count; f++) {
        // The cell keeps the file's frame size in unscaled units and takes the scale separately,
        // so a draw function uses the same coordinates at each resolution.
        Layer cell = Layer::Frame((float)file.frameW, (float)file.frameH, scale);
        file.draw(cell, f);
        sheet.Put(f, cell);
    }
    return sheet.Image();
}

}  // namespace content
