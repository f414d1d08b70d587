// The make-up scene as data: its layout (face, families of thumbnails and face layers, tray),
// its tray pages, categories, looks and bursts, and their quirks. Every number of the scene lives
// in one row here; the rows carry what they move, show and make.
#pragma once

#include <array>
#include <span>

#include "engine/core/geometry.h"
#include "src/base/layout.h"
#include "src/frame/tray.h"
#include "src/makeup/make_up_scene.h"

namespace game {

using SpriteSlot = eng::Sprite* MakeUpScene::*;
using FamilySlot = LookSprites MakeUpScene::*;
using IntSlot = int MakeUpScene::*;
using MakeUpRow = NodeRow<MakeUpScene>;

// ITEM_STEP values.
enum MakeUpCategoryId : int {
  kNoCategory = 0,
  kHair = 1,
  kEyeColour = 2,
  kEyeliner = 3,
  kEyeShadow = 4,
  kEyelash = 5,
  kEyebrow = 6,
  kBlusher = 7,
  kLipstick = 8,
};
inline constexpr int kCategoryCount = 8;

using MakeUpTrayItem = TrayItem<MakeUpScene>;

// A tray page: its desk items, and its two categories, whose thumbnails leave the side panel
// when the page goes (in this order).
struct MakeUpTrayPage {
  std::span<const MakeUpTrayItem> items;
  std::array<int, 2> categories{};
};

// Where a page of thumbnails parks one of them off the usual row (page 0: unused slot).
struct MakeUpParking {
  int page = 0;
  int look = 0;
  float y = 0;
};

// A category as the side panel sees it: its nine thumbnails, three to a page
// (Show_Hair1..3 and their kin), and their way out (remove_Hair and its kin).
struct MakeUpCategory {
  int id = kNoCategory;
  FamilySlot thumbs = nullptr;
  IntSlot thumbPage = nullptr;
  // Removal rows for looks 1, 4, 7 / 2, 5, 8 / 3, 6, 9.
  std::array<float, 3> removeY{};
  std::array<MakeUpParking, 2> parking{};
  bool logsUpArrow = false;
};

// Opening a category from its desk item.
struct MakeUpOpening {
  int id = kNoCategory;
  std::array<SpriteSlot, 2> hitAreas{};
  IntSlot liveFlag = nullptr;    // none: live on every page
  SpriteSlot bounced = nullptr;  // none: no bounce
  eng::Vec2 raised{};
  eng::Vec2 rest{};
  int sendsAway = kNoCategory;  // the other category of the same tray page
};

// Choosing a look in a tool category, on touch began.
struct MakeUpToolLook {
  int id = kNoCategory;
  int toolCode = 0;
  SpriteSlot tool = nullptr;
  eng::Vec2 raised{};
  eng::Vec2 rest{};  // also where the put-back leaves it
  const char* toolPrefix = "";
  const char* shadowPrefix = nullptr;  // eyebrow: its black copy takes the brow picture too
  int* global = nullptr;
  std::span<const MakeUpRow> burst;
  IntSlot choice = nullptr;
  FamilySlot layers = nullptr;
};

// Choosing hair or eye colour, on touch ended.
struct MakeUpReleaseLook {
  int id = kNoCategory;
  SpriteSlot layer = nullptr;
  const char* picturePrefix = "";
  SpriteSlot hidden = nullptr;  // hair: the towel goes for good
  std::span<const MakeUpRow> burst;
  int* global = nullptr;
};

namespace makeup {

// Face, families and tray, in the order built.
extern const std::span<const MakeUpRow> kLayout;

inline constexpr float kPanelSeconds = 0.2f;   // every side-panel and thumbnail move
inline constexpr float kTraySeconds = 0.1f;    // every desk-item move of a page change
inline constexpr float kBounceSeconds = 0.1f;  // each half of a bounce
inline constexpr float kPulseSeconds = 0.1f;   // each half of a tray arrow's pulse
inline constexpr float kPulseGrowth = 1.2f;

// An arrow leading nowhere is dimmed.
inline constexpr int kArrowLive = 255;
inline constexpr int kArrowAtEnd = 100;

// Up and down arrow opacities on thumbnail pages 1, 2, 3: dimmed where the range ends.
struct SideArrowOpacity {
  int up = 255;
  int down = 255;
};
inline constexpr std::array<SideArrowOpacity, 3> kSideArrowOpacity = {{
    {.up = 100, .down = 255},
    {.up = 255, .down = 255},
    {.up = 255, .down = 100},
}};

// Thumbnail rows on the panel and in the parked column, for looks 1, 4, 7 / 2, 5, 8 / 3, 6, 9.
inline constexpr std::array<float, 3> kThumbRowY = {700, 525, 340};
inline constexpr float kPanelX = 710;
inline constexpr float kParkedX = 1200;
// Every page of thumbnails parks its category's first look here, whatever the family.
inline constexpr MakeUpParking kSharedParking = {.page = 2, .look = 1, .y = 720};

// Tray pages 0..3, in arrow order.
extern const std::span<const MakeUpTrayPage> kTrayPages;
inline int lastTrayPage() {
  return static_cast<int>(kTrayPages.size()) - 1;
}

// Indexed by ITEM_STEP - 1.
extern const std::array<MakeUpCategory, kCategoryCount> kCategories;
const MakeUpCategory* category(int id);

// In touch-began order: hair, eye colour, then the tool categories of pages 1 to 3.
extern const std::span<const MakeUpOpening> kOpenings;
extern const std::span<const MakeUpToolLook> kToolLooks;
const MakeUpToolLook* toolLook(int id);
extern const std::span<const MakeUpReleaseLook> kReleaseLooks;

struct SidePanelPlace {
  eng::Vec2 panel{};
  eng::Vec2 up{};
  eng::Vec2 down{};
};
inline constexpr SidePanelPlace kPanelIn = {
    .panel = {705.464f, 522}, .up = {709.465f, 830.477f}, .down = {709.465f, 212.492f}};
inline constexpr SidePanelPlace kPanelOut = {
    .panel = {1200, 522}, .up = {1200, 808}, .down = {1200, 250}};

}  // namespace makeup
}  // namespace game
