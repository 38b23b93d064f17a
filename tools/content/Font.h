// Font: the game's pixel-grid letter designs, drawn at any scale with smooth diagonals, and the font sheets.
#pragma once

#include <string>

#include "Raster.h"

namespace content {

// Width of a character's letter design in grid units (0 for characters without one).
int GlyphWidth(int ch);

// Draws character ch with its grid's top-left corner at `topLeft`, one grid unit = `unit` design units.
// Rows 0..6 hold capitals, 7 and 8 the descenders.
void DrawGlyph(Layer& layer, int ch, V2 topLeft, float unit, Col colour);
// Draws ASCII text on one line; each character advances 7 + its adjustment grid units.
void DrawText(Layer& layer, const std::string& text, V2 topLeft, float unit, Col colour);
// Width of the text as DrawText lays it out, in grid units (ink of the last character included).
float TextWidth(const std::string& text);
// Text centred on `centre` (horizontally and on the capital height).
void DrawTextCentred(Layer& layer, const std::string& text, V2 centre, float unit, Col colour);

// The text font: 128 cells of 16 x 16 design units, frame f = character f + 32, button glyphs in 96..127.
Layer BuildTextFont(float scale);
// The framework's default font: 96 frames of 8 x 10 with a one-pixel border left and right, in one row.
Layer BuildDefaultFont();

}  // namespace content
