// The spa's three touch handlers: a touch begins on the arrows and the tools of the current tray
// page, and its moves and end run the branch of the held tool.
#include "engine/core/sprite.h"
#include "spa_scene.h"
#include "spa_tools.h"
#include "src/base/sound.h"

namespace game {

namespace {

using S = SpaScene;
using spa::ToolKind;
using spa::ToolRef;

// The tools of pages 5 to 7 (those of pages 1 to 4 come from the washing pages' table), in the
// order their tests run: on page 7 the creams are tested before the powder brush.
struct ToolRow {
  int code;
  int page;
  eng::Sprite* S::*area;
  eng::Sprite* S::*areaToo;  // a second node that picks the tool up too, or none
  eng::Sprite* S::*raised;   // brought up to z-order 500 when picked up, or none
  bool closesEyes;
  ToolKind kind;
  int row;
};

constexpr int kInHandZ = 500;

// clang-format off
constexpr ToolRow kTools[] = {
  {999, 5, &S::twizzer,             nullptr,        &S::twizzer,     false, ToolKind::Tweezers,   0},
  {100, 5, &S::pimpleRemoverOnDesk, nullptr,        &S::pimpleHand,  false, ToolKind::PimpleTool, 0},
  {11,  6, &S::cuke1,               nullptr,        nullptr,         true,  ToolKind::EyeItem,    0},
  {12,  6, &S::cuke2,               nullptr,        nullptr,         true,  ToolKind::EyeItem,    1},
  {13,  6, &S::steamer,             nullptr,        &S::steamer,     false, ToolKind::Steamer,    0},
  {14,  7, &S::darkspotDesk1,       nullptr,        nullptr,         true,  ToolKind::EyeItem,    2},
  {15,  7, &S::darkspotDesk2,       nullptr,        nullptr,         true,  ToolKind::EyeItem,    3},
  {16,  7, &S::powderBrush,         &S::powderDesk, &S::powderBrush, false, ToolKind::Powder,     0},
};
// clang-format on

constexpr int kWashingPages = 4;

ToolRef heldToolRef(int code) {
  ToolRef washing = spa::washingTool(code);
  if (washing.kind != ToolKind::None) return washing;
  for (const ToolRow& row : kTools) {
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

  if (trayPage >= 1 && trayPage <= kWashingPages) pickWashingTools(trayPage - 1);
  for (const ToolRow& row : kTools) {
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
