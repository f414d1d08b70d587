// The spa's three touch handlers: a touch begins on the arrows and the tools of the current tray
// page, and its moves and end run the branch of the held tool.
#include "engine/core/sprite.h"
#include "spa_scene.h"
#include "spa_tables.h"
#include "spa_tools.h"
#include "src/base/sound.h"

namespace game {

namespace {

using spa::SpotTool;
using spa::ToolKind;
using spa::ToolRef;

constexpr int kInHandZ = 500;

// Washing tools are looked up first, spot tools only when that finds nothing. The two kinds of row
// differ: a washing tool's is its index in kWashPages, a spot tool's is the `row` field of its
// table entry, not its place in kSpotTools. A code in neither table gives ToolKind::None.
ToolRef heldToolRef(int code) {
  ToolRef washing = spa::washingTool(code);
  if (washing.kind != ToolKind::None) return washing;
  for (const SpotTool& row : spa::kSpotTools) {
    if (row.code == code) return {row.kind, row.row};
  }
  return {};
}

}  // namespace

bool SpaScene::onTouchBegan(const eng::Touch& touch) {
  // Stored before any test, since touched() is given only a node and picked-up tools are placed at
  // touchPoint.
  setTouchPoint(touch);
  foldSettingsIfOpen();
  // The arrows come before the tools because a turn changes trayPage, and the tests below then run
  // for the page just reached.
  if (touched(pageNextBtn)) pressNextArrow();
  if (touched(pagePrevBtn)) pressPrevArrow();

  if (trayPage >= 1 && trayPage <= static_cast<int>(spa::kWashPages.size()))
    pickWashingTools(trayPage - 1);
  // No break after a hit: where areas overlap, the last touched row sets heldTool, so the table's
  // order decides.
  for (const SpotTool& row : spa::kSpotTools) {
    if (row.page != trayPage) continue;
    if (!touched(this->*row.area) && !(row.areaToo && touched(this->*row.areaToo))) continue;
    if (row.raised) (this->*row.raised)->setDepth(kInHandZ);
    if (row.closesEyes) closeEyes->setVisible(true);
    heldTool = row.code;
  }
  // A second finger's tool takes over from a held shower; its loop must not play on unheld.
  silenceShowersNotHeld();
  return true;
}

void SpaScene::onTouchMoved(const eng::Touch& touch) {
  setTouchPoint(touch);
  runHeldTool(TouchStep::Move);
}

void SpaScene::onTouchEnded(const eng::Touch& touch) {
  setTouchPoint(touch);
  debugLog("X==>%f,Y==%f", touchPoint.x, touchPoint.y);
  runHeldTool(TouchStep::End);
}

// The held code is resolved once, before the loop, so a branch that clears heldTool does not
// disturb the dispatch. ToolKind::None has no entry in the table, so a drag with nothing held runs
// no branch.
void SpaScene::runHeldTool(TouchStep step) {
  using Branch = void (SpaScene::*)(int row);
  struct Branches {
    ToolKind kind = ToolKind::None;
    Branch moved = nullptr;
    Branch ended = nullptr;
  };
  // clang-format off
  static constexpr Branches kBranches[] = {
    {.kind = ToolKind::Rub,        .moved = &SpaScene::rubMoved,        .ended = &SpaScene::rubEnded},
    {.kind = ToolKind::Shower,     .moved = &SpaScene::showerMoved,     .ended = &SpaScene::showerEnded},
    {.kind = ToolKind::Towel,      .moved = &SpaScene::towelMoved,      .ended = &SpaScene::towelEnded},
    {.kind = ToolKind::Tweezers,   .moved = &SpaScene::tweezersMoved,   .ended = &SpaScene::tweezersEnded},
    {.kind = ToolKind::PimpleTool, .moved = &SpaScene::pimpleToolMoved, .ended = &SpaScene::pimpleToolEnded},
    {.kind = ToolKind::Powder,     .moved = &SpaScene::powderMoved,     .ended = &SpaScene::powderEnded},
    {.kind = ToolKind::EyeItem,    .moved = &SpaScene::eyeItemMoved,    .ended = &SpaScene::eyeItemEnded},
    {.kind = ToolKind::Steamer,    .moved = &SpaScene::steamerMoved,    .ended = &SpaScene::steamerEnded},
  };
  // clang-format on
  const ToolRef tool = heldToolRef(heldTool);
  for (const Branches& branches : kBranches) {
    if (branches.kind == tool.kind)
      (this->*(step == TouchStep::Move ? branches.moved : branches.ended))(tool.row);
  }
}

}  // namespace game
