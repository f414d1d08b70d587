// What the spa's tables tell those that drive it: its tray pages, and for each tool where it
// rests on its page and where dragging it does its work.
#include <string>

#include "spa_scene.h"
#include "spa_tables.h"
#include "src/base/layout.h"

namespace game {

using namespace spa;

ActivityMap SpaScene::activityMap() {
  auto name = [](SpriteSlot node) { return std::string(findRow<SpaScene>(kLayout, node)->name); };
  auto rest = [](SpriteSlot node) {
    int page = 0;
    const SpaTrayItem* item = findItem<SpaScene, SpaTrayPage>(kTrayPages, node, page);
    return item ? item->panel : eng::Vec2{};
  };
  auto dragged = [&](SpriteSlot node, int page, eng::Vec2 work) {
    return ToolMap{.node = name(node), .page = page, .rest = rest(node), .work = work};
  };

  ActivityMap map;
  map.nextPage = name(&SpaScene::pageNextBtn);
  map.previousPage = name(&SpaScene::pagePrevBtn);
  map.firstPage = 1;
  for (int i = 0; i < static_cast<int>(kTrayPages.size()); ++i)
    map.pages.push_back(
        {.page = i + 1, .items = itemNames<SpaScene>(kLayout, kTrayPages[i].items)});
  // The washing tools all work over their page's face layer.
  for (const WashPage& p : kWashPages) {
    const eng::Vec2 layer = findRow<SpaScene>(kLayout, p.layer)->at;
    map.tools.push_back(dragged(p.rub.area, p.page, layer));
    map.tools.push_back(dragged(p.shower.shower, p.page, layer));
    map.tools.push_back(dragged(p.towel.towel, p.page, layer));
  }
  for (const SpotTool& tool : kSpotTools)
    map.tools.push_back(
        dragged(tool.area, tool.page, placeOf<SpaScene>(kLayout, tool.aim) - tool.probe));
  return map;
}

}  // namespace game
