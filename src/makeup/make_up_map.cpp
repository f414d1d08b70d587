// What the make-up scene's tables tell those that drive or prepare it: the files it shows first
// and its tray pages, tools and categories.
#include <string>
#include <utility>
#include <vector>

#include "make_up_scene.h"
#include "src/base/layout.h"
#include "src/makeup/make_up_tables.h"

namespace game {

using namespace makeup;

ScreenFiles MakeUpScene::firstFiles() {
  ScreenFiles files;
  collectFiles<MakeUpScene>(kLayout, files);
  addFrameFiles(kMakeUpFrame, files);
  // What a touch on a look puts on: the face's hair or eyes, or the tool in its new colour.
  // Listed here they are decoded during the fade, not in that touch's frame.
  for (int n = 1; n <= LookSprites::kCount; ++n) {
    for (const MakeUpReleaseLook& row : kReleaseLooks)
      files.addPicture(numberedPicture(row.picturePrefix, n));
    for (const MakeUpToolLook& row : kToolLooks) {
      files.addPicture(numberedPicture(row.toolPrefix, n));
      if (row.shadowPrefix) files.addPicture(numberedPicture(row.shadowPrefix, n));
    }
  }
  return files;
}

ActivityMap MakeUpScene::activityMap() {
  auto name = [](SpriteSlot node) {
    return std::string(findRow<MakeUpScene>(kLayout, node)->name);
  };
  // The tray page an item lies on, and its place there.
  auto onTray = [](SpriteSlot node) -> std::pair<int, const MakeUpTrayItem*> {
    int page = -1;
    const MakeUpTrayItem* item = findItem<MakeUpScene, MakeUpTrayPage>(kTrayPages, node, page);
    return {page, item};
  };
  ActivityMap map;
  map.nextPage = name(&MakeUpScene::pageNextBtn);
  map.previousPage = name(&MakeUpScene::pagePrevBtn);
  map.firstPage = 0;
  for (int page = 0; page <= lastTrayPage(); ++page) {
    map.pages.push_back(
        {.page = page, .items = itemNames<MakeUpScene>(kLayout, kTrayPages[page].items)});
  }
  for (const MakeUpToolLook& row : kToolLooks) {
    map.tools.push_back({.node = name(row.tool),
                         .page = onTray(row.tool).first,
                         .use = ToolMap::Use::Tap,
                         .rest = row.rest,
                         .work = row.raised});
  }
  std::vector<eng::Vec2> thumbnails;
  for (float y : kThumbRowY)
    thumbnails.push_back({kPanelX, y});
  for (const MakeUpOpening& row : kOpenings) {
    const auto [page, item] = onTray(row.hitAreas[0]);
    const MakeUpToolLook* tool = toolLook(row.id);
    map.categories.push_back({.opener = name(row.hitAreas[0]),
                              .page = page,
                              .openerAt = item->panel,
                              .looks = LookSprites::kCount,
                              .thumbnails = thumbnails,
                              .nextThumbnails = name(&MakeUpScene::sideDownArrow),
                              .previousThumbnails = name(&MakeUpScene::sideUpArrow),
                              .tool = tool ? name(tool->tool) : std::string()});
  }
  return map;
}

}  // namespace game
