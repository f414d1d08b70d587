// The shared scene frame: one table of menu items, with each scene's differences coming from its
// FrameStyle.
#include "scene_frame.h"

#include "engine/core/action.h"
#include "engine/core/audio.h"
#include "engine/core/menu.h"
#include "engine/core/stage.h"
#include "src/base/globals.h"
#include "src/base/navigation.h"
#include "src/base/sound.h"

namespace game {

namespace {

constexpr int kSettingsTag = 1001;
// Every column item folds back under the gear.
constexpr eng::Vec2 kFoldedOffset{-310, 300};
constexpr float kSlideSeconds = 0.5f;
// Above 1 means full volume to the audio layer; kept as the value the frame has always set.
constexpr float kEffectsOn = 5.0f;

struct ItemRow {
  eng::MenuButton* ActivityScene::*member = nullptr;
  const char* name = "";
  const char* picture = "";
  int tag = 0;
  eng::Vec2 openOffset{};  // where it stands while the column is open, as a design offset
  void (ActivityScene::*action)(eng::Node*) = nullptr;
  bool isNext = false;   // only where the style has it, with the style's tag and Next_MakeUp
  bool control = false;  // left out of photos
};

using A = ActivityScene;

// clang-format off
// Menu order: the menu stacks its items in this order, so the gear is drawn over the folded
// column.
constexpr ItemRow kItems[] = {
  {.member = &A::refreshButton,  .name = "refreshButton",  .picture = "Refresh.png",   .tag = 1004,         .openOffset = {-310, -60},  .action = &A::restartgame, .control = true},
  {.member = &A::musicButton,    .name = "musicButton",    .picture = "music_on.png",  .tag = 1003,         .openOffset = {-310, 60},   .action = &A::IsSound, .control = true},
  {.member = &A::homeButton,     .name = "homeButton",     .picture = "home.png",      .tag = 1002,         .openOffset = {-310, 180},  .action = &A::HomeMethod, .control = true},
  {.member = &A::nextButton,     .name = "nextButton",     .picture = "next.png",                           .openOffset = {-310, -180}, .isNext = true, .control = true},
  {.member = &A::settingsButton, .name = "settingsButton", .picture = "setting.png",   .tag = kSettingsTag, .openOffset = {-310, 300},  .action = &A::settings_Action, .control = true},
};
// clang-format on

// The column in the order every fold and unfold walks it.
constexpr int kColumnOrder[] = {2, 1, 0, 3};  // home, music, refresh, next

}  // namespace

template <class F>
void ActivityScene::forEachColumnItem(F f) {
  for (int index : kColumnOrder) {
    eng::MenuButton* item = this->*kItems[index].member;
    if (item) f(*item, kItems[index]);
  }
}

void ActivityScene::addFrameFiles(const FrameStyle& style, ScreenFiles& files) {
  for (const ItemRow& row : kItems) {
    if (row.isNext && !style.hasNextItem) continue;
    files.addPicture(row.picture);
  }
  files.addPicture("music_off.png");
}

void ActivityScene::buildFrame() {
  auto menu = std::make_unique<eng::Menu>();
  menu->setName("hudMenu");
  for (const ItemRow& row : kItems) {
    if (row.isNext && !style_.hasNextItem) continue;
    auto action = row.isNext ? &ActivityScene::Next_MakeUp : row.action;
    auto item = std::make_unique<eng::MenuButton>(
        row.picture, row.picture, [this, action](eng::Node* sender) { (this->*action)(sender); });
    item->setName(row.name);
    item->setTag(row.isNext ? style_.nextTag : row.tag);
    item->setPosition(design(row.openOffset));
    item->setScale(scaleX, scaleY);
    item->setControl(row.control);
    this->*row.member = menu->addButton(std::move(item));
  }
  hudMenu = add(std::move(menu), 1000);

  // The items appear unfolded and slide up under the gear as the scene opens.
  forEachColumnItem([this](eng::MenuButton& item, const ItemRow&) {
    item.play(eng::moveTo(kSlideSeconds, design(kFoldedOffset)));
    item.setEnabled(false);
  });
  settingsOpen = false;

  if (MUSIC == 1) {
    eng::audio().resumeMusic();
    musicButton->setNormalPicture("music_on.png");
    eng::audio().setSoundVolume(kEffectsOn);
  } else {
    musicButton->setNormalPicture("music_off.png");
    eng::audio().pauseMusic();
    eng::audio().setSoundVolume(0);
  }
}

void ActivityScene::foldColumn() {
  // Disabled at the moment of the tap, not on arrival, so a folding item takes no touch.
  forEachColumnItem([this](eng::MenuButton& item, const ItemRow&) {
    item.setEnabled(false);
    item.play(eng::moveTo(kSlideSeconds, design(kFoldedOffset)));
  });
  settingsOpen = false;
}

void ActivityScene::foldSettingsIfOpen() {
  if (settingsOpen) foldColumn();
}

void ActivityScene::settings_Action(eng::Node*) {
  int logged = style_.gearLog == FrameStyle::GearLog::LayerTag ? tag() : (settingsOpen ? 0 : 1);
  debugLog("tag=%d", logged);
  if (!settingsButton || settingsButton->tag() != kSettingsTag) return;
  if (style_.gearSound == FrameStyle::GearSound::TapSound2)
    TapSound2();
  else
    TapSound();
  if (settingsOpen) {
    foldColumn();
    return;
  }
  forEachColumnItem([this](eng::MenuButton& item, const ItemRow& row) {
    item.play(eng::moveTo(kSlideSeconds, design(row.openOffset)));
    item.setEnabled(true);
  });
  settingsOpen = true;
}

void ActivityScene::IsSound(eng::Node*) {
  // Sounds only when switching off: the flag is still 1 here.
  TapSound2();
  if (MUSIC == 0) {
    musicButton->setNormalPicture("music_on.png");
    eng::audio().resumeMusic();
    eng::audio().setSoundVolume(kEffectsOn);
    MUSIC = 1;
  } else {
    musicButton->setNormalPicture("music_off.png");
    eng::audio().pauseMusic();
    eng::audio().setSoundVolume(0);
    MUSIC = 0;
  }
}

void ActivityScene::HomeMethod(eng::Node*) {
  TapSound2();
  goToTitle();
}

void ActivityScene::restartgame(eng::Node*) {
  TapSound2();
  eng::Stage::instance().resume();
  goTo(freshScene());
}

void ActivityScene::Next_MakeUp(eng::Node*) {
  TapSound2();
  goToActivitySelect();
}

void ActivityScene::onKeyReleased(int keyCode) {
  if (keyCode == eng::kKeyBack) goToActivitySelect();
}

void ActivityScene::TapSound() {
  playSound("Button.mp3");
}
void ActivityScene::TapSound2() {
  playSound("Tap_Sound.mp3");
}
void ActivityScene::Tool_Sound() {
  playSound("Tap_Sound.mp3");
}
void ActivityScene::Items_Sounds() {
  playSound("MakeUp_Items.mp3");
}
void ActivityScene::Item_Sound() {
  playSound("MakeUp_Items.mp3");
}

}  // namespace game
