// The files each screen says it shows first: everything its build and first seconds put on show
// is in the list, and every listed file is one the game ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/tree_walk.h"
#include "src/app/hello_world.h"
#include "src/app/level_screen.h"
#include "src/base/activity_map.h"
#include "src/base/globals.h"
#include "src/base/screen_files.h"
#include "src/dressup/dress_up_scene.h"
#include "src/makeup/make_up_scene.h"
#include "src/spa/spa_scene.h"
#include "tests/support/harness.h"

namespace {

struct ScreenCase {
  const char* name;
  std::unique_ptr<eng::Scene> (*create)();
  game::ScreenFiles (*files)();
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.name;
}

bool listed(const std::vector<std::string>& list, const std::string& file) {
  return std::find(list.begin(), list.end(), file) != list.end();
}

// Every picture and particle file the subtree shows, with the node showing it.
void collectShown(const eng::Node& root, std::vector<std::pair<std::string, std::string>>& pictures,
                  std::vector<std::pair<std::string, std::string>>& particles) {
  eng::forEachNode(root, [&](const eng::Node& node) {
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(&node))
      pictures.emplace_back(sprite->picture(), node.name());
    if (auto* button = dynamic_cast<const eng::MenuButton*>(&node)) {
      pictures.emplace_back(button->normalPicture(), node.name());
      pictures.emplace_back(button->pressedPicture(), node.name());
    }
    if (auto* system = dynamic_cast<const eng::ParticleSystem*>(&node))
      particles.emplace_back(system->file(), node.name());
  });
}

// Every picture the subtree shows is in `files`; `when` says at which step of the play.
void expectOnlyListedPictures(const eng::Node& root, const game::ScreenFiles& files,
                              const std::string& when) {
  std::vector<std::pair<std::string, std::string>> pictures, particles;
  collectShown(root, pictures, particles);
  for (const auto& [file, node] : pictures)
    EXPECT_TRUE(listed(files.pictures, file)) << when << ": " << node << " shows " << file;
}

class ScreenFiles : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenFiles, ListEverythingTheFirstSecondsShow) {
  testkit::Harness h;
  // A carried look, so that the wardrobe shows pictures its layout does not name.
  BRIDGE_HAIR = 3;
  BRIDGE_LIPS = 7;
  BRIDGE_EYEBROW = 12;  // outside the family: not shown, not listed
  h.enter(GetParam().create());
  h.wait(3);
  const game::ScreenFiles files = GetParam().files();

  std::vector<std::pair<std::string, std::string>> pictures, particles;
  collectShown(*h.layer(), pictures, particles);
  ASSERT_FALSE(pictures.empty());
  for (const auto& [file, node] : pictures)
    EXPECT_TRUE(listed(files.pictures, file)) << node << " shows " << file;
  for (const auto& [file, node] : particles)
    EXPECT_TRUE(listed(files.particles, file)) << node << " plays " << file;

  const std::filesystem::path shipped = testkit::placeholderFolder();
  for (const auto* list : {&files.pictures, &files.particles}) {
    for (const std::string& file : *list) {
      EXPECT_TRUE(std::filesystem::exists(shipped / file)) << file;
      EXPECT_EQ(std::count(list->begin(), list->end(), file), 1) << file << " listed twice";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFiles,
    ::testing::Values(
        ScreenCase{"HelloWorld", &game::HelloWorld::createScene, &game::HelloWorld::firstFiles},
        ScreenCase{"Level_Screen", &game::Level_Screen::createScene,
                   &game::Level_Screen::firstFiles},
        ScreenCase{"MakeUpScene", &game::MakeUpScene::createScene, &game::MakeUpScene::firstFiles},
        ScreenCase{"DressUpScene", &game::DressUpScene::createScene,
                   &game::DressUpScene::firstFiles}),
    [](const auto& info) { return std::string(info.param.name); });

// The make-up table's looks are put on by a touch, the first of which would otherwise read and
// decode its picture in that frame: every look of every category shows only listed pictures.
TEST(MakeUpFiles, ListEveryPictureALookPutsOn) {
  const game::ScreenFiles files = game::MakeUpScene::firstFiles();
  const game::ActivityMap map = game::MakeUpScene::activityMap();
  ASSERT_EQ(map.categories.size(), 8u);
  for (const game::CategoryMap& category : map.categories) {
    SCOPED_TRACE(category.opener);
    testkit::Harness h;
    game::resetGlobals();
    h.enter(game::MakeUpScene::createScene());
    for (int page = map.firstPage; page < category.page; ++page) {
      h.tapNode(map.nextPage);
      h.wait(0.6f);
    }
    h.tap(category.openerAt.x, category.openerAt.y);
    h.wait(0.3f);
    for (int look = 0; look < category.looks; ++look) {
      const std::size_t row = static_cast<std::size_t>(look) % category.thumbnails.size();
      if (look > 0 && row == 0) {
        h.tapNode(category.nextThumbnails);
        h.wait(0.3f);
      }
      h.tap(category.thumbnails[row].x, category.thumbnails[row].y);
      h.wait(0.3f);
      expectOnlyListedPictures(*h.layer(), files, "look " + std::to_string(look + 1));
    }
  }
}

// A tap on a wardrobe category steps to its next item, which would otherwise be read and
// decoded in that tap's frame: every item of every category shows only listed pictures.
TEST(DressUpFiles, ListEveryItemATapPutsOn) {
  const game::ScreenFiles files = game::DressUpScene::firstFiles();
  testkit::Harness h;
  game::resetGlobals();
  h.enter(game::DressUpScene::createScene());
  for (const game::CategoryMap& category : game::DressUpScene::activityMap().categories) {
    SCOPED_TRACE(category.opener);
    for (int item = 0; item < category.looks; ++item) {
      h.tap(category.openerAt.x, category.openerAt.y);
      h.wait(0.3f);
      expectOnlyListedPictures(*h.layer(), files, "item " + std::to_string(item + 1));
    }
  }
}

}  // namespace
