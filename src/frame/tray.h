// The tool tray of an activity scene: pages of items along the bottom that two arrows turn. A
// page turn slides the items of the page left off the screen and those of the page reached onto
// the panel; what differs between the scenes is the slide's time and its rows' places.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/geometry.h"
#include "engine/core/sprite.h"
#include "src/base/layout.h"

namespace game {

// One item of a tray page, with its three places (design points).
template <class S>
struct TrayItem {
  eng::Sprite* S::*node = nullptr;
  eng::Vec2 panel{};        // on the panel while its page is shown
  eng::Vec2 parkedLeft{};   // once the next arrow has sent its page away
  eng::Vec2 parkedRight{};  // once the previous arrow has sent its page away
};

struct TraySlide {
  float seconds = 0;
  // Stops what runs on an item first: a bounce still running would carry it back to its old
  // rest point after the page has moved on, stranding it on the wrong page.
  bool stopsFirst = false;
};

// Slides the items of one page to one of their places.
template <class S>
void slideItems(S& screen, std::span<const TrayItem<S>> items, eng::Vec2 TrayItem<S>::*place,
                const TraySlide& slide) {
  for (const TrayItem<S>& item : items) {
    eng::Sprite* node = screen.*item.node;
    if (slide.stopsFirst) node->stopActions();
    node->play(eng::moveTo(slide.seconds, screen.design(item.*place)));
  }
}

// One page turn between neighbours. Going back, the page reached is set out first; the result is
// the same either way.
template <class S>
void turnTray(S& screen, std::span<const TrayItem<S>> leaving, std::span<const TrayItem<S>> reached,
              bool forwards, const TraySlide& slide) {
  if (forwards) {
    slideItems(screen, leaving, &TrayItem<S>::parkedLeft, slide);
    slideItems(screen, reached, &TrayItem<S>::panel, slide);
  } else {
    slideItems(screen, reached, &TrayItem<S>::panel, slide);
    slideItems(screen, leaving, &TrayItem<S>::parkedRight, slide);
  }
}

// The node names of a page's items, as the layout names them.
template <class S>
std::vector<std::string> itemNames(std::span<const NodeRow<S>> layout,
                                   std::span<const TrayItem<S>> items) {
  std::vector<std::string> names;
  for (const TrayItem<S>& item : items)
    if (const NodeRow<S>* row = findRow(layout, item.node)) names.emplace_back(row->name);
  return names;
}

// The item of a tray whose node is `node`, and the page (index) it lies on; null when none.
template <class S, class Page>
const TrayItem<S>* findItem(std::span<const Page> pages, eng::Sprite* S::*node, int& page) {
  for (page = 0; page < static_cast<int>(pages.size()); ++page)
    for (const TrayItem<S>& item : pages[page].items)
      if (item.node == node) return &item;
  page = -1;
  return nullptr;
}

}  // namespace game
