// The shapes a manifest row can name: what a drawing function receives, and the tables that
// register the basic shapes, the heroine's pieces and the props.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"

namespace assetgen {

struct ShapeArgs {
  int width = 0, height = 0;
  std::vector<Rgba> colours;  // never empty; the family palette already applied to colour 0
  int n = 0;                  // member number of a family, 0 for a single picture
  int index = 0;              // position in the family, 0 based
  std::string style;          // this member's style, "" when none was given
  std::string model;          // "closeup" or "figure" for the heroine's pieces
  float outline = -1;         // row override of the outline width, -1 for the shape's own
  std::string labelAt;        // where the row's label goes ("" when it has none)

  // Colour i, or the last one given when the row has fewer.
  Rgba colour(std::size_t i) const { return colours[std::min(i, colours.size() - 1)]; }
  // Colour i when given, otherwise `fallback`.
  Rgba colourOr(std::size_t i, Rgba fallback) const {
    return i < colours.size() ? colours[i] : fallback;
  }
  float w() const { return float(width); }
  float h() const { return float(height); }
  // Applies the row's outline override, or `width` when there is none.
  void useOutline(Painter& p, float width) const { p.setOutline(outline >= 0 ? outline : width); }
};

using DrawFn = void (*)(Painter&, const ShapeArgs&);

struct ShapeInfo {
  const char* name = "";
  DrawFn draw = nullptr;
  bool needsAt = false;     // drawn in design space around the node's authored point
  const char* styles = "";  // allowed styles, comma separated; "" when the shape has none
  const char* about = "";   // one line for the README and --shapes
};

std::vector<ShapeInfo> basicShapes();
std::vector<ShapeInfo> faceShapes();
std::vector<ShapeInfo> propShapes();

// Small pictograms used on cards, thumbnails and buttons.
bool iconExists(std::string_view name);
void drawIcon(Painter& p, std::string_view name, Vec2 centre, float size, Rgba colour);

}  // namespace assetgen
