// The spa scene's factories, its build step and the small helpers every tool shares.
#include "spa_scene.h"

#include "engine/core/sprite.h"
#include "spa_tables.h"
#include "src/base/layout.h"

namespace game {

std::unique_ptr<eng::Scene> SpaScene::createScene() {
  return Screen::createScene<SpaScene>();
}

ScreenFiles SpaScene::firstFiles() {
  ScreenFiles files;
  collectFiles<SpaScene>(spa::kLayout, files);
  for (const char* picture : spa::kKeptPictures)
    files.addPicture(picture);
  addFrameFiles(kSpaFrame, files);
  return files;
}

std::unique_ptr<eng::Scene> SpaScene::freshScene() const {
  return createScene();
}

SpaScene::~SpaScene() {
  // Whatever way the scene went (Back, home, refresh, next), no finger is left to end a held
  // shower, so its loop would play on in the next screen.
  heldTool = 0;
  silenceShowersNotHeld();
}

bool SpaScene::build() {
  if (!eng::Layer::fitToView()) return false;
  setName("SpaScene");
  registerKeyListener();

  trayPage = 1;
  heldTool = 0;
  pimpleIndex = 0;
  for (int& flag : pimpleRemoved)
    flag = 0;
  for (int& flag : shadowCleared)
    flag = 0;
  showerSoundOn1 = showerSoundOn2 = showerSoundOn3 = showerSoundOn4 = 0;
  steamerReady = 1;

  readVisibleSize();
  keepPictures({spa::kKeptPictures.begin(), spa::kKeptPictures.end()});
  buildLayout<SpaScene>(*this, spa::kLayout);
  buildFrame();
  registerTouchListener();
  return true;
}

bool SpaScene::touched(const eng::Node* node) const {
  return node && node->box().contains(touchPoint);
}

bool SpaScene::meets(const eng::Node* a, const eng::Node* b) {
  return a && b && a->box().intersects(b->box());
}

void SpaScene::openEyes() {
  eyes041->setVisible(true);
  closeEyes->setVisible(false);
}

void SpaScene::shutEyes() {
  eyes041->setVisible(false);
  closeEyes->setVisible(true);
}

}  // namespace game
