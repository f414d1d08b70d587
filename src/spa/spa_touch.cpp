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
  setTouchPoint(touch);
  foldSettingsIfOpen();
  if (touched(pageNextBtn)) pressNextArrow();
  if (touched(pagePrevBtn)) pressPrevArrow();

  if (trayPage >= 1 && trayPage <= static_cast<int>(spa::kWashPages.size()))
    pickWashingTools(trayPage - 1);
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
  const ToolRef tool = heldToolRef(heldTool);
  switch (tool.kind) {
    case ToolKind::None:
      break;
    case ToolKind::Rub:
      rubMoved(tool.row);
      break;
    case ToolKind::Shower:
      showerMoved(tool.row);
      break;
    case ToolKind::Towel:
      towelMoved(tool.row);
      break;
    case ToolKind::Tweezers:
      tweezersMoved();
      break;
    case ToolKind::PimpleTool:
      pimpleToolMoved();
      break;
    case ToolKind::Powder:
      powderMoved();
      break;
    case ToolKind::EyeItem:
      eyeItemMoved(tool.row);
      break;
    case ToolKind::Steamer:
      steamerMoved();
      break;
  }
}

void SpaScene::onTouchEnded(const eng::Touch& touch) {
  setTouchPoint(touch);
  debugLog("X==>%f,Y==%f", touchPoint.x, touchPoint.y);
  const ToolRef tool = heldToolRef(heldTool);
  switch (tool.kind) {
    case ToolKind::None:
      break;
    case ToolKind::Rub:
      rubEnded(tool.row);
      break;
    case ToolKind::Shower:
      showerEnded(tool.row);
      break;
    case ToolKind::Towel:
      towelEnded(tool.row);
      break;
    case ToolKind::Tweezers:
      tweezersEnded();
      break;
    case ToolKind::PimpleTool:
      pimpleToolEnded();
      break;
    case ToolKind::Powder:
      powderEnded();
      break;
    case ToolKind::EyeItem:
      eyeItemEnded(tool.row);
      break;
    case ToolKind::Steamer:
      steamerEnded();
      break;
  }
}

}  // namespace game
