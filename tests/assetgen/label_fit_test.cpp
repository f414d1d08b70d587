// The picture generator's labels: a label's ink keeps clear of its card's border, in every
// labelled card and plate the manifests make, and the check itself sees a label that does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/assetgen/manifest.h"
#include "tools/assetgen/picture.h"

namespace {

namespace fs = std::filesystem;
using assetgen::Item;
using assetgen::Row;

// Pixels between the ink and the border's inner edge, at the least.
constexpr int kClearPixels = 3;

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* at(int x, int y) const {
    return rgba.data() + (std::size_t(y) * width + x) * 4;
  }
};

Pixels paint(const Item& item, bool withLabel) {
  const assetgen::Canvas c = assetgen::paintPicture(item, withLabel);
  return {c.width(), c.height(), c.toRgba8()};
}

int difference(const std::uint8_t* a, const std::uint8_t* b) {
  int d = 0;
  for (int i = 0; i < 4; ++i)
    d = std::max(d, std::abs(int(a[i]) - int(b[i])));
  return d;
}

// Where a label's ink comes nearer than kClearPixels to its card's border: "" when it does not.
// The ink is what the label changes; the card's inside is the colour beneath the middle of the
// ink, and its border everything met before that colour going in from each edge.
std::string touchesBorder(const Item& item) {
  const Pixels with = paint(item, true), without = paint(item, false);
  int left = with.width, right = -1, top = with.height, bottom = -1;
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      if (difference(with.at(x, y), without.at(x, y)) <= 8) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  if (right < 0) return "the label leaves no ink";
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  const std::uint8_t* inside = without.at(cx, cy);
  auto isInside = [&](int x, int y) {
    const std::uint8_t* p = without.at(x, y);
    return p[3] > 240 && difference(p, inside) <= 24;
  };
  struct Side {
    const char* name;
    int ink;
    int x, y, dx, dy;
  };
  const Side sides[] = {{"left", left, 0, cy, 1, 0},
                        {"right", with.width - 1 - right, with.width - 1, cy, -1, 0},
                        {"top", top, cx, 0, 0, 1},
                        {"bottom", with.height - 1 - bottom, cx, with.height - 1, 0, -1}};
  std::string out;
  for (const Side& s : sides) {
    int border = 0;
    for (int x = s.x, y = s.y; border < s.ink && !isInside(x, y); x += s.dx, y += s.dy)
      ++border;
    if (s.ink - border < kClearPixels)
      out += std::string(out.empty() ? "" : ", ") + s.name + " ink " + std::to_string(s.ink) +
             " px from the edge, border " + std::to_string(border) + " px";
  }
  return out;
}

std::vector<Row> readManifests(std::vector<std::string>& errors) {
  std::vector<std::pair<std::string, std::string>> texts;
  assetgen::Definitions defs;
  for (const auto& entry : fs::directory_iterator(MAKEOVER_MANIFEST_DIR)) {
    if (entry.path().extension() != ".manifest") continue;
    std::ifstream in(entry.path());
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    assetgen::collectDefinitions(entry.path().string(), text, defs, errors);
    texts.emplace_back(entry.path().string(), std::move(text));
  }
  std::vector<Row> rows;
  for (const auto& [file, text] : texts)
    assetgen::parseManifest(file, text, defs, rows, errors);
  return rows;
}

bool onACard(const Row& row) {
  return row.kind == assetgen::Kind::Picture && row.has("label") &&
         (row.shape == "card" || row.shape == "roundrect");
}

TEST(LabelFit, EveryLabelOfTheManifestsKeepsClearOfItsCard) {
  std::vector<std::string> errors;
  const std::vector<Row> rows = readManifests(errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  int checked = 0;
  for (const Row& row : rows) {
    if (!onACard(row)) continue;
    ASSERT_EQ(assetgen::checkPictureRow(row), "") << row.location();
    const std::vector<int> members = row.members.empty() ? std::vector<int>{0} : row.members;
    for (std::size_t i = 0; i < members.size(); ++i) {
      const Item item{&row, assetgen::memberName(row.pattern, members[i]), members[i], int(i)};
      EXPECT_EQ(touchesBorder(item), "") << item.name << " (" << row.location() << ")";
      ++checked;
    }
  }
  // The cards the activity select, the wardrobe, the make-up panel and the gallery show.
  EXPECT_GT(checked, 0);
}

TEST(LabelFit, ALabelTooLargeForItsCardIsSeen) {
  std::vector<Row> rows;
  std::vector<std::string> errors;
  const std::string text =
      "\"big.png\"   110x104  card  #b07cff,#ffffff,#ffc0de  style=necklace label=\"NECKLACE\" "
      "labelAt=bottom labelCell=2.6\n"
      "\"fits.png\"  110x104  card  #b07cff,#ffffff,#ffc0de  style=necklace label=\"NECKLACE\" "
      "labelAt=bottom\n";
  assetgen::parseManifest("test.manifest", text, {}, rows, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(touchesBorder({&rows[0], "big.png", 0, 0}), "");
  EXPECT_EQ(touchesBorder({&rows[1], "fits.png", 0, 0}), "");
}

}  // namespace
