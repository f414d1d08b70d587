// The assist overlay: its ring of bars around the ringed target, the list kept fresh frame by
// frame, a choice turned into the target's touches spaced over frames, and the inputs of the
// keys, the gamepad and the switch.
#include "assist_overlay.h"

#include <algorithm>
#include <memory>

#include "assist_switch.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "engine/core/view.h"
#include "guide.h"
#include "src/photo/photo_overlay.h"

namespace game::assist {

namespace {

// The id of the assist's finger, clear of the ids a platform gives real fingers first.
constexpr int kFingerId = 9;
// The ring: a dark band outside a bright one, both outside the target's box, so that it shows on
// a pale background and on a dark one and covers nothing of what it rings.
constexpr float kGap = 6;
constexpr float kDarkBand = 26;
constexpr float kBrightBand = 12;
constexpr eng::Color3 kDark{40, 20, 60};
constexpr eng::Color3 kBright{255, 214, 0};
constexpr int kDarkOpacity = 230;
// Targets smaller than this are ringed as if they were this big, so that the ring reads from
// across a room.
constexpr float kSmallest = 90;
constexpr float kSquareSide = 8;  // the plain square picture's side
// A child's pace: frames between a finger's moves, how long a tap rests on the glass, and the
// pause after every touch before the ring moves on.
constexpr int kMoveFrames = 2;
constexpr int kApproachFrames = 4;
constexpr int kTapFrames = 8;
constexpr int kSettleFrames = 24;
constexpr int kLiftMoves = 3;
constexpr float kLiftStep = 8;
// Back has no node of its own: the ring shows a sign at this design point.
constexpr eng::Vec2 kBackSignAt{70, 90};
constexpr float kBackSignScale = 0.7f;

// The modes as the command line, the page's address and the runner's lines name them.
struct AssistModeName {
  AssistMode mode;
  const char* name;
};
constexpr AssistModeName kAssistModeNames[] = {
    {AssistMode::Keys, "keys"}, {AssistMode::Scan, "scan"}, {AssistMode::Off, "off"}};

const char* gestureName(Gesture g) {
  switch (g) {
    case Gesture::Tap:
      return "tap";
    case Gesture::Hold:
      return "hold";
    case Gesture::Take:
      return "take";
    case Gesture::Work:
      return "work";
    case Gesture::PutBack:
      return "putBack";
    case Gesture::Back:
      return "back";
  }
  return "";
}

}  // namespace

bool parseAssistMode(std::string_view text, AssistMode& mode) {
  for (const AssistModeName& named : kAssistModeNames)
    if (text == named.name) {
      mode = named.mode;
      return true;
    }
  return false;
}

const char* assistModeName(AssistMode mode) {
  for (const AssistModeName& named : kAssistModeNames)
    if (mode == named.mode) return named.name;
  return "off";
}

AssistOverlay::AssistOverlay() {
  setName("assist");
  setTicking(true);
  eng::TouchListener listener;
  listener.swallow = true;
  // With one switch every click means choose; with the keys, touches play as ever.
  listener.began = [this](const eng::Touch&) {
    if (injecting_ || mode_ != AssistMode::Scan) return false;
    choose();
    return true;
  };
  addTouchListener(std::move(listener));
}

void AssistOverlay::build() {
  if (built_ || !eng::Stage::instance().view()) return;
  built_ = true;
  setSize(eng::Stage::instance().visibleSize());
  const char* names[] = {"ringTop", "ringBottom", "ringLeft", "ringRight"};
  for (int band = 0; band < 2; ++band)
    for (const char* name : names) {
      eng::Sprite* bar = add(std::make_unique<eng::Sprite>("photo_flash.png"), band);
      bar->setName(std::string(name) + (band == 0 ? "Dark" : "Bright"));
      bar->setColor(band == 0 ? kDark : kBright);
      bar->setOpacity(band == 0 ? kDarkOpacity : 255);
      ring_.push_back(bar);
    }
  const eng::Size visible = eng::Stage::instance().visibleSize();
  backSign_ = add(std::make_unique<eng::Sprite>("back.png"), 2);
  backSign_->setName("backSign");
  backSign_->setPosition(kBackSignAt.x * visible.width / 768,
                         kBackSignAt.y * visible.height / 1024);
  backSign_->setScale(kBackSignScale * visible.width / 768, kBackSignScale * visible.height / 1024);
  backSign_->setVisible(false);
}

void AssistOverlay::setMode(AssistMode mode) {
  mode_ = mode;
  scanTime_ = 0;
}

void AssistOverlay::setScanSeconds(float seconds) {
  scanSeconds_ = std::clamp(seconds, kFastestScan, kSlowestScan);
}

bool AssistOverlay::inputHeld() const {
  const eng::Stage& stage = eng::Stage::instance();
  const eng::Layer* layer = eng::Stage::instance().shownLayer();
  return !layer || stage.isFading() || stage.pendingScene() || layer->listenersPaused();
}

bool AssistOverlay::busy() const {
  return !steps_.empty() || chosen_ || inputHeld();
}

std::string AssistOverlay::ringed() const {
  return index_ < static_cast<int>(targets_.size())
             ? targets_[static_cast<std::size_t>(index_)].name
             : std::string();
}

void AssistOverlay::refresh() {
  const eng::Layer* layer = eng::Stage::instance().shownLayer();
  targets_ = layer ? targets(*layer, fingerDown_ ? &finger_ : nullptr) : std::vector<Target>{};
  // The ring stays on what it ringed while that is still there; else on the same place.
  for (std::size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].node == ringedNode_ && targets_[i].name == ringedName_)
      index_ = static_cast<int>(i);
  if (index_ >= static_cast<int>(targets_.size())) index_ = 0;
  ringedNode_ = targets_.empty() ? nullptr : targets_[static_cast<std::size_t>(index_)].node;
  ringedName_ = ringed();
}

void AssistOverlay::placeRing() {
  const eng::Layer* layer = eng::Stage::instance().shownLayer();
  const bool show = built_ && layer && !targets_.empty() && !inputHeld();
  for (eng::Sprite* bar : ring_)
    bar->setVisible(show);
  backSign_->setVisible(false);
  if (!show) return;
  const Target& t = targets_[static_cast<std::size_t>(index_)];
  eng::Rect box = t.box;
  if (t.gesture == Gesture::Back) {
    backSign_->setVisible(true);
    box = backSign_->boxIn(layer);
  }
  // From the screen's units to the overlay's.
  const eng::Vec2 low = worldToLocal(layer->localToWorld({box.minX(), box.minY()}));
  const eng::Vec2 high = worldToLocal(layer->localToWorld({box.maxX(), box.maxY()}));
  const eng::Vec2 c{(low.x + high.x) / 2, (low.y + high.y) / 2};
  const float w = std::max(high.x - low.x, kSmallest) / 2 + kGap;
  const float h = std::max(high.y - low.y, kSmallest) / 2 + kGap;
  // The band's outer edges, kept on the screen: at an edge the ring closes over the margin of
  // the target's box rather than leave a side unseen.
  const eng::Size visible = size();
  const float left = std::max(0.0f, c.x - w - kDarkBand);
  const float right = std::min(visible.width, c.x + w + kDarkBand);
  const float bottom = std::max(0.0f, c.y - h - kDarkBand);
  const float top = std::min(visible.height, c.y + h + kDarkBand);
  auto bar = [](eng::Sprite* s, float x0, float y0, float x1, float y1) {
    s->setPosition((x0 + x1) / 2, (y0 + y1) / 2);
    s->setScale((x1 - x0) / kSquareSide, (y1 - y0) / kSquareSide);
  };
  for (int band = 0; band < 2; ++band) {
    // The bright band runs along the middle of the dark one.
    const float in = band == 0 ? 0 : (kDarkBand - kBrightBand) / 2;
    const float thick = band == 0 ? kDarkBand : kBrightBand;
    eng::Sprite* const* bars = &ring_[static_cast<std::size_t>(band) * 4];
    bar(bars[0], left + in, top - in - thick, right - in, top - in);
    bar(bars[1], left + in, bottom + in, right - in, bottom + in + thick);
    bar(bars[2], left + in, bottom + in, left + in + thick, top - in);
    bar(bars[3], right - in - thick, bottom + in, right - in, top - in);
  }
}

void AssistOverlay::next(int by) {
  build();
  refresh();
  scanTime_ = 0;
  if (targets_.empty()) return;
  const int n = static_cast<int>(targets_.size());
  index_ = ((index_ + by) % n + n) % n;
  ringedNode_ = targets_[static_cast<std::size_t>(index_)].node;
  ringedName_ = ringed();
  placeRing();
}

void AssistOverlay::choose() {
  if (!steps_.empty()) return;
  chosen_ = true;
  scanTime_ = 0;
}

void AssistOverlay::start(const Target& t) {
  lastChosen_ = t.name;
  lastGesture_ = gestureName(t.gesture);
  const eng::Vec2 at = t.path.empty() ? t.box.centre() : t.path.front();
  using K = Step::Kind;
  switch (t.gesture) {
    case Gesture::Tap:
    case Gesture::Hold:
      steps_.push_back({K::Down, at, 0});
      steps_.push_back(
          {K::Up, at,
           t.gesture == Gesture::Tap ? kTapFrames : static_cast<int>(t.holdSeconds * 60)});
      break;
    case Gesture::Take: {
      // The tool comes up to the finger, rising a little, so that the child sees it taken.
      steps_.push_back({K::Down, at, 0});
      eng::Vec2 p = at;
      for (int i = 0; i < kLiftMoves; ++i) {
        p.y += kLiftStep;
        steps_.push_back({K::Move, p, kApproachFrames});
      }
      fingerDown_ = true;
      finger_ = p;
      takenNode_ = t.node;
      takenName_ = t.name;
      // The places are a list of their own: the ring starts at its first.
      index_ = 0;
      ringedNode_ = nullptr;
      ringedName_.clear();
      break;
    }
    case Gesture::Work:
      for (std::size_t i = 0; i < t.path.size(); ++i)
        steps_.push_back({K::Move, t.path[i], i < 6 ? kApproachFrames : kMoveFrames});
      if (!t.path.empty()) finger_ = t.path.back();
      break;
    case Gesture::PutBack:
      steps_.push_back({K::Up, finger_, kTapFrames});
      fingerDown_ = false;
      ringTaken();
      break;
    case Gesture::Back:
      steps_.push_back({K::Key, {}, 0});
      break;
  }
  steps_.push_back({K::Wait, {}, kSettleFrames});
  waited_ = 0;
}

void AssistOverlay::send(const Step& step) {
  eng::Stage& stage = eng::Stage::instance();
  const eng::Layer* layer = eng::Stage::instance().shownLayer();
  const eng::View* view = stage.view();
  if (!layer || !view) return;
  const eng::Vec2 pixels = view->toSurface(layer->localToWorld(step.at));
  injecting_ = true;
  switch (step.kind) {
    case Step::Kind::Down:
      stage.touchDown(kFingerId, pixels);
      break;
    case Step::Kind::Move:
      stage.touchMove(kFingerId, pixels);
      break;
    case Step::Kind::Up:
      stage.touchUp(kFingerId, pixels);
      break;
    case Step::Kind::Key:
      stage.keyPressed(eng::kKeyBack);
      stage.keyReleased(eng::kKeyBack);
      break;
    case Step::Kind::Wait:
      break;
  }
  injecting_ = false;
}

void AssistOverlay::putBackWhenDone() {
  // A tool with nothing left to work on goes back by itself: one choice fewer.
  if (fingerDown_ && std::string_view(lastGesture_) == "work" && targets_.size() == 1 &&
      targets_[0].gesture == Gesture::PutBack) {
    const std::string chosen = lastChosen_;
    start(targets_[0]);
    lastChosen_ = chosen;
    lastGesture_ = "work";
  }
}

void AssistOverlay::ringTaken() {
  // Back home, the tool is where the ring goes on: its neighbours are a press away.
  ringedNode_ = takenNode_;
  ringedName_ = takenName_;
}

void AssistOverlay::releaseFinger() {
  if (!fingerDown_) return;
  fingerDown_ = false;
  ringTaken();
  send({Step::Kind::Up, finger_, 0});
}

void AssistOverlay::tick(float dt) {
  build();
  if (!built_) return;
  if (!steps_.empty()) {
    if (inputHeld()) {
      // A show or a screen change took the touch: the rest of it would reach nobody.
      steps_.clear();
      releaseFinger();
    } else if (++waited_ >= steps_.front().frames) {
      const Step step = steps_.front();
      steps_.pop_front();
      waited_ = 0;
      send(step);
      // The list as the touch left the screen, for whoever asks once it is over.
      if (steps_.empty()) {
        refresh();
        putBackWhenDone();
      }
    }
    placeRing();
    return;
  }
  const eng::Layer* layer = eng::Stage::instance().shownLayer();
  // The game put the tool back by itself (a show ended the touch): so does the finger.
  if (fingerDown_ && layer && !inputHeld() && !*glance(*layer).heldTool) releaseFinger();
  refresh();
  if (chosen_ && !inputHeld()) {
    chosen_ = false;
    if (!targets_.empty()) start(targets_[static_cast<std::size_t>(index_)]);
    placeRing();
    return;
  }
  placeRing();
  if (mode_ == AssistMode::Scan && !inputHeld() && !targets_.empty()) {
    scanTime_ += dt;
    if (scanTime_ >= scanSeconds_) next();
  }
}

bool AssistOverlay::takeKey(int keyCode, bool pressed) {
  if (injecting_) return false;
  if (mode_ == AssistMode::Scan) {
    // One switch: whatever it sends is choose, once, when it is pressed.
    if (keyCode == eng::kKeyBack) return false;
    if (pressed) choose();
    return true;
  }
  int by = 0;
  bool chooses = false;
  switch (keyCode) {
    case eng::kKeyTab:
    case eng::kKeyRight:
    case eng::kKeyDown:
      by = 1;
      break;
    case eng::kKeyLeft:
    case eng::kKeyUp:
      by = -1;
      break;
    case eng::kKeySpace:
    case eng::kKeyReturn:
    case eng::kPadA:
      chooses = true;
      break;
    default:
      return false;
  }
  if (pressed && by != 0) next(by);
  if (pressed && chooses) choose();
  return true;
}

void AssistOverlay::sceneShown(eng::Scene&) {
  build();
  // The old screen and its touch are gone.
  steps_.clear();
  fingerDown_ = false;
  chosen_ = false;
  index_ = 0;
  ringedNode_ = nullptr;
  ringedName_.clear();
  scanTime_ = 0;
  refresh();
  placeRing();
}

AssistOverlay* assistOverlay() {
  eng::Overlay* overlay = eng::Stage::instance().overlay();
  if (!overlay) return nullptr;
  for (std::size_t i = 0; i < overlay->childCount(); ++i)
    if (auto* part = dynamic_cast<AssistOverlay*>(overlay->childAt(i)); part && !part->isDetached())
      return part;
  return nullptr;
}

bool setAssist(AssistMode mode) {
  eng::Overlay* overlay = eng::Stage::instance().overlay();
  if (!overlay) return false;
  AssistOverlay* part = assistOverlay();
  if (mode == AssistMode::Off) {
    if (part) part->remove();
    return true;
  }
  // Above the photo overlay's own nodes, the gallery among them.
  if (!part) part = overlay->add(std::make_unique<AssistOverlay>(), 100);
  part->setMode(mode);
  part->next(0);
  return true;
}

namespace {
AssistMode asked = AssistMode::Off;
}  // namespace

void askForAssist(AssistMode mode) {
  asked = mode;
}

}  // namespace game::assist

extern "C" void app_init_with_assist(void* javaEnv) {
  app_init_with_photos(javaEnv);
  game::assist::installSwitch();
  if (game::assist::asked != game::assist::AssistMode::Off)
    game::assist::setAssist(game::assist::asked);
}
