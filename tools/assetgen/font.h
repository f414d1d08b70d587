// A tiny built-in 5 x 7 pixel font (A-Z, 0-9 and a few signs) drawn as soft rounded dots,
// for the labels on placeholder pictures.
#pragma once

#include <string_view>

#include "canvas.h"

namespace assetgen {

// True when every character of `text` has a glyph (lower case counts as upper case).
bool fontCovers(std::string_view text, char* missing = nullptr);

// Width and height in font cells of one line of text (6 cells a character, less the last gap).
int textCellsWide(std::string_view text);

// Draws `text` centred on `centre` (local units), each font cell `cell` units wide, with a
// surrounding rim of `rim` units in `rimColour` so it reads on any background.
void drawText(Painter& painter, std::string_view text, Vec2 centre, float cell, Rgba colour,
              Rgba rimColour, float rim);

}  // namespace assetgen
