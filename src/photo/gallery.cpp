// The gallery's layout, its one touch listener (buttons, swipes and the held delete) and the
// pictures of the shown photo, decoded from the album and let go as soon as another is shown.
#include "gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/action.h"
#include "engine/core/log.h"
#include "engine/core/photo_album.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "src/base/sound.h"

namespace game::photo {

namespace {

// Where things stand, in design points (placed at scaleX * x, scaleY * y like every screen's
// nodes). The close button takes the gallery button's place, so a second tap there closes.
constexpr eng::Vec2 kPhotoCentre{384, 520};
constexpr eng::Size kPhotoRoom{600, 760};
constexpr float kMatBorder = 12;
constexpr eng::Vec2 kPrevAt{60, 520};
constexpr eng::Vec2 kNextAt{708, 520};
constexpr eng::Vec2 kCloseAt{712, 966};
constexpr eng::Vec2 kDeleteAt{384, 76};
constexpr eng::Vec2 kDownloadAt{200, 76};
// The hold's ring of dots, around a 90-unit button.
constexpr float kRingRadius = 58;
constexpr eng::Vec2 kCounterAt{384, 966};
constexpr float kGlyphAdvance = 30;
// The plain squares stretched over an area are this many units a side.
constexpr float kSquareSide = 8;
// Times the album is read again for one photo to show, should photos keep vanishing meanwhile.
constexpr int kMostRereads = 16;

// The texture cache's key for a photo of the album: never the name of an asset file.
std::string pictureKeyFor(const std::string& photo) {
  return "album:" + photo;
}

std::string glyphPicture(char c) {
  return c == '/' ? std::string("photo_slash.png") : "photo_digit_" + std::string(1, c) + ".png";
}

bool hits(const eng::Sprite* sprite, eng::Vec2 p) {
  return sprite && sprite->isVisible() && sprite->box().contains(p);
}

}  // namespace

Gallery::Gallery(eng::Size visible, float scaleX, float scaleY)
    : OverlayPanel("gallery", "galleryVeil", visible),
      visible_(visible),
      scaleX_(scaleX),
      scaleY_(scaleY) {
  mat = addPicture("galleryMat", "photo_mat.png",
                   {kPhotoCentre.x * scaleX, kPhotoCentre.y * scaleY}, 1);
  shownPhoto = addPicture("galleryPhoto", "photo_mat.png",
                          {kPhotoCentre.x * scaleX, kPhotoCentre.y * scaleY}, 2);
  emptyCard = addPicture("galleryEmpty", "photo_none.png",
                         {kPhotoCentre.x * scaleX, kPhotoCentre.y * scaleY}, 2);
  struct Button {
    eng::Sprite* Gallery::*member;
    const char* name;
    const char* file;
    eng::Vec2 at;
  };
  const Button buttons[] = {
      {&Gallery::prevButton, "galleryPrev", "photo_prev.png", kPrevAt},
      {&Gallery::nextButton, "galleryNext", "photo_next.png", kNextAt},
      {&Gallery::closeButton, "galleryClose", "photo_close.png", kCloseAt},
  };
  for (const Button& b : buttons) {
    this->*b.member = addPicture(b.name, b.file, {b.at.x * scaleX, b.at.y * scaleY}, 3);
    (this->*b.member)->setScale(scaleX, scaleY);
  }
  struct Hold {
    HoldButton* Gallery::*hold;
    eng::Sprite* Gallery::*button;
    const char* name;
    const char* file;
    eng::Vec2 at;
  };
  const Hold holds[] = {
      {&Gallery::deleteHold, &Gallery::deleteButton, "galleryDelete", "photo_delete.png",
       kDeleteAt},
      {&Gallery::downloadHold, &Gallery::downloadButton, "galleryDownload", "photo_download.png",
       kDownloadAt},
  };
  for (const Hold& h : holds) {
    HoldButton* hold =
        add(std::make_unique<HoldButton>(h.name, h.file, kRingRadius, scaleX, scaleY), 3);
    hold->setPosition(h.at.x * scaleX, h.at.y * scaleY);
    this->*h.hold = hold;
    this->*h.button = hold->button;
  }
  // Opening the gallery or turning to a photo then waits on no file.
  std::vector<std::string> later = {"photo_none.png", "photo_unreadable.png", "photo_slash.png"};
  for (char digit = '0'; digit <= '9'; ++digit)
    later.push_back(glyphPicture(digit));
  for (const std::string& file : later)
    kept_.push_back(eng::TextureCache::instance().load(file));
  for (int i = 0; i < kCounterGlyphs; ++i) {
    counter[i] = addPicture(("galleryCount[" + std::to_string(i) + "]").c_str(),
                            "photo_digit_0.png", {kCounterAt.x * scaleX, kCounterAt.y * scaleY}, 3);
    counter[i]->setScale(scaleX, scaleY);
  }
}

Gallery::~Gallery() {
  letGoOfPicture();
}

eng::Sprite* Gallery::addPicture(const char* name, const char* file, eng::Vec2 at, int z) {
  auto sprite = std::make_unique<eng::Sprite>(file);
  sprite->setName(name);
  sprite->setPosition(at);
  return add(std::move(sprite), z);
}

void Gallery::open() {
  photos_ = eng::photoAlbum().list();
  press_ = Press::None;
  forgetPress();
  setVisible(true);
  show(photos_.empty() ? -1 : 0);
}

void Gallery::close() {
  cancelHold();
  letGoOfPicture();
  eng::photoAlbum().showing({});
  photos_.clear();
  shown_ = -1;
  setVisible(false);
}

void Gallery::step(int by) {
  if (shown_ < 0) return;
  int next = std::clamp(shown_ + by, 0, static_cast<int>(photos_.size()) - 1);
  if (next == shown_) return;
  playSound("Slide.mp3");
  show(next);
}

void Gallery::letGoOfPicture() {
  if (pictureKey_.empty()) return;
  // The sprite lets go first, so that the cache's is the last hold and its host copy goes too.
  shownPhoto->setPicture("photo_mat.png");
  eng::TextureCache::instance().forget(pictureKey_);
  pictureKey_.clear();
}

bool Gallery::dropIfGone(const std::string& name) {
  std::vector<std::string> now = eng::photoAlbum().list();
  if (std::find(now.begin(), now.end(), name) != now.end()) return false;
  eng::logWrite(eng::LogPriority::Info, kLogTag, "gallery: photo '%s' is gone", name.c_str());
  photos_ = std::move(now);
  return true;
}

void Gallery::show(int index) {
  cancelHold();
  // A photo gone from the album since it was listed (another program removed it) leaves the
  // gallery: the album is read again, and the photo now in its place is shown.
  std::vector<std::uint8_t> png;
  std::string why;
  bool read = false;
  for (int tries = 0; index >= 0; ++tries) {
    const std::string name = photos_[static_cast<std::size_t>(index)];
    read = eng::photoAlbum().read(name, png, why);
    if (read || tries == kMostRereads || !dropIfGone(name)) break;
    index = std::min(index, static_cast<int>(photos_.size()) - 1);
  }
  shown_ = index;
  std::string previous = pictureKey_;
  pictureKey_.clear();
  bool shownOk = false;
  if (index >= 0) {
    const std::string& name = photos_[static_cast<std::size_t>(index)];
    std::string key = pictureKeyFor(name);
    if (!read) {
      eng::logWrite(eng::LogPriority::Warn, kLogTag, "gallery: %s", why.c_str());
    } else if (!eng::TextureCache::instance().decodeFromPng(key, png, &why)) {
      eng::logWrite(eng::LogPriority::Warn, kLogTag,
                    "gallery: photo '%s' is not a readable PNG (%s)", name.c_str(), why.c_str());
    } else {
      shownPhoto->setPicture(key);
      pictureKey_ = key;
      shownOk = true;
    }
  }
  if (!previous.empty() && previous != pictureKey_) {
    if (!shownOk) shownPhoto->setPicture("photo_mat.png");
    eng::TextureCache::instance().forget(previous);
  }
  shownPhoto->setVisible(shownOk);
  mat->setVisible(shownOk);
  eng::photoAlbum().showing(shownOk ? photos_[static_cast<std::size_t>(index)] : std::string());
  emptyCard->setPicture(index < 0 ? "photo_none.png" : "photo_unreadable.png");
  emptyCard->setScale(scaleX_, scaleY_);
  emptyCard->setVisible(!shownOk);
  if (shownOk) fitPhoto();
  const int count = static_cast<int>(photos_.size());
  prevButton->setVisible(index > 0);
  nextButton->setVisible(index >= 0 && index + 1 < count);
  deleteButton->setVisible(index >= 0);
  downloadButton->setVisible(index >= 0 && shownOk && eng::photoAlbum().canHandOut());
  showCounter();
}

void Gallery::fitPhoto() {
  eng::Size pixels = shownPhoto->size();
  if (pixels.width <= 0 || pixels.height <= 0) return;
  // The photo keeps its own shape: one scale for both sides, as large as the room allows.
  float room = std::min(kPhotoRoom.width * scaleX_ / pixels.width,
                        kPhotoRoom.height * scaleY_ / pixels.height);
  shownPhoto->setScale(room);
  mat->setScale((pixels.width * room + 2 * kMatBorder) / kSquareSide,
                (pixels.height * room + 2 * kMatBorder) / kSquareSide);
}

void Gallery::showCounter() {
  std::string text;
  if (shown_ >= 0) text = std::to_string(shown_ + 1) + "/" + std::to_string(photos_.size());
  const int glyphs = std::min(static_cast<int>(text.size()), kCounterGlyphs);
  float left = kCounterAt.x * scaleX_ - (glyphs - 1) * kGlyphAdvance * scaleX_ / 2;
  for (int i = 0; i < kCounterGlyphs; ++i) {
    eng::Sprite* glyph = counter[i];
    glyph->setVisible(i < glyphs);
    if (i >= glyphs) continue;
    glyph->setPicture(glyphPicture(text[static_cast<std::size_t>(i)]));
    glyph->setPosition(left + i * kGlyphAdvance * scaleX_, kCounterAt.y * scaleY_);
  }
}

Gallery::Press Gallery::pressAt(eng::Vec2 p) const {
  if (hits(closeButton, p)) return Press::Close;
  if (deleteHold->contains(localToWorld(p))) return Press::Delete;
  if (downloadHold->contains(localToWorld(p))) return Press::Download;
  if (hits(prevButton, p)) return Press::Prev;
  if (hits(nextButton, p)) return Press::Next;
  return Press::Swipe;
}

void Gallery::pressBegan(const eng::Touch& touch) {
  pressedAt_ = worldToLocal(touch.designPoint);
  press_ = pressAt(pressedAt_);
  if (press_ == Press::Delete) deleteHold->start([this] { deleteShown(); });
  if (press_ == Press::Download) downloadHold->start([this] { handOutShown(); });
}

void Gallery::pressMoved(const eng::Touch& touch) {
  // A finger that slides off a held button lets the photo be.
  if (HoldButton* hold = holdOf(press_); hold && !hold->contains(touch.designPoint)) {
    cancelHold();
    press_ = Press::None;
  }
}

void Gallery::pressEnded(const eng::Touch& touch) {
  eng::Vec2 p = worldToLocal(touch.designPoint);
  Press press = press_;
  press_ = Press::None;
  switch (press) {
    case Press::Delete:
    case Press::Download:
      cancelHold();
      break;
    case Press::Close:
      if (pressAt(p) == Press::Close) {
        playSound("Button.mp3");
        close();
        if (closed_) closed_();
      }
      break;
    case Press::Prev:
    case Press::Next:
      if (pressAt(p) == press) step(press == Press::Next ? 1 : -1);
      break;
    case Press::Swipe: {
      float dx = p.x - pressedAt_.x, dy = p.y - pressedAt_.y;
      // A finger moving left brings the next, older photo in from the right.
      if (std::fabs(dx) >= kSwipeDistance * scaleX_ && std::fabs(dx) > std::fabs(dy))
        step(dx < 0 ? 1 : -1);
      break;
    }
    case Press::None:
      break;
  }
}

HoldButton* Gallery::holdOf(Press press) const {
  return press == Press::Delete ? deleteHold : press == Press::Download ? downloadHold : nullptr;
}

void Gallery::cancelHold() {
  deleteHold->cancel();
  downloadHold->cancel();
}

void Gallery::deleteShown() {
  press_ = Press::None;
  if (shown_ < 0) return;
  const std::string name = photos_[static_cast<std::size_t>(shown_)];
  std::string why;
  if (eng::photoAlbum().remove(name, why)) {
    playSound("towel touch.mp3");
    photos_.erase(photos_.begin() + shown_);
  } else if (!dropIfGone(name)) {
    eng::logWrite(eng::LogPriority::Warn, kLogTag, "gallery: %s", why.c_str());
    return;
  }
  int next = photos_.empty() ? -1 : std::min(shown_, static_cast<int>(photos_.size()) - 1);
  // The deleted photo's picture goes now: it names a file that is gone.
  show(next);
}

void Gallery::handOutShown() {
  press_ = Press::None;
  if (shown_ < 0) return;
  std::string why;
  if (!eng::photoAlbum().handOut(photos_[static_cast<std::size_t>(shown_)], why)) {
    eng::logWrite(eng::LogPriority::Warn, kLogTag, "gallery: %s", why.c_str());
    return;
  }
  playSound("Button.mp3");
}

}  // namespace game::photo
