// The spa's tool tray: two arrows page through seven pages; a page change slides the tools of the
// page left off the screen and those of the page reached onto the panel, and puts the washing
// page's face layer in place. The twelve named page changes share one body over the tables.
#include <array>

#include "engine/core/action.h"
#include "engine/core/sprite.h"
#include "spa_scene.h"
#include "src/base/sound.h"

namespace game {

namespace {

using S = SpaScene;

struct TrayTool {
  eng::Sprite* S::*node;
  eng::Vec2 panel;
  eng::Vec2 parkedLeft;   // leaving forwards
  eng::Vec2 parkedRight;  // leaving backwards
};

struct TrayPage {
  std::array<TrayTool, 5> tools;  // unused places have no node
  eng::Sprite* S::*faceLayer;     // none on pages 5 to 7
  eng::Vec2 layerParkedLeft;
  eng::Vec2 layerParkedRight;
};

// Page 1 never leaves to the right and page 7 never to the left; those places stay unset.
constexpr eng::Vec2 kNever{};
constexpr eng::Vec2 kLayerOnFace{384.998f, 557.925f};
constexpr float kSlideSeconds = 0.5f;

// clang-format off
const TrayPage kPages[] = {
  {{{{&S::shopTray,       {130, 100}, {-500, 100}, kNever},
     {&S::soapDown,       {130, 105}, {-500, 95},  kNever},
     {&S::shower1,        {384, 80},  {-500, 80},  kNever},
     {&S::towel1,         {638, 80},  {-500, 80},  kNever}}},
   &S::soapMask, {-500, 557.925f}, kNever},
  {{{{&S::lotion1,        {130, 90},  {-500, 90},  {1524, 90}},
     {&S::lotionApplier1, {200, 120}, {-500, 120}, {1524, 120}},
     {&S::shower2,        {384, 80},  {-500, 80},  {1524, 80}},
     {&S::towel2,         {638, 80},  {-500, 80},  {1524, 80}}}},
   &S::lotionMask1, {-500, 557.925f}, {1385, 557.925f}},
  {{{{&S::lotion2,        {130, 90},  {-500, 90},  {1524, 90}},
     {&S::lotionApplier2, {200, 120}, {-500, 120}, {1524, 120}},
     {&S::shower3,        {384, 80},  {-500, 80},  {1524, 80}},
     {&S::towel3,         {638, 80},  {-500, 80},  {1524, 80}}}},
   &S::lotionMask2, {-500, 557.925f}, {1385, 557.925f}},
  {{{{&S::lotion3,        {130, 90},  {-500, 90},  {1536, 90}},
     {&S::lotionApplier3, {200, 120}, {-500, 120}, {1536, 120}},
     {&S::shower4,        {384, 80},  {-500, 80},  {1536, 80}},
     {&S::towel4,         {638, 80},  {-500, 80},  {1536, 80}}}},
   &S::lotionMask3, {-500, 557.925f}, {-500, 557.925f}},
  {{{{&S::twizzer,             {220, 80},  {-500, 80},  {1536, 80}},
     {&S::pimpleRemoverOnDesk, {570, 100}, {-500, 100}, {1536, 100}}}},
   nullptr, kNever, kNever},
  {{{{&S::cukeTray,       {230, 100}, {-500, 100}, {1524, 100}},
     {&S::cuke1,          {180, 100}, {-500, 100}, {1524, 100}},
     {&S::cuke2,          {280, 100}, {-500, 100}, {1524, 100}},
     {&S::steamer,        {565, 125}, {-500, 125}, {1524, 125}}}},
   nullptr, kNever, kNever},
  {{{{&S::darkspotTray,   {200, 90},  kNever, {1524, 90}},
     {&S::darkspotDesk1,  {150, 105}, kNever, {1524, 105}},
     {&S::darkspotDesk2,  {250, 105}, kNever, {1524, 105}},
     {&S::powderDesk,     {560, 120}, kNever, {1524, 120}},
     {&S::powderBrush,    {600, 90},  kNever, {1524, 90}}}},
   nullptr, kNever, kNever},
};
// clang-format on

// Items that, once used, must never show on the panel again.
struct UsedPair {
  int S::*done;
  eng::Sprite* S::*first;
  eng::Sprite* S::*second;
};
constexpr UsedPair kCucumbers{&S::cucumbersDone, &S::cuke1, &S::cuke2};
constexpr UsedPair kCreams{&S::darkSpotsDone, &S::darkspotDesk1, &S::darkspotDesk2};

struct PageTurn {
  void (S::*method)();
  int left;
  int arrived;
  const UsedPair* used;
};

// The next arrow's turns for pageCounter 1..6, then the previous arrow's for 0..5.
constexpr int kBackTurns = 6;
constexpr PageTurn kTurns[] = {
    {&S::Remove_Phase_1, 1, 2, nullptr},     {&S::Remove_Phase_2, 2, 3, nullptr},
    {&S::Remove_Phase_3, 3, 4, nullptr},     {&S::Remove_Phase_3_1, 4, 5, nullptr},
    {&S::Remove_Phase_4, 5, 6, &kCucumbers}, {&S::Remove_Phase_5, 6, 7, &kCreams},
    {&S::Return_Phase_1, 2, 1, nullptr},     {&S::Return_Phase_2, 3, 2, nullptr},
    {&S::Return_Phase_3, 4, 3, nullptr},     {&S::Return_Phase_3_1, 5, 4, nullptr},
    {&S::Return_Phase_4, 6, 5, &kCucumbers}, {&S::Return_Phase_5, 7, 6, &kCreams},
};

constexpr int kLastCounter = 6;
constexpr int kUsable = 255;
constexpr int kAtEnd = 100;
constexpr float kSquashStep = 0.1f;
constexpr float kSquashed = 0.7f;

}  // namespace

void SpaScene::squash(eng::Node* arrow) {
  arrow->play(eng::sequence(eng::scaleTo(kSquashStep, kSquashed * scaleX, scaleY),
                            eng::scaleTo(kSquashStep, scaleX, kSquashed * scaleY),
                            eng::scaleTo(kSquashStep, kSquashed * scaleX, scaleY),
                            eng::scaleTo(kSquashStep, scaleX, kSquashed * scaleY),
                            eng::scaleTo(kSquashStep, scaleX, kSquashed * scaleY),
                            eng::scaleTo(kSquashStep, scaleX, scaleY)));
}

void SpaScene::pressNextArrow() {
  ++pageCounter;
  squash(pageNextBtn);
  debugLog("Next : %d", pageCounter);
  if (pageCounter < 1 || pageCounter > kLastCounter) {
    pageCounter = kLastCounter;
    return;
  }
  trayPage = pageCounter + 1;
  const PageTurn& turn = kTurns[pageCounter - 1];
  (this->*turn.method)();
  pagePrevBtn->setOpacity(kUsable);
  pageNextBtn->setOpacity(pageCounter == kLastCounter ? kAtEnd : kUsable);
  TapSound2();
}

void SpaScene::pressPrevArrow() {
  --pageCounter;
  squash(pagePrevBtn);
  debugLog("Next : %d", pageCounter);
  if (pageCounter < 0 || pageCounter > kLastCounter - 1) {
    pageCounter = 0;
    return;
  }
  trayPage = pageCounter + 1;
  const PageTurn& turn = kTurns[kBackTurns + pageCounter];
  (this->*turn.method)();
  if (pageCounter == 0) pagePrevBtn->setOpacity(kAtEnd);
  pageNextBtn->setOpacity(kUsable);
  TapSound2();
}

void SpaScene::turnPage(void (SpaScene::*method)()) {
  const PageTurn* turn = nullptr;
  for (const PageTurn& row : kTurns) {
    if (row.method == method) turn = &row;
  }
  if (!turn) return;

  if (turn->used && this->*turn->used->done == 1) {
    (this->*turn->used->first)->setScale(0);
    (this->*turn->used->second)->setScale(0);
  }
  const bool forwards = turn->arrived > turn->left;
  const TrayPage& left = kPages[turn->left - 1];
  const TrayPage& arrived = kPages[turn->arrived - 1];

  auto leave = [&] {
    if (left.faceLayer) {
      eng::Sprite* layer = this->*left.faceLayer;
      layer->setPosition(design(forwards ? left.layerParkedLeft : left.layerParkedRight));
      layer->setOpacity(0);
    }
    for (const TrayTool& tool : left.tools) {
      if (!tool.node) continue;
      const eng::Vec2 parked = forwards ? tool.parkedLeft : tool.parkedRight;
      (this->*tool.node)->play(eng::moveTo(kSlideSeconds, design(parked)));
    }
  };
  auto arrive = [&] {
    if (arrived.faceLayer) {
      eng::Sprite* layer = this->*arrived.faceLayer;
      layer->setPosition(design(kLayerOnFace));
      layer->setOpacity(0);
    }
    for (const TrayTool& tool : arrived.tools) {
      if (tool.node) (this->*tool.node)->play(eng::moveTo(kSlideSeconds, design(tool.panel)));
    }
  };
  // Going back, the page reached is set out first; the result is the same either way.
  if (forwards) {
    leave();
    arrive();
  } else {
    arrive();
    leave();
  }
}

void SpaScene::Remove_Phase_1() {
  turnPage(&SpaScene::Remove_Phase_1);
}
void SpaScene::Remove_Phase_2() {
  turnPage(&SpaScene::Remove_Phase_2);
}
void SpaScene::Remove_Phase_3() {
  turnPage(&SpaScene::Remove_Phase_3);
}
void SpaScene::Remove_Phase_3_1() {
  turnPage(&SpaScene::Remove_Phase_3_1);
}
void SpaScene::Remove_Phase_4() {
  turnPage(&SpaScene::Remove_Phase_4);
}
void SpaScene::Remove_Phase_5() {
  turnPage(&SpaScene::Remove_Phase_5);
}
void SpaScene::Return_Phase_1() {
  turnPage(&SpaScene::Return_Phase_1);
}
void SpaScene::Return_Phase_2() {
  turnPage(&SpaScene::Return_Phase_2);
}
void SpaScene::Return_Phase_3() {
  turnPage(&SpaScene::Return_Phase_3);
}
void SpaScene::Return_Phase_3_1() {
  turnPage(&SpaScene::Return_Phase_3_1);
}
void SpaScene::Return_Phase_4() {
  turnPage(&SpaScene::Return_Phase_4);
}
void SpaScene::Return_Phase_5() {
  turnPage(&SpaScene::Return_Phase_5);
}

}  // namespace game
