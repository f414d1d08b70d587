// Menus of image items. A touch that begins on an enabled, visible item belongs to the menu
// (it swallows it); the item's callback runs when that touch ends on the same item. Any other
// touch goes on to the listeners below.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "node.h"

namespace eng {

class Texture;

class MenuButton : public Node {
 public:
  using Callback = std::function<void(Node* sender)>;

  MenuButton(const std::string& normalPicture, const std::string& pressedPicture,
             Callback callback);

  // Replaces only the normal picture; the pressed one stays.
  void setNormalPicture(const std::string& file);
  const std::string& normalPicture() const { return normal_; }
  const std::string& pressedPicture() const { return pressed_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isPressed() const { return pressedNow_; }
  void setPressed(bool pressed) { pressedNow_ = pressed; }
  // Runs the callback with this item as the sender.
  void activate();

  const char* kind() const override { return "item"; }
  void draw(DrawList& out, const Affine& world) const override;

 private:
  std::string normal_;
  std::string pressed_;
  std::shared_ptr<const Texture> normalTexture_;
  std::shared_ptr<const Texture> pressedTexture_;
  Callback callback_;
  bool enabled_ = true;
  bool pressedNow_ = false;
};

class Menu : public Node {
 public:
  // A menu stands at the centre of the visible area; items are placed relative to that point.
  Menu();

  // Items are stacked in the order added: a later item is drawn over, and hit before, an
  // earlier one.
  MenuButton* addButton(std::unique_ptr<MenuButton> item);

  const char* kind() const override { return "menu"; }

 private:
  MenuButton* buttonAt(Vec2 world) const;
  // True when `item` is still one of this menu's items. The item may have been removed while a
  // touch went on, so the pointer is only compared, never followed, until this says yes.
  bool owns(const MenuButton* item) const;
  // True when `item` is still one of this menu's items and takes the touch at `world`.
  bool takes(const MenuButton* item, Vec2 world) const;
  bool onBegan(const Touch& touch);
  void onMoved(const Touch& touch);
  void onEnded(const Touch& touch);

  MenuButton* tracked_ = nullptr;
  int trackedTouch_ = 0;
};

}  // namespace eng
