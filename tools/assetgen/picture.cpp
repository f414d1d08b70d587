// Picture rows: checking their options and painting their members.

#include "picture.h"

#include <algorithm>
#include <set>

#include "font.h"

namespace assetgen {
namespace {

// The keys a picture row may carry. checkPictureRow refuses any other, so a misspelt option is
// reported, and a new option must be named here as well as read in paintPicture or drawLabel.
const std::set<std::string> kPictureOptions = {"label",   "labelColor", "labelAt",  "labelCell",
                                               "palette", "accent",     "style",    "at",
                                               "model",   "outline",    "embedOnly"};

bool parsePoint(const std::string& s, Vec2& out) {
  const std::vector<std::string> parts = splitList(s);
  return parts.size() == 2 && parseNumber(parts[0], out.x) && parseNumber(parts[1], out.y);
}

// Both loops end because the digits put in hold no braces. With n = 7, "{nn} of {n}" becomes "07
// of 7"; 123 stays "123" in both, as two digits is only the least width.
std::string labelText(const Row& row, int n) {
  std::string t = row.option("label");
  char two[8];
  std::snprintf(two, sizeof two, "%02d", n);
  for (std::size_t p; (p = t.find("{nn}")) != std::string::npos;)
    t.replace(p, 4, two);
  for (std::size_t p; (p = t.find("{n}")) != std::string::npos;)
    t.replace(p, 3, std::to_string(n));
  return t;
}

std::string checkColourList(const Row& row, const char* key) {
  if (!row.has(key)) return "";
  for (const std::string& c : splitList(row.option(key))) {
    Rgba rgba;
    if (!parseColour(c, rgba))
      return std::string("bad colour \"") + c + "\" in " + key + " (expected #rrggbb or #rrggbbaa)";
  }
  return "";
}

// A label above or below the pictogram keeps clear of the picture's rim by this much of its
// smaller side, so that its ink never touches the card's border.
constexpr float kLabelMargin = 0.12f;
constexpr float kLabelMarginMin = 6;

float labelRim(float cell) {
  return std::max(0.8f, cell * 0.38f);
}

// The size of a label's ink: the font's cells, their rounding a tenth of a cell past the grid on
// each side, the rim, and a pixel of soft edge.
Vec2 labelInk(int cellsWide, float cell) {
  // For a cell of 10 the rim is 3.8, so each axis grows by 2 * (1 + 3.8) + 1 = 10.6, and a label 5
  // cells wide takes 60.6 by 80.6.
  const float grown = 2 * (0.1f * cell + labelRim(cell)) + 1;
  return {cellsWide * cell + grown, 7 * cell + grown};
}

void drawLabel(Painter& p, const Row& row, const std::string& text, Rgba base) {
  Canvas& cv = p.canvas();
  // The shape may have been painted with the view on its design point, while a label is placed
  // from the canvas centre.
  cv.setView({0, 0}, 1);
  const float w = float(row.width), h = float(row.height);
  const std::string at = row.option("labelAt", "center");
  // An empty text would otherwise divide by zero below.
  const int cells = std::max(textCellsWide(text), 1);
  float cell = 0, y = 0;
  if (at == "center") {
    cell = std::min(w * 0.86f / float(cells), h * 0.5f / 7.f);
  } else {
    const float margin = std::max(kLabelMarginMin, kLabelMargin * std::min(w, h));
    // The largest cell whose ink fits the room between the margins, and the band's height.
    const float roomW = w - 2 * margin;
    // The first two terms solve labelInk's width for the cell, one for each arm of labelRim's max:
    // 2 * 0.38 = 0.76 of a cell, or 2 * 0.8 + 1 = 2.6 pixels. The smaller one fits whichever arm
    // applies. A 200 by 200 picture with 10 cells gets min(13.8, 14.6, 5.7) = 5.7.
    cell = std::min(
        {(roomW - 1) / (cells + 0.2f + 0.76f), (roomW - 2.6f) / (cells + 0.2f), h * 0.2f / 7.f});
    cell = std::max(cell, 0.5f);
  }
  if (row.has("labelCell")) parseNumber(row.option("labelCell"), cell);
  if (at != "center") {
    const float margin = std::max(kLabelMarginMin, kLabelMargin * std::min(w, h));
    const float half = labelInk(cells, cell).y * 0.5f;
    // y grows upwards. The ink's outer edge, not the text's middle, sits on the margin, and this
    // comes after labelCell so that a size given by the row is placed by its own height.
    y = at == "top" ? h * 0.5f - margin - half : -h * 0.5f + margin + half;
  }
  Rgba colour{1, 1, 1, 1};
  if (row.has("labelColor")) parseColour(row.option("labelColor"), colour);
  drawText(p, text, {0, y}, cell, colour, alpha(darker(base, 0.55f), 1), labelRim(cell));
}

}  // namespace

const std::vector<ShapeInfo>& allShapes() {
  // Built on first use and kept for the whole run, so the pointers findShape hands out stay valid.
  static const std::vector<ShapeInfo> all = [] {
    std::vector<ShapeInfo> v = basicShapes();
    for (const ShapeInfo& s : faceShapes())
      v.push_back(s);
    for (const ShapeInfo& s : propShapes())
      v.push_back(s);
    return v;
  }();
  return all;
}

const ShapeInfo* findShape(std::string_view name) {
  for (const ShapeInfo& s : allShapes())
    if (name == s.name) return &s;
  return nullptr;
}

// Stops at the first problem found. paintPicture ignores its parse results and uses findShape's
// pointer untested, so it relies on the row having passed here.
std::string checkPictureRow(const Row& row) {
  const ShapeInfo* shape = findShape(row.shape);
  if (!shape) return "unknown shape \"" + row.shape + "\" (see assets/README.md)";
  for (const auto& [key, value] : row.options)
    if (!kPictureOptions.count(key)) return "unknown option \"" + key + "\" for a picture";
  if (shape->needsAt && !row.has("at"))
    return "shape \"" + row.shape + "\" is drawn around its design point: give at=X,Y";
  Vec2 at;
  if (row.has("at") && !parsePoint(row.option("at"), at))
    return "bad point \"" + row.option("at") + "\" (expected at=X,Y)";
  const std::string model = row.option("model", "closeup");
  if (model != "closeup" && model != "figure")
    return "model must be closeup or figure, not \"" + model + "\"";
  for (const char* key : {"palette", "accent", "labelColor"})
    if (std::string e = checkColourList(row, key); !e.empty()) return e;
  if (row.has("style")) {
    const std::vector<std::string> allowed = splitList(shape->styles);
    for (const std::string& s : splitList(row.option("style"))) {
      bool ok = false;
      for (const std::string& a : allowed)
        ok = ok || (a == s && !a.empty());
      if (!ok)
        return "shape \"" + row.shape + "\" has no style \"" + s + "\"" +
               (*shape->styles ? std::string(" (styles: ") + shape->styles + ")"
                               : std::string(" (it takes none)"));
    }
  }
  if (row.has("embedOnly") && row.option("embedOnly") != "yes" && row.option("embedOnly") != "no")
    return "embedOnly is yes or no";
  float v = 0;
  if (row.has("outline") && (!parseNumber(row.option("outline"), v) || v < 0 || v > 50))
    return "outline must be a width from 0 to 50";
  if (row.has("labelCell") && (!parseNumber(row.option("labelCell"), v) || v <= 0 || v > 100))
    return "labelCell must be a size above 0 and at most 100";
  if (row.has("labelAt")) {
    const std::string a = row.option("labelAt");
    if (a != "center" && a != "top" && a != "bottom")
      return "labelAt must be center, top or bottom";
  }
  if (row.has("label")) {
    char missing = 0;
    // One member is enough as a sample: the labels of a family differ only in their number, and
    // the font has all the digits.
    const std::string sample = labelText(row, row.members.empty() ? 0 : row.members.back());
    if (!fontCovers(sample, &missing)) {
      // A byte from 0x80 up is one piece of a longer character and would print as broken text. The
      // cast is needed because plain char may be signed.
      const std::string what = static_cast<unsigned char>(missing) < 0x80
                                   ? std::string("'") + missing + "'"
                                   : std::string("letters beyond plain ASCII");
      return "the label font has no " + what +
             " (it has A-Z, 0-9 and ! ? . , - ' : + / ( ) & % * = #)";
    }
  }
  return "";
}

Canvas paintPicture(const Item& item, bool withLabel) {
  const Row& row = *item.row;
  ShapeArgs a;
  a.width = row.width;
  a.height = row.height;
  a.colours = row.colours;
  a.n = item.n;
  a.index = item.index;
  // pick wraps around: with three palette colours, index 4 gets the second.
  if (row.has("palette")) parseColour(pick(row.option("palette"), item.index), a.colours[0]);
  if (row.has("accent")) {
    // A row with a single colour has no slot 1 to hold the accent yet.
    if (a.colours.size() < 2) a.colours.resize(2, a.colours[0]);
    parseColour(pick(row.option("accent"), item.index), a.colours[1]);
  }
  if (row.has("style")) a.style = pick(row.option("style"), item.index);
  a.model = row.option("model", "closeup");
  if (row.has("outline")) parseNumber(row.option("outline"), a.outline);
  // Set even when withLabel is false, so that shapes which move their pictogram for a label put it
  // in the same place both ways.
  if (row.has("label")) a.labelAt = row.option("labelAt", "center");

  Canvas canvas(row.width, row.height);
  Vec2 at;
  if (row.has("at")) parsePoint(row.option("at"), at);
  canvas.setView(at, 1);
  Painter painter(canvas);
  findShape(row.shape)->draw(painter, a);
  if (row.has("label") && withLabel) {
    painter.setOutline(0);
    drawLabel(painter, row, labelText(row, item.n), a.colours[0]);
  }
  return canvas;
}

}  // namespace assetgen
