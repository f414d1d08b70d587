// Menus of image items: hit testing, the pressed state and activation when a touch ends on the
// item it began on.
#include "menu.h"

#include <algorithm>

#include "stage.h"
#include "texture.h"

namespace eng {

namespace {

Size sizeOf(const Texture& t) {
  return {static_cast<float>(t.width()), static_cast<float>(t.height())};
}

// The point must be in the menu's content space, because box() is given in the item's parent
// space. That box is axis-aligned, so a rotated item also takes touches in the empty corners
// around it.
bool hits(const MenuButton& item, Vec2 local) {
  return item.isEnabled() && item.isVisible() && !item.isDetached() && item.box().contains(local);
}

}  // namespace

// --- items --------------------------------------------------------------------------------

MenuButton::MenuButton(const std::string& normalPicture, const std::string& pressedPicture,
                       Callback callback)
    : pressed_(pressedPicture),
      pressedTexture_(TextureCache::instance().load(pressedPicture)),
      callback_(std::move(callback)) {
  setAnchor({0.5f, 0.5f});
  setNormalPicture(normalPicture);
}

void MenuButton::setNormalPicture(const std::string& file) {
  normal_ = file;
  normalTexture_ = TextureCache::instance().load(file);
  // The hit area follows the normal picture, even while a pressed picture of another size is
  // drawn.
  setSize(sizeOf(*normalTexture_));
}

void MenuButton::activate() {
  if (callback_) callback_(this);
}

void MenuButton::draw(DrawList& out, const Affine& world) const {
  Color3 c = color();
  Color4 tint{c.r, c.g, c.b, opacity()};
  if (pressedNow_ && pressedTexture_) {
    appendQuad(out, pressedTexture_.get(), sizeOf(*pressedTexture_), world, tint);
  } else if (normalTexture_) {
    appendQuad(out, normalTexture_.get(), size(), world, tint);
  }
}

// --- menu ---------------------------------------------------------------------------------

Menu::Menu() {
  const Stage& stage = Stage::instance();
  Size visible = stage.visibleSize();
  Vec2 origin = stage.visibleOrigin();
  setSize(visible);
  // With a zero anchor the content origin sits exactly at the position set next, so an item at (0,
  // 0) has its anchor at the centre of the visible area.
  setAnchor({0, 0});
  setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
  TouchListener touches;
  Menu* self = this;
  touches.began = [self](const Touch& t) { return self->onBegan(t); };
  touches.moved = [self](const Touch& t) { self->onMoved(t); };
  touches.ended = [self](const Touch& t) { self->onEnded(t); };
  touches.swallow = true;
  addTouchListener(std::move(touches));
}

MenuButton* Menu::addButton(std::unique_ptr<MenuButton> item) {
  return add(std::move(item));
}

MenuButton* Menu::buttonAt(Vec2 world) const {
  Vec2 local = worldToLocal(world);
  // Children are in drawing order, so walking backwards finds the topmost item first. The test
  // precedes the decrement, which lets the unsigned index stop after 0 and copes with an empty
  // menu.
  for (std::size_t i = childCount(); i-- > 0;) {
    auto* item = dynamic_cast<MenuButton*>(childAt(i));
    if (item && hits(*item, local)) return item;
  }
  return nullptr;
}

bool Menu::owns(const MenuButton* item) const {
  for (std::size_t i = 0; i < childCount(); ++i) {
    if (childAt(i) == item) return true;
  }
  return false;
}

bool Menu::takes(const MenuButton* item, Vec2 world) const {
  // Ownership comes first: hits() reads through the pointer, which may dangle once the item has
  // been removed.
  return owns(item) && hits(*item, worldToLocal(world));
}

bool Menu::onBegan(const Touch& touch) {
  if (tracked_) {
    bool stillMine = owns(tracked_);
    // One touch at a time; a second finger goes on to the listeners below.
    if (stillMine && touch.id != trackedTouch_) return false;
    // The same finger beginning again means its end never arrived: start afresh.
    if (stillMine) tracked_->setPressed(false);
    // An item removed during its touch is dropped here without being read, so any finger may claim
    // a new one.
    tracked_ = nullptr;
  }
  MenuButton* item = buttonAt(touch.designPoint);
  // Returning false leaves the touch unclaimed, for listeners below.
  if (!item) return false;
  tracked_ = item;
  trackedTouch_ = touch.id;
  item->setPressed(true);
  return true;
}

void Menu::onMoved(const Touch& touch) {
  if (!tracked_ || touch.id != trackedTouch_) return;
  if (!owns(tracked_)) {
    tracked_ = nullptr;
    return;
  }
  // Sliding off the item releases its pressed look but keeps the touch tracked, so sliding back
  // presses it again.
  tracked_->setPressed(takes(tracked_, touch.designPoint));
}

void Menu::onEnded(const Touch& touch) {
  if (!tracked_ || touch.id != trackedTouch_) return;
  MenuButton* item = tracked_;
  // Cleared before any exit or callback, so the menu is ready for another touch whatever happens
  // next.
  tracked_ = nullptr;
  if (!owns(item)) return;
  // Checked afresh at the end: an item disabled or hidden during the touch is not activated.
  bool on = takes(item, touch.designPoint);
  item->setPressed(false);
  // The callback goes last because it may remove the item or the menu; nothing here touches either
  // afterwards.
  if (on) item->activate();
}

}  // namespace eng
