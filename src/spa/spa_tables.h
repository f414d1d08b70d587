// The spa as data: its layout, its seven tray pages and their turns, the washing tools of pages
// 1 to 4, the spot tools and eye items of pages 5 to 7, and the pictures it keeps. The rows carry
// what they move and show; the behaviour files work over one row at a time.
#pragma once

#include <array>
#include <span>

#include "engine/core/geometry.h"
#include "spa_scene.h"
#include "spa_tools.h"
#include "src/base/layout.h"
#include "src/frame/tray.h"

namespace game::spa {

using S = SpaScene;
using SpaRow = NodeRow<SpaScene>;
using SpriteSlot = eng::Sprite* SpaScene::*;
using SpaTrayItem = TrayItem<SpaScene>;

// --- layout --------------------------------------------------------------------------------

// Every node of the scene, in the order built.
extern const std::span<const SpaRow> kLayout;
// The star bursts of a finished step and of the steamer's show: each makes a new system, earlier
// ones play on.
extern const std::span<const SpaRow> kCleanStars;  // ParticalCleanStars
extern const std::span<const SpaRow> kSteamStars;  // ParticalWhiteStars
// Pictures the scene swaps in later, decoded at build and held while it lives, so that no frame
// waits on a file and the cache cannot let them go in between.
extern const std::span<const char* const> kKeptPictures;

// --- tray ----------------------------------------------------------------------------------

// A tray page: its items, and on a washing page the face layer its tools build and wash off.
struct SpaTrayPage {
  std::span<const SpaTrayItem> items;
  SpriteSlot faceLayer = nullptr;  // none on pages 5 to 7
  eng::Vec2 layerParkedLeft{};
  eng::Vec2 layerParkedRight{};
};
// Pages 1..7 at index page - 1.
extern const std::span<const SpaTrayPage> kTrayPages;
// Where a page's face layer waits while its page is shown.
inline constexpr eng::Vec2 kLayerOnFace{384.998f, 557.925f};
inline constexpr float kTraySlideSeconds = 0.5f;

// Items that, once used, must never show on the panel again.
struct UsedPair {
  int S::*done = nullptr;
  SpriteSlot first = nullptr;
  SpriteSlot second = nullptr;
};

// One page turn, from page `from` to its neighbour `to`.
struct SpaPageTurn {
  int from = 0;
  int to = 0;
  const UsedPair* used = nullptr;  // hidden for good once used, when the turn is made
};
// The next arrow's turns for pageCounter 1..6 once it has moved on, the previous arrow's for
// 0..5.
extern const std::span<const SpaPageTurn> kNextTurns;
extern const std::span<const SpaPageTurn> kPreviousTurns;

// --- washing, pages 1 to 4 -----------------------------------------------------------------

// The soap, or a page's lotion applier.
struct WashRub {
  int code = 0;
  SpriteSlot area = nullptr;
  SpriteSlot areaToo = nullptr;  // a second node that picks it up, or none
  SpriteSlot inHand = nullptr;
  SpriteSlot leftBehind = nullptr;  // hidden while the tool is in the hand, or none
  bool jumpsToFinger = false;       // already at the finger when picked up
  bool keepsPage = false;           // moving it sets trayPage to its page
  eng::Vec2 rest{};
  bool slidesHome = false;  // slides back to its rest place, rather than jumping there
};

struct WashShower {
  int code = 0;
  SpriteSlot shower = nullptr;
  eng::ParticleSystem* S::*water = nullptr;
  bool hidesOpenEyes = false;
  int S::*soundOn = nullptr;
  unsigned S::*soundId = nullptr;
};

struct WashTowel {
  int code = 0;
  SpriteSlot towel = nullptr;
  SpriteSlot inHand = nullptr;
  float fallY = 0;
};

struct WashPage {
  int page = 0;
  SpriteSlot layer = nullptr;  // built by the rub tool, washed off by the shower
  int S::*done = nullptr;
  WashRub rub{};
  WashShower shower{};
  WashTowel towel{};
};
// Pages 1..4 at index page - 1.
extern const std::span<const WashPage> kWashPages;

// --- spot tools and eye items, pages 5 to 7 --------------------------------------------------

// Where a tool's probe stands from the finger (a design offset): what it must meet to work.
inline constexpr eng::Vec2 kTweezersProbe{-130, 45};
inline constexpr eng::Vec2 kPimpleProbe{120, -10};
inline constexpr eng::Vec2 kPowderProbe{-15, 100};

// Rest places the tools go back to, which are also their places on the panel.
inline constexpr eng::Vec2 kTweezersRest{220, 80};
inline constexpr eng::Vec2 kSteamerRest{565, 125};
inline constexpr eng::Vec2 kBrushRest{600, 90};

// A tool of pages 5 to 7, in the order touch-began tests them.
struct SpotTool {
  int code = 0;
  int page = 0;
  SpriteSlot area = nullptr;
  SpriteSlot areaToo = nullptr;  // a second node that picks the tool up too, or none
  SpriteSlot raised = nullptr;   // brought up to z-order 500 when picked up, or none
  bool closesEyes = false;
  ToolKind kind = ToolKind::None;
  int row = 0;  // the eye item, for ToolKind::EyeItem
  // Where it works: its probe, from the finger, must meet the node `aim` (among others).
  eng::Vec2 probe{};
  const char* aim = "";
};
extern const std::span<const SpotTool> kSpotTools;

// One of the four items laid on the eyes: 0, 1 the cucumber slices, 2, 3 the dark-spot creams
// (flowerMethod1, flowerMethod2, PouchMethod1, PouchMethod2 lay them).
struct EyeItem {
  int set = 0;
  SpriteSlot item = nullptr;
  SpriteSlot target = nullptr;
  SpriteSlot onFace = nullptr;  // what shows on the face once the item is laid
  eng::Vec2 rest{};             // design point on the panel
  eng::Vec2 afterwards{};       // (scaleX * x, scaleY * y − 1000) once the pair has done its time
};
extern const std::span<const EyeItem> kEyeItems;

// Something that falls off the face when a pair has done its time, to the x of `xOf`.
struct Fall {
  SpriteSlot node = nullptr;
  SpriteSlot xOf = nullptr;
};

// A pair of eye items: laid both, they start the watch (clockMethod, PouchclockMethod), whose
// turn takes them off again (flowerRemove, PouchRemove).
struct EyeSet {
  int page = 0;
  bool closesEyesOnMove = false;
  std::array<int, 2> items{};
  int S::*done = nullptr;
  std::array<Fall, 4> falls{};  // unused places have no node
};
extern const std::span<const EyeSet> kEyeSets;

}  // namespace game::spa
