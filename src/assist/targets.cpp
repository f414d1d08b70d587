// The targets of each screen: frame menu items, the title's and the activity select's buttons,
// the tray as the activity map tells it, the open category's thumbnails, the wardrobe, the
// overlay's buttons, and the places of a tool in the hand.
#include "targets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/menu.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "engine/core/tree_walk.h"
#include "guide.h"
#include "src/app/hello_world.h"
#include "src/app/level_screen.h"
#include "src/dressup/dress_up_scene.h"
#include "src/makeup/make_up_scene.h"
#include "src/makeup/make_up_tables.h"
#include "src/photo/gallery.h"
#include "src/photo/leave_question.h"
#include "src/photo/photo_overlay.h"
#include "src/spa/spa_scene.h"

namespace game::assist {

namespace {

// Rows of the reading order: centres closer in height than this read as one row.
constexpr float kRowBand = 90;
// A rub goes over the middle of a place, where its box surely meets the tool's.
constexpr float kRubShare = 0.5f;
// Moves a finger makes on its way to a place.
constexpr int kApproachMoves = 6;

// On screen and drawn; a place to work on may still be clear (a layer not yet rubbed on).
bool shown(const eng::Node* node, const eng::Node& space, bool clearToo = false) {
  if (!node || !node->isVisible() || (node->opacity() == 0 && !clearToo)) return false;
  for (const eng::Node* up = node->parent(); up; up = up->parent())
    if (!up->isVisible()) return false;
  const eng::Rect box = node->boxIn(&space);
  const eng::Size visible = eng::Stage::instance().visibleSize();
  return box.maxX() > 0 && box.minX() < visible.width && box.maxY() > 0 &&
         box.minY() < visible.height && box.size.width > 0 && box.size.height > 0;
}

class Lister {
 public:
  explicit Lister(const eng::Layer& layer) : layer_(layer) {}

  void tap(const eng::Node* node, Gesture gesture = Gesture::Tap, float hold = 0) {
    if (!shown(node, layer_) || listed(node)) return;
    Target t;
    t.name = node->name();
    t.node = node;
    t.box = node->boxIn(&layer_);
    t.gesture = gesture;
    t.holdSeconds = hold;
    out_.push_back(std::move(t));
  }

  // A tool is taken at a point of its handle that lies on no other node taking a touch, so
  // that the touch takes this tool and no other.
  void take(const eng::Node* handle, const std::vector<const eng::Node*>& others) {
    if (!shown(handle, layer_) || listed(handle)) return;
    tap(handle, Gesture::Take);
    out_.back().path = {clearPoint(out_.back().box, handle, others)};
  }

  void work(const Place& place, eng::Vec2 from, eng::Vec2 workingPoint) {
    if (!shown(place.node, layer_, true)) return;
    Target t;
    t.name = place.node->name();
    t.node = place.node;
    t.box = place.node->boxIn(&layer_);
    t.gesture = Gesture::Work;
    const eng::Vec2 c = t.box.centre();
    const eng::Vec2 to{c.x - workingPoint.x, c.y - workingPoint.y};
    for (int i = 1; i <= kApproachMoves; ++i)
      t.path.push_back({from.x + (to.x - from.x) * i / kApproachMoves,
                        from.y + (to.y - from.y) * i / kApproachMoves});
    // Back and forth over the middle of the place, a row lower on every pass.
    const float w = t.box.size.width * kRubShare / 2, h = t.box.size.height * kRubShare / 2;
    for (int i = 1; i < place.strokes; ++i) {
      const float x = (i % 2 == 0) ? -w : w;
      const float y = h - 2 * h * static_cast<float>(i % 7) / 6;
      t.path.push_back({to.x + x * static_cast<float>(i % 4) / 3, to.y + y});
    }
    out_.push_back(std::move(t));
  }

  void named(const std::vector<std::string>& names, Gesture gesture = Gesture::Tap) {
    for (const std::string& name : names)
      eng::forEachNode(layer_, [&](const eng::Node& n) {
        if (n.name() == name) tap(&n, gesture);
      });
  }

  // Every enabled item of the screen's menus: the gear and its column.
  void menuItems() {
    eng::forEachNode(layer_, [&](const eng::Node& n) {
      auto* item = dynamic_cast<const eng::MenuButton*>(&n);
      if (item && item->isEnabled()) tap(item);
    });
  }

  void extra(Target t) { out_.push_back(std::move(t)); }

  std::vector<Target> inReadingOrder() {
    // Rows from the top: a target whose middle lies within a band of the row's first joins the
    // row; each row reads from the left.
    std::stable_sort(out_.begin(), out_.end(), [](const Target& a, const Target& b) {
      return a.box.centre().y > b.box.centre().y;
    });
    for (std::size_t row = 0; row < out_.size();) {
      std::size_t end = row + 1;
      while (end < out_.size() && out_[row].box.centre().y - out_[end].box.centre().y < kRowBand)
        ++end;
      std::stable_sort(
          out_.begin() + static_cast<std::ptrdiff_t>(row),
          out_.begin() + static_cast<std::ptrdiff_t>(end),
          [](const Target& a, const Target& b) { return a.box.centre().x < b.box.centre().x; });
      row = end;
    }
    return std::move(out_);
  }

 private:
  bool listed(const eng::Node* node) const {
    return std::any_of(out_.begin(), out_.end(), [&](const Target& t) { return t.node == node; });
  }

  eng::Vec2 clearPoint(const eng::Rect& box, const eng::Node* handle,
                       const std::vector<const eng::Node*>& others) const {
    std::vector<eng::Rect> boxes;
    for (const eng::Node* other : others)
      if (other && other != handle && shown(other, layer_)) boxes.push_back(other->boxIn(&layer_));
    // The middle first, then points further out on a grid.
    for (int ring = 0; ring <= 4; ++ring)
      for (int dy = -ring; dy <= ring; ++dy)
        for (int dx = -ring; dx <= ring; ++dx) {
          if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
          const eng::Vec2 p{box.centre().x + box.size.width * 0.1f * static_cast<float>(dx),
                            box.centre().y + box.size.height * 0.1f * static_cast<float>(dy)};
          if (std::none_of(boxes.begin(), boxes.end(),
                           [&](const eng::Rect& b) { return b.contains(p); }))
            return p;
        }
    return box.centre();
  }

  const eng::Layer& layer_;
  std::vector<Target> out_;
};

void trayTargets(Lister& list, const eng::Layer& layer) {
  const Tray tray = assist::tray(layer);
  const Glance g = glance(layer);
  std::vector<const eng::Node*> others = tray.alsoTaking;
  for (const Tool& tool : tray.tools)
    others.push_back(tool.handle);
  others.push_back(tray.next);
  others.push_back(tray.previous);
  // The spa's tools are taken and carried; the make-up table's answer on its desk items, which
  // open the categories, and its tools only show the look.
  if (dynamic_cast<const SpaScene*>(&layer)) {
    for (const Tool& tool : tray.tools)
      if (tool.page == g.page || tool.page == kAnyPage) list.take(tool.handle, others);
  } else {
    for (const eng::Node* item : tray.alsoTaking)
      list.tap(item);
  }
  list.tap(tray.previous);
  list.tap(tray.next);
}

void makeUpTargets(Lister& list, const MakeUpScene& scene) {
  const MakeUpCategory* c = makeup::category(scene.ITEM_STEP);
  if (!c) return;
  for (int n = 1; n <= LookSprites::kCount; ++n)
    list.tap((scene.*c->thumbs)[n]);
  const ActivityMap map = MakeUpScene::activityMap();
  if (!map.categories.empty())
    list.named({map.categories[0].previousThumbnails, map.categories[0].nextThumbnails});
}

void overlayTargets(Lister& list) {
  photo::PhotoOverlay* overlay = photo::photoOverlay();
  if (!overlay || !overlay->isVisible()) return;
  list.tap(overlay->cameraButton);
  list.tap(overlay->galleryButton);
}

Target backKey() {
  Target t;
  t.name = "back";
  t.gesture = Gesture::Back;
  return t;
}

}  // namespace

bool galleryOpen() {
  photo::PhotoOverlay* overlay = photo::photoOverlay();
  return overlay && overlay->isVisible() && overlay->gallery && overlay->gallery->isOpen();
}

std::vector<Target> targets(const eng::Layer& layer, const eng::Vec2* finger) {
  Lister list(layer);
  if (galleryOpen()) {
    // While it is open the gallery takes every touch: only its own buttons answer.
    const photo::Gallery& g = *photo::photoOverlay()->gallery;
    list.tap(g.prevButton);
    list.tap(g.nextButton);
    list.tap(g.deleteButton, Gesture::Hold, kHoldSeconds);
    list.tap(g.closeButton);
    std::vector<Target> out = list.inReadingOrder();
    out.push_back(backKey());
    return out;
  }
  if (const photo::PhotoOverlay* overlay = photo::photoOverlay();
      overlay && overlay->isVisible() && overlay->leaveQuestion &&
      overlay->leaveQuestion->isOpen()) {
    // Leaving is the grown-ups' (its button is held behind the gate); the ring offers staying.
    list.tap(overlay->leaveQuestion->stayButton);
    return list.inReadingOrder();
  }
  eng::Vec2 workingPoint{};
  const std::vector<Place> places = heldToolPlaces(layer, workingPoint);
  if (finger && *glance(layer).heldTool) {
    for (const Place& place : places)
      list.work(place, *finger, workingPoint);
    std::vector<Target> out = list.inReadingOrder();
    Target back;
    back.name = "putBack";
    back.gesture = Gesture::PutBack;
    back.path = {*finger};
    back.box = {{finger->x - 40, finger->y - 40}, {80, 80}};
    out.push_back(std::move(back));
    return out;
  }
  if (auto* title = dynamic_cast<const HelloWorld*>(&layer)) list.tap(title->playButton);
  if (auto* select = dynamic_cast<const Level_Screen*>(&layer))
    for (const eng::Node* button :
         {select->backButton, select->spaButton, select->makeupButton, select->dressupButton})
      list.tap(button);
  list.menuItems();
  trayTargets(list, layer);
  if (auto* makeUp = dynamic_cast<const MakeUpScene*>(&layer)) makeUpTargets(list, *makeUp);
  if (dynamic_cast<const DressUpScene*>(&layer)) {
    std::vector<std::string> buttons;
    for (const CategoryMap& category : DressUpScene::activityMap().categories)
      buttons.push_back(category.opener);
    list.named(buttons);
  }
  overlayTargets(list);
  std::vector<Target> out = list.inReadingOrder();
  // The title's Back only tells the platform; everywhere else it leads out.
  if (!dynamic_cast<const HelloWorld*>(&layer)) out.push_back(backKey());
  return out;
}

}  // namespace game::assist
