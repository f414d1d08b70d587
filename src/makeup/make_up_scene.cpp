// The make-up scene: building it from its tables, the tray and side-panel pages, the bursts and
// the choosing of looks.
#include "make_up_scene.h"

#include <cstdio>
#include <string>

#include "engine/core/action.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "src/base/sound.h"
#include "src/makeup/make_up_tables.h"

namespace game {

using namespace makeup;

namespace {

// "makeup_lips_" and 4 give "makeup_lips_04.png".
std::string numbered(const char* prefix, int n) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%02d.png", n);
  return std::string(prefix) + suffix;
}

int rowOf(int look) {
  return (look - 1) % 3;
}
int pageOf(int look) {
  return (look - 1) / 3 + 1;
}

float parkedY(const MakeUpCategory& c, int page, int look) {
  float y = kThumbRowY[rowOf(look)];
  if (kSharedParking.page == page && kSharedParking.look == look) y = kSharedParking.y;
  for (const MakeUpParking& p : c.parking)
    if (p.page == page && p.look == look) y = p.y;
  return y;
}

}  // namespace

std::unique_ptr<eng::Scene> MakeUpScene::createScene() {
  return Screen::createScene<MakeUpScene>();
}

std::unique_ptr<eng::Scene> MakeUpScene::freshScene() const {
  return createScene();
}

bool MakeUpScene::build() {
  if (!eng::Layer::fitToView()) return false;
  setName("MakeUpScene");
  registerKeyListener();
  resetState();
  readVisibleSize();
  buildLayout();
  buildFrame();
  registerTouchListener();
  return true;
}

void MakeUpScene::resetState() {
  // A fresh scene starts bare whatever the BRIDGE_* globals carry.
  activeTool = 0;
  ITEM_STEP = 0;
  loadedTool = 0;
  trayPage = 0;
  for (const MakeUpCategory& c : kCategories)
    this->*c.thumbPage = 0;
  for (const MakeUpToolLook& look : kToolLooks)
    this->*look.choice = 0;
  syncPageFlags();
}

void MakeUpScene::buildLayout() {
  auto place = [this](const MakeUpSpriteRow& row) {
    eng::Sprite* sprite = addSprite(row.name, row.picture, row.at, row.z);
    sprite->setOpacity(row.start.opacity);
    sprite->setVisible(row.start.visible);
    sprite->setRotation(row.start.rotation);
    if (row.start.black) sprite->setColor({0, 0, 0});
    this->*row.member = sprite;
  };
  for (const MakeUpSpriteRow& row : kFaceRows)
    place(row);

  for (const MakeUpFamily& family : kFamilies) {
    LookSprites& sprites = this->*family.member;
    for (int n = 1; n <= LookSprites::kCount; ++n) {
      int picture = n == family.borrowingLook ? family.borrowedPicture : n;
      std::string name = std::string(family.name) + "[" + std::to_string(n) + "]";
      if (family.thumbnails) {
        sprites[n] = addSprite(name, numbered(family.picturePrefix, picture),
                               {kParkedX, kThumbRowY[rowOf(n)]}, kThumbZ);
      } else {
        sprites[n] =
            addSprite(name, numbered(family.picturePrefix, picture), family.at, kFaceLayerZ);
        sprites[n]->setVisible(false);
      }
    }
  }

  for (const MakeUpSpriteRow& row : kTrayRows)
    place(row);
}

bool MakeUpScene::hits(const eng::Node* node) const {
  return node && node->box().contains(touchPoint);
}

// --- touch ----------------------------------------------------------------------------------

bool MakeUpScene::onTouchBegan(const eng::Touch& touch) {
  setTouchPoint(touch);
  foldSettingsIfOpen();
  // The arrows change the page flags first, so the new page is live on this very touch.
  if (hits(pageNextBtn)) nextTrayPage();
  if (hits(pagePrevBtn)) previousTrayPage();
  for (const MakeUpOpening& row : kOpenings) {
    if (row.liveFlag && this->*row.liveFlag != 1) continue;
    for (SpriteSlot area : row.hitAreas) {
      if (area && hits(this->*area)) {
        openCategory(row);
        break;
      }
    }
    if (const MakeUpToolLook* look = toolLook(row.id)) toolLooks(*look);
  }
  if (hits(sideDownArrow)) nextThumbPage();
  if (hits(sideUpArrow)) previousThumbPage();
  return true;
}

void MakeUpScene::onTouchMoved(const eng::Touch& touch) {
  setTouchPoint(touch);
}

void MakeUpScene::onTouchEnded(const eng::Touch& touch) {
  setTouchPoint(touch);
  debugLog("X==>%f,Y==%f", touchPoint.x, touchPoint.y);
  for (const MakeUpReleaseLook& row : kReleaseLooks)
    releaseLooks(row);
  putBackTool();
}

// --- tool tray pages ------------------------------------------------------------------------

void MakeUpScene::Remove_Phase_1() {
  runPhase(1);
}
void MakeUpScene::Remove_Phase_2() {
  runPhase(2);
}
void MakeUpScene::Remove_Phase_3() {
  runPhase(3);
}
void MakeUpScene::Return_Phase_1() {
  runPhase(4);
}
void MakeUpScene::Return_Phase_2() {
  runPhase(5);
}
void MakeUpScene::Return_Phase_3() {
  runPhase(6);
}

void MakeUpScene::runPhase(int phase) {
  for (const MakeUpTrayMove& move : kTrayMoves) {
    if (move.phase != phase) continue;
    eng::Sprite* node = this->*move.node;
    // A bounce still running would carry the item back to its old rest point after the page
    // has moved on, stranding it on the wrong page.
    node->stopActions();
    node->play(eng::moveTo(kTraySeconds, design(move.to)));
  }
}

void MakeUpScene::closeCategory() {
  loadedTool = 0;
  ITEM_STEP = 0;
  for (const MakeUpCategory& c : kCategories)
    this->*c.thumbPage = 0;
}

void MakeUpScene::syncPageFlags() {
  page1Open = trayPage == 1 ? 1 : 0;
  page2Open = trayPage == 2 ? 1 : 0;
  page3Open = trayPage == 3 ? 1 : 0;
}

void MakeUpScene::pulse(eng::Sprite* arrow) {
  float s = (scaleX + scaleY) / 2;
  arrow->play(
      eng::sequence(eng::scaleTo(kPulseSeconds, kPulseGrowth * s), eng::scaleTo(kPulseSeconds, s)));
}

void MakeUpScene::turnPage(const MakeUpPageTurn& turn) {
  (this->*turn.phase)();
  (this->*turn.removeFirst)();
  (this->*turn.removeSecond)();
  SideDeskOut();
  pagePrevBtn->setOpacity(turn.prevOpacity);
  pageNextBtn->setOpacity(turn.nextOpacity);
  syncPageFlags();
}

void MakeUpScene::nextTrayPage() {
  Tool_Sound();
  closeCategory();
  ++trayPage;
  pulse(pageNextBtn);
  if (trayPage > static_cast<int>(kForwardTurns.size())) {
    // Pressed on the last page: nothing moves and the panel stays where it is.
    trayPage = static_cast<int>(kForwardTurns.size());
    syncPageFlags();
    return;
  }
  turnPage(kForwardTurns[trayPage - 1]);
}

void MakeUpScene::previousTrayPage() {
  Tool_Sound();
  closeCategory();
  --trayPage;
  pulse(pagePrevBtn);
  debugLog("Next : %d", trayPage);
  if (trayPage < 0) {
    trayPage = 0;
    syncPageFlags();
    return;
  }
  turnPage(kBackTurns[trayPage]);
}

// --- side panel -----------------------------------------------------------------------------

void MakeUpScene::SideDeskIn() {
  playSound("Slide.mp3");
  sidePanel->play(eng::moveTo(kPanelSeconds, design(kPanelIn.panel)));
  sideUpArrow->play(eng::moveTo(kPanelSeconds, design(kPanelIn.up)));
  sideDownArrow->play(eng::moveTo(kPanelSeconds, design(kPanelIn.down)));
  setSideArrows(1);
}

void MakeUpScene::SideDeskOut() {
  playSound("Slide.mp3");
  sidePanel->play(eng::moveTo(kPanelSeconds, design(kPanelOut.panel)));
  sideUpArrow->play(eng::moveTo(kPanelSeconds, design(kPanelOut.up)));
  sideDownArrow->play(eng::moveTo(kPanelSeconds, design(kPanelOut.down)));
}

void MakeUpScene::setSideArrows(int page) {
  const SideArrowOpacity& o = kSideArrowOpacity[page - 1];
  sideUpArrow->setOpacity(o.up);
  sideDownArrow->setOpacity(o.down);
}

void MakeUpScene::Show_Hair1() {
  showThumbPage(kHair, 1);
}
void MakeUpScene::Show_Hair2() {
  showThumbPage(kHair, 2);
}
void MakeUpScene::Show_Hair3() {
  showThumbPage(kHair, 3);
}
void MakeUpScene::Show_Eyelance1() {
  showThumbPage(kEyeColour, 1);
}
void MakeUpScene::Show_Eyelance2() {
  showThumbPage(kEyeColour, 2);
}
void MakeUpScene::Show_Eyelance3() {
  showThumbPage(kEyeColour, 3);
}
void MakeUpScene::Show_EyeLine1() {
  showThumbPage(kEyeliner, 1);
}
void MakeUpScene::Show_EyeLine2() {
  showThumbPage(kEyeliner, 2);
}
void MakeUpScene::Show_EyeLine3() {
  showThumbPage(kEyeliner, 3);
}
void MakeUpScene::Show_EyeShadow1() {
  showThumbPage(kEyeShadow, 1);
}
void MakeUpScene::Show_EyeShadow2() {
  showThumbPage(kEyeShadow, 2);
}
void MakeUpScene::Show_EyeShadow3() {
  showThumbPage(kEyeShadow, 3);
}
void MakeUpScene::Show_EyeLash1() {
  showThumbPage(kEyelash, 1);
}
void MakeUpScene::Show_EyeLash2() {
  showThumbPage(kEyelash, 2);
}
void MakeUpScene::Show_EyeLash3() {
  showThumbPage(kEyelash, 3);
}
void MakeUpScene::Show_EyeBrow1() {
  showThumbPage(kEyebrow, 1);
}
void MakeUpScene::Show_EyeBrow2() {
  showThumbPage(kEyebrow, 2);
}
void MakeUpScene::Show_EyeBrow3() {
  showThumbPage(kEyebrow, 3);
}
void MakeUpScene::Show_Blush1() {
  showThumbPage(kBlusher, 1);
}
void MakeUpScene::Show_Blush2() {
  showThumbPage(kBlusher, 2);
}
void MakeUpScene::Show_Blush3() {
  showThumbPage(kBlusher, 3);
}
void MakeUpScene::Show_Lips1() {
  showThumbPage(kLipstick, 1);
}
void MakeUpScene::Show_Lips2() {
  showThumbPage(kLipstick, 2);
}
void MakeUpScene::Show_Lips3() {
  showThumbPage(kLipstick, 3);
}

void MakeUpScene::remove_Hair() {
  removeThumbs(kHair);
}
void MakeUpScene::remove_Eyelance() {
  removeThumbs(kEyeColour);
}
void MakeUpScene::remove_EyeLine() {
  removeThumbs(kEyeliner);
}
void MakeUpScene::remove_eyeshadow() {
  removeThumbs(kEyeShadow);
}
void MakeUpScene::remove_eyelesh() {
  removeThumbs(kEyelash);
}
void MakeUpScene::remove_Eyebrow() {
  removeThumbs(kEyebrow);
}
void MakeUpScene::remove_blush() {
  removeThumbs(kBlusher);
}
void MakeUpScene::remove_lips() {
  removeThumbs(kLipstick);
}

void MakeUpScene::showThumbPage(int id, int page) {
  const MakeUpCategory* c = category(id);
  if (!c) return;
  LookSprites& thumbs = this->*c->thumbs;
  for (int n = 1; n <= LookSprites::kCount; ++n) {
    eng::Vec2 to = pageOf(n) == page ? eng::Vec2{kPanelX, kThumbRowY[rowOf(n)]}
                                     : eng::Vec2{kParkedX, parkedY(*c, page, n)};
    thumbs[n]->play(eng::moveTo(kPanelSeconds, design(to)));
  }
}

void MakeUpScene::removeThumbs(int id) {
  const MakeUpCategory* c = category(id);
  if (!c) return;
  LookSprites& thumbs = this->*c->thumbs;
  for (int n = 1; n <= LookSprites::kCount; ++n)
    thumbs[n]->play(eng::moveTo(kPanelSeconds, design(kParkedX, c->removeY[rowOf(n)])));
}

void MakeUpScene::nextThumbPage() {
  Tool_Sound();
  const MakeUpCategory* c = category(ITEM_STEP);
  if (!c) return;
  int& page = this->*c->thumbPage;
  ++page;
  if (page == 2 || page == 3)
    (this->*c->show[page - 1])();
  else
    page = 3;  // pressed on the last page: nothing moves
  setSideArrows(page);
}

void MakeUpScene::previousThumbPage() {
  Tool_Sound();
  const MakeUpCategory* c = category(ITEM_STEP);
  if (!c) return;
  if (c->logsUpArrow) debugLog("ITEM_STEP = %d", ITEM_STEP);
  int& page = this->*c->thumbPage;
  --page;
  if (page == 1 || page == 2)
    (this->*c->show[page - 1])();
  else
    page = 1;  // pressed on the first page: nothing moves
  setSideArrows(page);
}

// --- bursts ---------------------------------------------------------------------------------

void MakeUpScene::Hair_Particle() {
  burst(kBursts[kHairBurst]);
}
void MakeUpScene::Eyes_Particle() {
  burst(kBursts[kEyesBurst]);
}
void MakeUpScene::EyeLiner_Particle() {
  burst(kBursts[kEyeLinerBurst]);
}
void MakeUpScene::EyeBrow_Particle() {
  burst(kBursts[kEyeBrowBurst]);
}
void MakeUpScene::Blush_Particle() {
  burst(kBursts[kBlushBurst]);
}
void MakeUpScene::Lips_Particle() {
  burst(kBursts[kLipsBurst]);
}

void MakeUpScene::burst(const MakeUpBurst& row) {
  for (const MakeUpBurstSystem& system : row.systems) {
    if (!system.name) continue;
    eng::ParticleSystem* made = addParticles(system.name, row.file, design(system.at), kBurstZ);
    made->setScale(row.scaleOfY * scaleY);
    this->*system.member = made;
  }
}

// --- choosing a look ------------------------------------------------------------------------

void MakeUpScene::bounce(eng::Sprite* node, eng::Vec2 raised, eng::Vec2 rest) {
  node->play(eng::sequence(eng::moveTo(kBounceSeconds, design(raised)),
                           eng::moveTo(kBounceSeconds, design(rest))));
}

void MakeUpScene::openCategory(const MakeUpOpening& row) {
  if (row.bounced) bounce(this->*row.bounced, row.raised, row.rest);
  Tool_Sound();
  ITEM_STEP = row.id;
  for (const MakeUpCategory& c : kCategories)
    this->*c.thumbPage = c.id == row.id ? 1 : 0;
  SideDeskIn();
  (this->*category(row.id)->show[0])();
  (this->*row.sendAway)();
}

void MakeUpScene::toolLooks(const MakeUpToolLook& row) {
  if (ITEM_STEP != row.id) return;
  activeTool = row.toolCode;
  LookSprites& thumbs = this->*category(row.id)->thumbs;
  eng::Sprite* tool = this->*row.tool;
  int& choice = this->*row.choice;
  for (int n = 1; n <= LookSprites::kCount; ++n) {
    if (!hits(thumbs[n])) continue;
    bounce(tool, row.raised, row.rest);
    loadedTool = row.toolCode;
    choice = n;
    Items_Sounds();
    *row.global = n;
    tool->setPicture(numbered(row.toolPrefix, n));
    if (row.shadowPrefix) eyebrowShadow->setPicture(numbered(row.shadowPrefix, n));
    (this->*row.burst)();
  }
  // Also on touches that chose nothing, so the stored look is re-applied.
  if (choice < 1 || choice > LookSprites::kCount) return;
  LookSprites& layers = this->*row.layers;
  for (int n = 1; n <= LookSprites::kCount; ++n)
    layers[n]->setVisible(n == choice);
}

void MakeUpScene::releaseLooks(const MakeUpReleaseLook& row) {
  const MakeUpCategory* c = category(row.id);
  int page = this->*c->thumbPage;
  if (page < 1 || page > 3) return;
  LookSprites& thumbs = this->*c->thumbs;
  eng::Sprite* layer = this->*row.layer;
  for (int n = 1; n <= LookSprites::kCount; ++n) {
    if (!hits(thumbs[n])) continue;
    if (row.hidden) (this->*row.hidden)->setVisible(false);
    layer->setVisible(true);
    layer->setPicture(numbered(row.picturePrefix, n));
    (this->*row.burst)();
    Items_Sounds();
    *row.global = n;
  }
}

void MakeUpScene::putBackTool() {
  for (const MakeUpToolLook& row : kToolLooks) {
    if (activeTool != row.toolCode || loadedTool != row.toolCode) continue;
    // At once; a bounce still running ends on the same point anyway.
    (this->*row.tool)->setPosition(design(row.rest));
    activeTool = 0;
  }
}

}  // namespace game
