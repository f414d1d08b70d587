// The make-up scene: building it from its tables, the tray and side-panel pages, the bursts and
// the choosing of looks.
#include "make_up_scene.h"

#include "engine/core/action.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "src/base/layout.h"
#include "src/base/sound.h"
#include "src/makeup/make_up_tables.h"

namespace game {

using namespace makeup;

namespace {

// Looks count from 1 and fill the panel three to a page, so look 5 gives row (5 - 1) % 3 = 1, the
// middle one, and page 4 / 3 + 1 = 2.
int thumbRow(int look) {
  return (look - 1) % 3;
}
int pageOf(int look) {
  return (look - 1) / 3 + 1;
}

// The height is settled in steps and a later match wins: the look's own row, then the shared
// exception, then the category's own parking entries.
float parkedY(const MakeUpCategory& c, int page, int look) {
  float y = kThumbRowY[thumbRow(look)];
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
  buildLayout<MakeUpScene>(*this, kLayout);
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
  // Has to follow the reset of trayPage, because the flags are worked out from it.
  syncPageFlags();
}

// A null node counts as a miss. The test reads touchPoint, so the touch handlers store the touch
// before anything else.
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
  // A row without a live flag answers on every tray page; the others are skipped whole, tool looks
  // included, unless their flag is 1.
  for (const MakeUpOpening& row : kOpenings) {
    if (row.liveFlag && this->*row.liveFlag != 1) continue;
    for (SpriteSlot area : row.hitAreas) {
      if (area && hits(this->*area)) {
        openCategory(row);
        // Leaves only the area loop, so overlapping hit areas open the category once and the tool
        // looks below still run.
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
  // Looks without a tool are chosen where the touch ends, so a drag that finishes on a thumbnail
  // counts. Rows whose category is closed drop out by their thumbnail page of 0.
  for (const MakeUpReleaseLook& row : kReleaseLooks)
    releaseLooks(row);
  putBackTool();
}

// --- tool tray pages ------------------------------------------------------------------------

void MakeUpScene::closeCategory() {
  // Clears state only. The sprites are moved by turnTray, which the arrow handlers skip at either
  // end of the tray.
  loadedTool = 0;
  ITEM_STEP = 0;
  for (const MakeUpCategory& c : kCategories)
    this->*c.thumbPage = 0;
}

// Needed after each change of trayPage, since the flags decide which openings take a touch. Page 0
// has no flag.
void MakeUpScene::syncPageFlags() {
  page1Open = trayPage == 1 ? 1 : 0;
  page2Open = trayPage == 2 ? 1 : 0;
  page3Open = trayPage == 3 ? 1 : 0;
}

void MakeUpScene::pulse(eng::Sprite* arrow) {
  // The arrow ends at the mean of both scales: with 1.0 and 1.2 it settles at 1.1.
  float s = (scaleX + scaleY) / 2;
  arrow->play(
      eng::sequence(eng::scaleTo(kPulseSeconds, kPulseGrowth * s), eng::scaleTo(kPulseSeconds, s)));
}

void MakeUpScene::turnTray(int from, int to) {
  const MakeUpTrayPage& leaving = kTrayPages[from];
  // The game:: prefix is required, as this member hides the template of the same name.
  game::turnTray<MakeUpScene>(*this, leaving.items, kTrayPages[to].items, to > from,
                              {.seconds = kTraySeconds, .stopsFirst = true});
  // closeCategory has already zeroed ITEM_STEP, so the open category is no longer known here and
  // those of the page left are all sent away.
  for (int id : leaving.categories)
    removeThumbs(*category(id));
  SideDeskOut();
  pagePrevBtn->setOpacity(to == 0 ? kArrowAtEnd : kArrowLive);
  pageNextBtn->setOpacity(to == lastTrayPage() ? kArrowAtEnd : kArrowLive);
  syncPageFlags();
}

void MakeUpScene::nextTrayPage() {
  Tool_Sound();
  closeCategory();
  ++trayPage;
  pulse(pageNextBtn);
  // The step is taken before the test: from the last page, 3, trayPage becomes 4 and is set back
  // to 3.
  if (trayPage > lastTrayPage()) {
    // Pressed on the last page: nothing moves and the panel stays where it is.
    trayPage = lastTrayPage();
    syncPageFlags();
    return;
  }
  turnTray(trayPage - 1, trayPage);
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
  turnTray(trayPage + 1, trayPage);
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

// Takes pages 1 to 3 only, as page - 1 indexes the table; the callers clamp before calling.
void MakeUpScene::setSideArrows(int page) {
  const SideArrowOpacity& o = kSideArrowOpacity[page - 1];
  sideUpArrow->setOpacity(o.up);
  sideDownArrow->setOpacity(o.down);
}

// Moves all nine each time. For page 2, looks 4, 5 and 6 go to the three rows and the other six to
// their parking places. The caller keeps the page number.
void MakeUpScene::showThumbPage(const MakeUpCategory& c, int page) {
  LookSprites& thumbs = this->*c.thumbs;
  for (int n = 1; n <= LookSprites::kCount; ++n) {
    eng::Vec2 to = pageOf(n) == page ? eng::Vec2{kPanelX, kThumbRowY[thumbRow(n)]}
                                     : eng::Vec2{kParkedX, parkedY(c, page, n)};
    thumbs[n]->play(eng::moveTo(kPanelSeconds, design(to)));
  }
}

// Heights go by row, so looks 2, 5 and 8 share removeY[1].
void MakeUpScene::removeThumbs(const MakeUpCategory& c) {
  LookSprites& thumbs = this->*c.thumbs;
  for (int n = 1; n <= LookSprites::kCount; ++n)
    thumbs[n]->play(eng::moveTo(kPanelSeconds, design(kParkedX, c.removeY[thumbRow(n)])));
}

void MakeUpScene::nextThumbPage() {
  Tool_Sound();
  // Null when ITEM_STEP names no category; then the tap sound is all that happens.
  const MakeUpCategory* c = category(ITEM_STEP);
  if (!c) return;
  int& page = this->*c->thumbPage;
  ++page;
  if (page == 2 || page == 3)
    showThumbPage(*c, page);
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
    showThumbPage(*c, page);
  else
    page = 1;  // pressed on the first page: nothing moves
  setSideArrows(page);
}

// --- choosing a look ------------------------------------------------------------------------

void MakeUpScene::bounce(eng::Sprite* node, eng::Vec2 raised, eng::Vec2 rest) {
  node->play(eng::sequence(eng::moveTo(kBounceSeconds, design(raised)),
                           eng::moveTo(kBounceSeconds, design(rest))));
}

void MakeUpScene::openCategory(const MakeUpOpening& row) {
  if (row.bounced) bounce(this->*row.bounced, row.raised, row.rest);
  Tool_Sound();
  // Set before toolLooks runs for this row in the same touch, which compares it with the row's id.
  ITEM_STEP = row.id;
  // One category at most has a page other than 0, and releaseLooks relies on that to tell which is
  // open. Reopening a category returns it to page 1.
  for (const MakeUpCategory& c : kCategories)
    this->*c.thumbPage = c.id == row.id ? 1 : 0;
  SideDeskIn();
  showThumbPage(*category(row.id), 1);
  removeThumbs(*category(row.sendsAway));
}

void MakeUpScene::toolLooks(const MakeUpToolLook& row) {
  if (ITEM_STEP != row.id) return;
  // Set by any touch while the category is open, whereas loadedTool changes only when a thumbnail
  // is hit. putBackTool needs both to agree.
  activeTool = row.toolCode;
  LookSprites& thumbs = this->*category(row.id)->thumbs;
  eng::Sprite* tool = this->*row.tool;
  int& choice = this->*row.choice;
  // There is no break, so if boxes overlap the highest number hit is the one kept.
  for (int n = 1; n <= LookSprites::kCount; ++n) {
    if (!hits(thumbs[n])) continue;
    bounce(tool, row.raised, row.rest);
    loadedTool = row.toolCode;
    choice = n;
    Items_Sounds();
    *row.global = n;
    tool->setPicture(numberedPicture(row.toolPrefix, n));
    if (row.shadowPrefix) eyebrowShadow->setPicture(numberedPicture(row.shadowPrefix, n));
    buildLayout<MakeUpScene>(*this, row.burst);
  }
  // Also on touches that chose nothing, so the stored look is re-applied.
  if (choice < 1 || choice > LookSprites::kCount) return;
  // Exactly one layer stays visible: with choice 4, layer 4 shows and the other eight are hidden.
  LookSprites& layers = this->*row.layers;
  for (int n = 1; n <= LookSprites::kCount; ++n)
    layers[n]->setVisible(n == choice);
}

void MakeUpScene::releaseLooks(const MakeUpReleaseLook& row) {
  const MakeUpCategory* c = category(row.id);
  int page = this->*c->thumbPage;
  // Page 0 means the category is closed, so its thumbnails are not tested.
  if (page < 1 || page > 3) return;
  LookSprites& thumbs = this->*c->thumbs;
  eng::Sprite* layer = this->*row.layer;
  for (int n = 1; n <= LookSprites::kCount; ++n) {
    if (!hits(thumbs[n])) continue;
    if (row.hidden) (this->*row.hidden)->setVisible(false);
    layer->setVisible(true);
    layer->setPicture(numberedPicture(row.picturePrefix, n));
    buildLayout<MakeUpScene>(*this, row.burst);
    Items_Sounds();
    *row.global = n;
  }
}

void MakeUpScene::putBackTool() {
  for (const MakeUpToolLook& row : kToolLooks) {
    // With activeTool 2 and loadedTool 1 no row matches and no tool moves. loadedTool is kept
    // afterwards, so the next touch in the same category arms the tool again.
    if (activeTool != row.toolCode || loadedTool != row.toolCode) continue;
    // At once; a bounce still running ends on the same point anyway.
    (this->*row.tool)->setPosition(design(row.rest));
    activeTool = 0;
  }
}

}  // namespace game
