// Images: the slot table's files with their frame grids, and the rendering of a whole image.
#include "Art.h"
#include "Font.h"

namespace content {

const std::vector<ImageFile>& ImageFiles() {
    static const std::vector<ImageFile> files = {
        {1, "plr", 32, 32, 64, 8, DrawPlayer},
        {2, "aliens", 32, 32, 64, 8, DrawAlien},
        {3, "gfx", 32, 32, 64, 8, DrawGfx},
        {4, "crates", 16, 16, 64, 8, DrawCrate},
        {5, "tile", 64, 64, 16, 4, DrawTile},
        {6, "walls", 16, 16, 64, 16, DrawWall},
        {7, "doors", 16, 16, 64, 8, DrawDoor},
        {9, "debris", 4, 4, 256, 16, DrawDebris},
        {11, "plr_shadow", 32, 32, 64, 8, DrawPlayerShadow},
        {12, "swirl", 32, 32, 64, 8, DrawSwirl},
        {15, "blood", 8, 8, 16, 4, DrawBlood},
        {80, "BadgesA", 64, 64, 64, 8, DrawBadge},
        {85, "common/circle", 256, 256, 4, 2, DrawCircle},
        {86, "common/light", 32, 32, 4, 4, DrawLight},
        {90, "fonts/shadow_editundo", 16, 16, 128, 16, nullptr, BuildTextFont},
        {93, "common/ZUVOLogo", 256, 256, 1, 1, DrawMakerLogo},
        {94, "common/dpad", 32, 32, 16, 4, DrawDpad},
        {95, "common/Buttons", 64, 64, 16, 4, DrawButtons},
        {96, "parts", 8, 8, 256, 16, DrawStar},
        {97, "common/icons", 32, 32, 16, 4, DrawIcon},
        {98, "logo", 256, 128, 1, 1, DrawTitle},
        {99, "menu", 256, 256, 4, 2, DrawMenuArt},
    };
    return files;
}

Layer RenderImage(const ImageFile& file, float scale) {
    if (file.whole) return file.whole(scale);
    Sheet sheet(file.frameW, file.frameH, file.count, file.columns, scale);
    for (int f = 0; f < file.count; f++) {
        Layer cell = Layer::Frame((float)file.frameW, (float)file.frameH, scale);
        file.draw(cell, f);
        sheet.Put(f, cell);
    }
    return sheet.Image();
}

}  // namespace content
