// Assisted play: a ring that moves over what the screen offers, in reading order, and performs
// the chosen target's touch at a child's pace, so that every activity is played with "next" and
// "choose" alone: the keys (Tab or arrows, Space or Return), a gamepad (D-pad, A), or one switch
// with the ring moving by itself. It shares the overlay's slot with the photo overlay and lies
// outside every screen's tree; touch play goes on beside it.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/overlay.h"
#include "targets.h"

namespace eng {
class Sprite;
}

namespace game::assist {

enum class AssistMode { Off, Keys, Scan };

// "keys", "scan" or "off"; false for anything else.
bool parseAssistMode(std::string_view text, AssistMode& mode);
const char* assistModeName(AssistMode mode);

// The scan's step, seconds: its default and the range a grown-up may set.
inline constexpr float kScanSeconds = 1.5f;
inline constexpr float kFastestScan = 0.5f;
inline constexpr float kSlowestScan = 5.0f;

class AssistOverlay : public eng::OverlayPart {
 public:
  AssistOverlay();

  AssistMode mode() const { return mode_; }
  void setMode(AssistMode mode);
  // Clamped to the range above.
  void setScanSeconds(float seconds);
  float scanSeconds() const { return scanSeconds_; }

  // The ring to the next target (`by` = -1: the one before), round the list.
  void next(int by = 1);
  // Performs the ringed target's touch; while a show or a screen change holds the input, the
  // choice waits for it.
  void choose();
  // A touch or a choice still under way, or the screen not yet taking input.
  bool busy() const;

  const std::vector<Target>& shownTargets() const { return targets_; }
  int ringIndex() const { return index_; }
  // The ringed target's name, empty when there is none.
  std::string ringed() const;
  // What the last choice did, as its gesture's name ("tap", "take", ...).
  const char* lastGesture() const { return lastGesture_; }
  const std::string& lastChosen() const { return lastChosen_; }

  bool takeKey(int keyCode, bool pressed) override;
  void sceneShown(eng::Scene& scene) override;
  void tick(float dt) override;
  const char* kind() const override { return "assist"; }

 private:
  struct Step {
    enum class Kind { Down, Move, Up, Key, Wait } kind = Kind::Wait;
    eng::Vec2 at{};  // the screen's units
    int frames = 0;  // frames to wait before this step
  };

  void build();
  void refresh();
  void placeRing();
  void start(const Target& target);
  void send(const Step& step);
  bool inputHeld() const;
  void releaseFinger();
  void putBackWhenDone();
  void ringTaken();

  AssistMode mode_ = AssistMode::Keys;
  float scanSeconds_ = kScanSeconds;
  float scanTime_ = 0;
  bool built_ = false;
  std::vector<eng::Sprite*> ring_;  // dark bars outside, bright bars inside
  eng::Sprite* backSign_ = nullptr;
  std::vector<Target> targets_;
  int index_ = 0;
  std::string ringedName_;
  const eng::Node* ringedNode_ = nullptr;
  std::deque<Step> steps_;
  int waited_ = 0;
  bool chosen_ = false;  // a choice waits for the input to come back
  bool fingerDown_ = false;
  eng::Vec2 finger_{};
  const eng::Node* takenNode_ = nullptr;
  std::string takenName_;
  bool injecting_ = false;
  const char* lastGesture_ = "";
  std::string lastChosen_;
};

// The assist on the stage's overlay, or null when it is off.
AssistOverlay* assistOverlay();
// Turns it on in `mode` (or off), on the overlay that the stage has; false without one.
bool setAssist(AssistMode mode);
// How the game is to start, as the player's command line or the page's address asks: kept until
// the game starts.
void askForAssist(AssistMode mode);

}  // namespace game::assist

// The player's app-init hook: the game and its photo overlay, and assisted play when it was
// asked for.
extern "C" void app_init_with_assist(void* javaEnv);
