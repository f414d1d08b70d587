// The make-up scene as data: its layout, families of thumbnails and face layers, categories,
// tray pages, looks, bursts and their quirks. Every number of the scene lives in one row here.
#pragma once

#include <array>
#include <span>

#include "engine/core/geometry.h"
#include "src/makeup/make_up_scene.h"

namespace game {

using SpriteSlot = eng::Sprite* MakeUpScene::*;
using FamilySlot = LookSprites MakeUpScene::*;
using IntSlot = int MakeUpScene::*;
using ParticleSlot = eng::ParticleSystem* MakeUpScene::*;
using SceneMethod = void (MakeUpScene::*)();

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

// How a fixed node starts, when it is not plainly shown.
struct MakeUpStartState {
  int opacity = 255;
  bool visible = true;
  float rotation = 0;
  bool black = false;
};

// One fixed node of the layout.
struct MakeUpSpriteRow {
  SpriteSlot member = nullptr;
  const char* name = "";
  const char* picture = "";
  eng::Vec2 at{};
  int z = 0;
  MakeUpStartState start{};
};

// Nine numbered sprites: a category's thumbnails or its face layers. Thumbnails stand in the
// parked column, visible; face layers all share one point on the face, hidden.
struct MakeUpFamily {
  FamilySlot member = nullptr;
  const char* name = "";
  const char* picturePrefix = "";  // + two digits + ".png"
  bool thumbnails = false;
  eng::Vec2 at{};  // face layers only
  // A thumbnail that shows another look's picture (0: none).
  int borrowingLook = 0;
  int borrowedPicture = 0;
};

// Where a page method parks one thumbnail off the usual row (page 0: unused slot).
struct MakeUpParking {
  int page = 0;
  int look = 0;
  float y = 0;
};

// A category as the side panel sees it.
struct MakeUpCategory {
  int id = kNoCategory;
  FamilySlot thumbs = nullptr;
  IntSlot thumbPage = nullptr;
  std::array<SceneMethod, 3> show{};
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
  SceneMethod sendAway = nullptr;  // the other category of the same tray page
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
  SceneMethod burst = nullptr;
  IntSlot choice = nullptr;
  FamilySlot layers = nullptr;
};

// Choosing hair or eye colour, on touch ended.
struct MakeUpReleaseLook {
  int id = kNoCategory;
  SpriteSlot layer = nullptr;
  const char* picturePrefix = "";
  SpriteSlot hidden = nullptr;  // hair: the towel goes for good
  SceneMethod burst = nullptr;
  int* global = nullptr;
};

// One tray page change as the arrows make it.
struct MakeUpPageTurn {
  int page = 0;  // the new trayPage
  SceneMethod phase = nullptr;
  SceneMethod removeFirst = nullptr;
  SceneMethod removeSecond = nullptr;
  int prevOpacity = 255;
  int nextOpacity = 255;
};

// One desk-item move of a page-change method.
struct MakeUpTrayMove {
  int phase = 0;  // 1..3 Remove_Phase_N, 4..6 Return_Phase_(N-3)
  SpriteSlot node = nullptr;
  eng::Vec2 to{};
};

struct MakeUpBurstSystem {
  ParticleSlot member = nullptr;
  const char* name = nullptr;  // none: the row has one system only
  eng::Vec2 at{};
};

struct MakeUpBurst {
  const char* file = "";
  std::array<MakeUpBurstSystem, 2> systems{};
  float scaleOfY = 1;  // uniform scale = scaleOfY * scaleY
};

namespace makeup {

extern const std::array<MakeUpSpriteRow, 13> kFaceRows;
extern const std::array<MakeUpFamily, 14> kFamilies;
extern const std::array<MakeUpSpriteRow, 14> kTrayRows;

inline constexpr int kThumbZ = 9;  // over the side panel, added before them
inline constexpr int kFaceLayerZ = 0;
// Over the face, the tray and the panel; under the tray arrows and the settings menu.
inline constexpr int kBurstZ = 100;

inline constexpr float kPanelSeconds = 0.2f;   // every side-panel and thumbnail move
inline constexpr float kTraySeconds = 0.1f;    // every desk-item move of a page change
inline constexpr float kBounceSeconds = 0.1f;  // each half of a bounce
inline constexpr float kPulseSeconds = 0.1f;   // each half of a tray arrow's pulse
inline constexpr float kPulseGrowth = 1.2f;

// Up and down arrow opacities on thumbnail pages 1, 2, 3: dimmed where the range ends.
struct SideArrowOpacity {
  int up, down;
};
inline constexpr std::array<SideArrowOpacity, 3> kSideArrowOpacity = {
    {{100, 255}, {255, 255}, {255, 100}}};

// Thumbnail rows on the panel and in the parked column, for looks 1, 4, 7 / 2, 5, 8 / 3, 6, 9.
inline constexpr std::array<float, 3> kThumbRowY = {700, 525, 340};
inline constexpr float kPanelX = 710;
inline constexpr float kParkedX = 1200;
// Every page method's own parking exception, whatever the family.
inline constexpr MakeUpParking kSharedParking = {2, 1, 720};

// Indexed by ITEM_STEP - 1.
extern const std::array<MakeUpCategory, kCategoryCount> kCategories;
const MakeUpCategory* category(int id);

// In touch-began order: hair, eye colour, then the tool categories of pages 1 to 3.
extern const std::array<MakeUpOpening, kCategoryCount> kOpenings;
extern const std::array<MakeUpToolLook, 6> kToolLooks;
const MakeUpToolLook* toolLook(int id);
extern const std::array<MakeUpReleaseLook, 2> kReleaseLooks;

extern const std::array<MakeUpTrayMove, 38> kTrayMoves;
// Indexed by the new page - 1 (next arrow) and by the new page (previous arrow).
extern const std::array<MakeUpPageTurn, 3> kForwardTurns;
extern const std::array<MakeUpPageTurn, 3> kBackTurns;

struct SidePanelPlace {
  eng::Vec2 panel, up, down;
};
inline constexpr SidePanelPlace kPanelIn = {
    {705.464f, 522}, {709.465f, 830.477f}, {709.465f, 212.492f}};
inline constexpr SidePanelPlace kPanelOut = {{1200, 522}, {1200, 808}, {1200, 250}};

enum BurstIndex { kHairBurst, kEyesBurst, kEyeLinerBurst, kEyeBrowBurst, kBlushBurst, kLipsBurst };
extern const std::array<MakeUpBurst, 6> kBursts;

}  // namespace makeup
}  // namespace game
