// The one row type of every screen's layout, and the one loop that builds a table of them: a named
// sprite or particle system with its picture, place, z-order, scale and how it first looks.
#pragma once

#include <span>
#include <string>
#include <type_traits>

#include "engine/core/geometry.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "screen.h"
#include "screen_files.h"

namespace game {

// Where a row's point lies.
enum class Place {
  Design,      // a design point: (scaleX * x, scaleY * y)
  AsItStands,  // a point of the layer's space as it is (some parking places far off-screen)
};

// How a row's node takes the screen's scale factors, times the row's own scale f.
enum class Fit {
  Stretch,  // (scaleX * f, scaleY * f)
  Width,    // scaleX * f on both axes
  Height,   // scaleY * f on both axes: a burst keeps its round shape on a squeezed screen
  None,     // f on both axes
};

// The screen member a row's node goes to: a sprite, a particle system, or an element of an array
// of sprites (as in "cuts[3]"). Made by `member<&Screen::name>`.
template <class S>
struct Slot {
  bool particles = false;
  void (*bind)(S& screen, eng::Node* node, int number) = nullptr;
  eng::Sprite* S::*sprite = nullptr;  // a plain sprite member, so that tables can find its row
};

namespace layout_detail {
template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
  using Screen = C;
  using Type = T;
};
}  // namespace layout_detail

template <auto M>
inline constexpr auto member = [] {
  using S = typename layout_detail::MemberOf<decltype(M)>::Screen;
  using T = typename layout_detail::MemberOf<decltype(M)>::Type;
  if constexpr (std::is_same_v<T, eng::ParticleSystem*>)
    return Slot<S>{true, [](S& s, eng::Node* n, int) { s.*M = static_cast<T>(n); }};
  else if constexpr (std::is_same_v<T, eng::Sprite*>)
    return Slot<S>{false, [](S& s, eng::Node* n, int) { s.*M = static_cast<T>(n); }, M};
  else
    return Slot<S>{false, [](S& s, eng::Node* n, int number) {
                     (s.*M)[number] = static_cast<eng::Sprite*>(n);
                   }};
}();

// One row making a numbered family of sprites, node n named "name[n]" and stored as element n of
// the row's array member.
struct Family {
  int first = 0;
  int count = 0;                        // nodes sharing the row's point
  std::span<const eng::Vec2> places{};  // or one node at each of these points
  // Node n shows the row's picture prefix + two digits of n + ".png" (else the row's picture),
  // except that `borrower` shows `lent`'s picture (a family missing one of its pictures).
  bool numbered = false;
  int borrower = 0;
  int lent = 0;

  // 0: the row makes one node, not a family.
  constexpr int size() const { return places.empty() ? count : static_cast<int>(places.size()); }
};

template <class S>
struct NodeRow {
  Slot<S> node;
  const char* name = "";     // the member's name, given to the node
  const char* picture = "";  // a picture, a particle file, or a numbered family's prefix
  eng::Vec2 at{};
  int z = 0;
  float scale = 1;
  bool hidden = false;
  int opacity = 255;
  float rotation = 0;
  eng::Color3 color{};           // a tint; white leaves the picture as it is
  eng::Vec2 anchor{0.5f, 0.5f};  // sprites only
  Place place = Place::Design;
  Fit fit = Fit::Stretch;
  int number = -1;  // the element of an array member the node goes to
  Family family{};
  void (S::*start)() = nullptr;  // starts the node's actions right after it is built
  bool control = false;          // a means of play (tray, arrow, button), left out of photos
};

// "makeup_lips_" and 4 give "makeup_lips_04.png".
std::string numberedPicture(const char* prefix, int n);

namespace layout_detail {
struct NodeLook {
  bool particles;
  int z;
  float scale;
  bool hidden;
  int opacity;
  float rotation;
  eng::Color3 color;
  eng::Vec2 anchor;
  Place place;
  Fit fit;
  bool control;
};
// One node of a row, added to the screen; `name` and `picture` are final.
eng::Node* addNode(Screen& screen, const NodeLook& look, const std::string& name,
                   const std::string& picture, eng::Vec2 at);
std::string nodeName(const char* name, int number);
std::string pictureOf(const char* picture, const Family& family, int number);
}  // namespace layout_detail

// Builds one row: its node, or its family's nodes in number order, then its start.
template <class S>
void buildRow(S& screen, const NodeRow<S>& row) {
  using namespace layout_detail;
  const NodeLook look{row.node.particles, row.z,        row.scale,  row.hidden,
                      row.opacity,        row.rotation, row.color,  row.anchor,
                      row.place,          row.fit,      row.control};
  if (row.family.size() == 0) {
    eng::Node* node = addNode(screen, look, nodeName(row.name, row.number), row.picture, row.at);
    row.node.bind(screen, node, row.number);
  }
  for (int i = 0; i < row.family.size(); ++i) {
    const int n = row.family.first + i;
    const eng::Vec2 at = row.family.places.empty() ? row.at : row.family.places[i];
    eng::Node* node =
        addNode(screen, look, nodeName(row.name, n), pictureOf(row.picture, row.family, n), at);
    row.node.bind(screen, node, n);
  }
  if (row.start) (screen.*row.start)();
}

// Builds a table of rows in its order: a screen's layout, or the systems of one burst.
template <class S>
void buildLayout(S& screen, std::span<const NodeRow<S>> rows) {
  for (const NodeRow<S>& row : rows)
    buildRow(screen, row);
}

// The row of a table that makes the sprite member `sprite`; null when none does.
template <class S>
const NodeRow<S>* findRow(std::span<const NodeRow<S>> rows, eng::Sprite* S::*sprite) {
  for (const NodeRow<S>& row : rows)
    if (row.node.sprite == sprite) return &row;
  return nullptr;
}

// The design point a table gives the node named `node` ("cukeDott1", "cuts[0]", "pimples[2]");
// the origin when no row makes it.
template <class S>
eng::Vec2 placeOf(std::span<const NodeRow<S>> rows, const std::string& node) {
  using layout_detail::nodeName;
  for (const NodeRow<S>& row : rows) {
    if (row.family.size() == 0 && nodeName(row.name, row.number) == node) return row.at;
    for (int i = 0; i < row.family.size(); ++i) {
      if (nodeName(row.name, row.family.first + i) != node) continue;
      return row.family.places.empty() ? row.at : row.family.places[i];
    }
  }
  return {};
}

// Adds the files a layout shows: its sprites' pictures and its particle files, in the table's
// order.
template <class S>
void collectFiles(std::span<const NodeRow<S>> rows, ScreenFiles& files) {
  for (const NodeRow<S>& row : rows) {
    if (row.node.particles) {
      files.addParticles(row.picture);
    } else if (row.family.size() == 0) {
      files.addPicture(row.picture);
    } else {
      for (int i = 0; i < row.family.size(); ++i)
        files.addPicture(layout_detail::pictureOf(row.picture, row.family, row.family.first + i));
    }
  }
}

}  // namespace game
