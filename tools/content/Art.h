// Art: the table of image files the generator writes and the drawing functions behind each of them.
#pragma once

#include <string>
#include <vector>

#include "Raster.h"

namespace content {

// Draws frame `frame` of an image into a frame-sized layer (design origin at the frame centre).
using FrameFn = void (*)(Layer& cell, int frame);

struct ImageFile {
    int slot;
    std::string name;  // base name below the data directory, without suffix and ".png"
    int frameW, frameH, count;
    int columns;   // frames per row in the file
    FrameFn draw;  // null for images drawn whole (see `whole`)
    Layer (*whole)(float scale) = nullptr;
};

// Every image of the game's slot table, plus the text font (drawn whole).
const std::vector<ImageFile>& ImageFiles();
// Draws all frames of an image at a resolution factor.
Layer RenderImage(const ImageFile& file, float scale);

// Drawing functions, by file.
void DrawTile(Layer& c, int f);
void DrawWall(Layer& c, int f);
void DrawDoor(Layer& c, int f);
void DrawPlayer(Layer& c, int f);
void DrawPlayerShadow(Layer& c, int f);
void DrawAlien(Layer& c, int f);
void DrawGfx(Layer& c, int f);
void DrawCrate(Layer& c, int f);
void DrawDebris(Layer& c, int f);
void DrawBlood(Layer& c, int f);
void DrawSwirl(Layer& c, int f);
void DrawStar(Layer& c, int f);
void DrawBadge(Layer& c, int f);
void DrawCircle(Layer& c, int f);
void DrawLight(Layer& c, int f);
void DrawMakerLogo(Layer& c, int f);
void DrawDpad(Layer& c, int f);
void DrawButtons(Layer& c, int f);
void DrawIcon(Layer& c, int f);
void DrawTitle(Layer& c, int f);
void DrawMenuArt(Layer& c, int f);

// Wall junction pieces: frame of the piece for a neighbour mask (bits 1 left, 2 up, 4 right, 8 down), -1 if
// none.
int WallPieceForMask(int mask);

}  // namespace content
