// The frame the three activity scenes share: the settings menu in the upper-left corner (gear,
// home, music, refresh and, where the scene has it, next), the music toggle, the ways out of an
// activity, the Back key and the sound-effect functions. What differs between the scenes is the
// FrameStyle each one passes in.
#pragma once

#include <memory>

#include "src/base/screen.h"
#include "src/base/screen_files.h"

namespace eng {
class Menu;
class MenuButton;
class Node;
class Scene;
}  // namespace eng

namespace game {

struct FrameStyle {
  enum class GearSound { TapSound, TapSound2 };
  // What settings_Action writes in its "tag=%d" line.
  enum class GearLog { LayerTag, FoldedFlag };

  bool hasNextItem = false;
  int nextTag = 0;
  GearSound gearSound = GearSound::TapSound;
  GearLog gearLog = GearLog::FoldedFlag;
};

inline constexpr FrameStyle kSpaFrame{.hasNextItem = true,
                                      .nextTag = 1005,
                                      .gearSound = FrameStyle::GearSound::TapSound2,
                                      .gearLog = FrameStyle::GearLog::LayerTag};
inline constexpr FrameStyle kMakeUpFrame{.hasNextItem = true,
                                         .nextTag = 1006,
                                         .gearSound = FrameStyle::GearSound::TapSound,
                                         .gearLog = FrameStyle::GearLog::FoldedFlag};
inline constexpr FrameStyle kDressUpFrame{.hasNextItem = false,
                                          .gearSound = FrameStyle::GearSound::TapSound,
                                          .gearLog = FrameStyle::GearLog::FoldedFlag};

class ActivityScene : public Screen {
 public:
  eng::MenuButton* settingsButton = nullptr;
  eng::MenuButton* homeButton = nullptr;
  eng::MenuButton* musicButton = nullptr;
  eng::MenuButton* refreshButton = nullptr;
  eng::MenuButton* nextButton = nullptr;  // spa and make-up only
  eng::Menu* hudMenu = nullptr;
  bool settingsOpen = false;

  // Menu actions, each called with the item as sender.
  void settings_Action(eng::Node* sender);
  void IsSound(eng::Node* sender);
  void HomeMethod(eng::Node* sender);
  void restartgame(eng::Node* sender);

  // Back (key code 6) goes to the activity-select screen, without a sound.
  void onKeyReleased(int keyCode) override;

  // Adds the pictures the frame of a scene in `style` shows: its items and both music pictures.
  static void addFrameFiles(const FrameStyle& style, ScreenFiles& files);

 protected:
  explicit ActivityScene(FrameStyle style) : style_(style) {}

  // Makes the menu at z-order 1000 with the column folded under the gear and applies the sound
  // state. Each scene calls it after its own nodes and before its touch listener.
  void buildFrame();
  // The first step of every touch-began after touchPoint: folds an open column silently.
  void foldSettingsIfOpen();
  // A new scene of the same activity, for refresh.
  virtual std::unique_ptr<eng::Scene> freshScene() const = 0;

  // The scenes publish the ones they have (`using`), as the frame's table gives them.
  void Next_MakeUp(eng::Node* sender);
  void TapSound();      // "Button.mp3"
  void TapSound2();     // "Tap_Sound.mp3"
  void Tool_Sound();    // "Tap_Sound.mp3"
  void Items_Sounds();  // "MakeUp_Items.mp3"
  void Item_Sound();    // "MakeUp_Items.mp3"

 private:
  void foldColumn();
  template <class F>
  void forEachColumnItem(F f);

  FrameStyle style_;
};

}  // namespace game
