// The gallery the title's overlay opens: the photos kept in the album, newest first, one at a
// time on a white mat, stepped by the arrows or a swipe, with a counter, a close button, a delete
// and (where the album can give a photo out, as the page's download) a download, both behind
// the grown-ups' gate of a press held for two seconds. While it is open it takes every touch, so
// the screen beneath gets none.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "hold_button.h"
#include "overlay_panel.h"

namespace eng {
class Sprite;
class Texture;
}  // namespace eng

namespace game::photo {

// Seconds a press on the delete button must last before the photo goes.
inline constexpr float kDeleteHoldSeconds = kHoldSeconds;
// Design units a finger must travel sideways for a swipe to turn to the next photo.
inline constexpr float kSwipeDistance = 80.0f;
// The counter's glyphs: up to five digits, the slash, five digits.
inline constexpr int kCounterGlyphs = 11;

class Gallery : public OverlayPanel {
 public:
  eng::Sprite* mat = nullptr;
  eng::Sprite* shownPhoto = nullptr;
  eng::Sprite* emptyCard = nullptr;  // no photos yet, or one that cannot be shown
  eng::Sprite* prevButton = nullptr;
  eng::Sprite* nextButton = nullptr;
  eng::Sprite* closeButton = nullptr;
  HoldButton* deleteHold = nullptr;
  eng::Sprite* deleteButton = nullptr;  // the hold's button
  HoldButton* downloadHold = nullptr;   // shown only where the album gives photos out
  eng::Sprite* downloadButton = nullptr;
  eng::Sprite* counter[kCounterGlyphs] = {};

  // Builds the gallery, closed, for a visible area of `visible` with the screens' factors.
  Gallery(eng::Size visible, float scaleX, float scaleY);
  ~Gallery() override;

  // Lists the album and shows its newest photo.
  void open();
  // Lets go of the shown photo's picture and hides the gallery.
  void close();
  bool isOpen() const { return isVisible(); }
  // Called when the gallery has closed itself (its close button).
  void setClosedObserver(std::function<void()> observer) { closed_ = std::move(observer); }

  // One photo older (+1) or newer (-1); nothing past either end.
  void step(int by);
  const std::vector<std::string>& photos() const { return photos_; }
  // The index of the photo shown, -1 when there is none.
  int shownIndex() const { return shown_; }

 private:
  enum class Press { None, Prev, Next, Close, Delete, Download, Swipe };

  eng::Sprite* addPicture(const char* name, const char* file, eng::Vec2 at, int z);
  void show(int index);
  void letGoOfPicture();
  void showCounter();
  void fitPhoto();
  Press pressAt(eng::Vec2 p) const;
  void pressBegan(const eng::Touch& touch) override;
  void pressMoved(const eng::Touch& touch) override;
  void pressEnded(const eng::Touch& touch) override;
  HoldButton* holdOf(Press press) const;
  void cancelHold();
  void deleteShown();
  void handOutShown();
  // Reads the album again when `name` is no longer in it: true, with the photos listed anew.
  bool dropIfGone(const std::string& name);

  eng::Size visible_;
  float scaleX_ = 1;
  float scaleY_ = 1;
  std::vector<std::string> photos_;
  int shown_ = -1;
  std::string pictureKey_;  // the texture cache's key of the shown photo, empty when none
  Press press_ = Press::None;
  eng::Vec2 pressedAt_;
  std::function<void()> closed_;
  // The pictures swapped in later (digits, cards), decoded at build and held.
  std::vector<std::shared_ptr<const eng::Texture>> kept_;
};

}  // namespace game::photo
