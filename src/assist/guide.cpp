// The guide to the activity screens, for the monkey and for assisted play: the spa's seven tray
// pages and twenty tools with the errands that lead to its four timed shows and the places a held
// tool works on, and the make-up table's tray, tools and categories from its activity map.
#include "guide.h"

#include <algorithm>

#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "engine/core/tree_walk.h"
#include "src/base/activity_map.h"
#include "src/makeup/make_up_scene.h"
#include "src/makeup/make_up_tables.h"
#include "src/spa/spa_scene.h"
#include "src/spa/spa_tables.h"

namespace game::assist {

namespace {

using game::MakeUpScene;
using game::SpaScene;

// A node whose box lies at least partly inside the visible area.
bool onScreen(const eng::Node* node, const eng::Layer& layer) {
  if (!node || !node->isVisible()) return false;
  const eng::Rect box = node->boxIn(&layer);
  const eng::Size visible = eng::Stage::instance().visibleSize();
  return box.maxX() > 0 && box.minX() < visible.width && box.maxY() > 0 &&
         box.minY() < visible.height;
}

// --- the spa ---------------------------------------------------------------------------------

using SpaSlot = eng::Sprite* SpaScene::*;

// A tool of the spa as its tables give it: the washing tools of pages 1 to 4, then the spot
// tools and eye items of pages 5 to 7.
struct SpaTool {
  int code = 0;  // heldTool while it is in the hand
  int page = 0;
  SpaSlot handle = nullptr;
  eng::Vec2 probe{};  // from the finger to what must meet the target, design units
  game::spa::ToolKind kind = game::spa::ToolKind::None;
  int row = 0;  // the eye item, for an eye item
};

const game::ActivityMap& spaMap() {
  static const game::ActivityMap map = SpaScene::activityMap();
  return map;
}

const std::vector<SpaTool>& spaTools() {
  static const std::vector<SpaTool> tools = [] {
    std::vector<SpaTool> out;
    for (const game::spa::WashPage& p : game::spa::kWashPages) {
      out.push_back({p.rub.code, p.page, p.rub.area, {}, game::spa::ToolKind::Rub});
      out.push_back({p.shower.code, p.page, p.shower.shower, {}, game::spa::ToolKind::Shower});
      out.push_back({p.towel.code, p.page, p.towel.towel, {}, game::spa::ToolKind::Towel});
    }
    for (const game::spa::SpotTool& t : game::spa::kSpotTools)
      out.push_back({t.code, t.page, t.area, t.probe, t.kind, t.row});
    return out;
  }();
  return tools;
}

// The first tool of a kind (and eye item), as an index into spaTools().
int spaToolOf(game::spa::ToolKind kind, int row = 0) {
  const std::vector<SpaTool>& tools = spaTools();
  for (std::size_t i = 0; i < tools.size(); ++i)
    if (tools[i].kind == kind && (kind != game::spa::ToolKind::EyeItem || tools[i].row == row))
      return static_cast<int>(i);
  return -1;
}

Tool spaTool(const SpaScene& spa, int i) {
  const SpaTool& row = spaTools()[static_cast<std::size_t>(i)];
  const eng::Node* handle = spa.*row.handle;
  return {handle->name().c_str(),
          handle,
          row.page,
          {row.probe.x * spa.scaleX, row.probe.y * spa.scaleY}};
}

Step spaDrag(const SpaScene& spa, int tool, std::vector<const eng::Node*> targets, int strokes) {
  const Tool t = spaTool(spa, tool);
  Step s;
  s.handle = t.handle;
  s.page = t.page;
  s.drag = true;
  s.workingPoint = t.workingPoint;
  s.targets = std::move(targets);
  s.strokes = std::max(1, strokes);
  return s;
}

// The tool a held-tool code stands for, as an index into spaTools().
int spaToolCoded(int code) {
  const std::vector<SpaTool>& tools = spaTools();
  for (std::size_t i = 0; i < tools.size(); ++i)
    if (tools[i].code == code) return static_cast<int>(i);
  return -1;
}

enum SpaErrand { kWash, kBrows, kPimples, kCucumbers, kSteam, kCreams, kSpaErrands };
const char* const kSpaErrandNames[] = {"wash", "brows", "pimples", "cucumbers", "steam", "creams"};

// Steps of the game's layers: a rub adds 3 of opacity, a shower takes 4 of dirt, a towel 3 of
// wet, the powder 3 of a mark. A few moves more than the arithmetic make up for the approach.
constexpr int kRubStep = 3, kDirtStep = 4, kDryStep = 3, kPowderStep = 3, kSpare = 3;

// Soap and the three lotions worked to full, then the dirt showered away and the face dried
// with the shower and towel of washing page `choice` + 1.
std::optional<Step> washStep(const SpaScene& spa, int choice) {
  for (const game::spa::WashPage& page : game::spa::kWashPages) {
    if (spa.*page.done == 1) continue;
    const int left = (255 - (spa.*page.layer)->opacity()) / kRubStep;
    return spaDrag(spa, spaToolCoded(page.rub.code), {spa.*page.layer}, left + kSpare);
  }
  const auto& pages = game::spa::kWashPages;
  const game::spa::WashPage& near = pages[static_cast<std::size_t>(choice) % pages.size()];
  if (spa.dirtyFace->opacity() > 0)
    return spaDrag(spa, spaToolCoded(near.shower.code), {spa.dirtyFace},
                   spa.dirtyFace->opacity() / kDirtStep + kSpare);
  const int wet = spa.waterDrops[0]->opacity();
  if (wet > 0)
    return spaDrag(spa, spaToolCoded(near.towel.code), {spa.character}, wet / kDryStep + kSpare);
  return std::nullopt;
}

std::optional<Step> browsStep(const SpaScene& spa) {
  std::vector<const eng::Node*> hairs;
  for (const eng::Sprite* hair : spa.cuts)
    if (onScreen(hair, spa) && hair->actionCount() == 0) hairs.push_back(hair);
  if (hairs.empty()) return std::nullopt;
  return spaDrag(spa, spaToolOf(game::spa::ToolKind::Tweezers), std::move(hairs), 1);
}

// Each pimple squeezed in its own show, then every mark they left powdered away.
std::optional<Step> pimplesStep(const SpaScene& spa) {
  for (int n = 1; n <= 6; ++n) {
    if (spa.pimpleRemoved[n] != 0) continue;
    Step s = spaDrag(spa, spaToolOf(game::spa::ToolKind::PimpleTool), {spa.acneShadows[n]}, 1);
    s.firstTargetOnly = true;
    return s;
  }
  std::vector<const eng::Node*> marks;
  int strokes = 0;
  for (int n = 1; n <= 6; ++n) {
    const eng::Sprite* mark = spa.acneShadows[n];
    if (n == spa.pimpleIndex || mark->opacity() == 0) continue;
    marks.push_back(mark);
    strokes = std::max(strokes, mark->opacity() / kPowderStep + kSpare);
  }
  if (marks.empty()) return std::nullopt;
  return spaDrag(spa, spaToolOf(game::spa::ToolKind::Powder), std::move(marks), strokes);
}

// Both items of a pair laid in one visit: the second starts the watch.
std::optional<Step> pairStep(const SpaScene& spa, const game::spa::EyeSet& set) {
  if (spa.*set.done == 1) return std::nullopt;
  for (int item : set.items) {
    const eng::Sprite* target = spa.*game::spa::kEyeItems[static_cast<std::size_t>(item)].target;
    if (target->opacity() == 0) continue;
    Step s = spaDrag(spa, spaToolOf(game::spa::ToolKind::EyeItem, item), {target}, 1);
    s.firstTargetOnly = true;
    return s;
  }
  return std::nullopt;
}

std::optional<Step> spaStep(const SpaScene& spa, int errand, int choice) {
  switch (errand) {
    case kWash:
      return washStep(spa, choice);
    case kBrows:
      return browsStep(spa);
    case kPimples:
      return pimplesStep(spa);
    case kCucumbers:
      return pairStep(spa, game::spa::kEyeSets[0]);
    case kSteam: {
      if (spa.steamerReady != 1) return std::nullopt;
      Step s = spaDrag(spa, spaToolOf(game::spa::ToolKind::Steamer), {spa.dirtyFace2}, 1);
      s.firstTargetOnly = true;
      return s;
    }
    case kCreams:
      return pairStep(spa, game::spa::kEyeSets[1]);
    default:
      return std::nullopt;
  }
}

Glance spaGlance(const SpaScene& spa) {
  Glance g;
  g.screen = "SpaScene";
  g.page = spa.trayPage;
  g.hasShows = true;
  for (const SpaTool& row : spaTools())
    if (row.code == spa.heldTool) g.heldTool = (spa.*row.handle)->name().c_str();
  // A squeeze has run once its pimple is flagged and the removal it started is over.
  for (int n = 1; n <= 6; ++n)
    if (spa.pimpleRemoved[n] == 1 && spa.pimpleIndex != n) ++g.showsRun[0];
  g.showsRun[1] = spa.steamStars ? 1 : 0;
  g.showsRun[2] = spa.cucumbersDone;
  g.showsRun[3] = spa.darkSpotsDone;
  return g;
}

// --- the make-up table -------------------------------------------------------------------------

// What the make-up table's own tables say a finger can do there, read once.
const game::ActivityMap& makeUpMap() {
  static const game::ActivityMap map = MakeUpScene::activityMap();
  return map;
}

// The layer's nodes with the given names, in the order of `names`; null where none is so named.
std::vector<const eng::Node*> nodesNamed(const eng::Layer& layer,
                                         const std::vector<const std::string*>& names) {
  std::vector<const eng::Node*> out(names.size(), nullptr);
  eng::forEachNode(layer, [&](const eng::Node& n) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (!out[i] && n.name() == *names[i]) out[i] = &n;
  });
  return out;
}

const eng::Node* nodeNamed(const eng::Layer& layer, const std::string& name) {
  return nodesNamed(layer, {&name})[0];
}

// Category `index` of the map opened from its desk item, its thumbnails paged to the look's
// page, the look taken. Which category is open and which page of it shows are the scene's.
std::optional<Step> makeUpStep(MakeUpScene& scene, int index, int look) {
  const game::ActivityMap& map = makeUpMap();
  if (index < 0 || index >= static_cast<int>(map.categories.size())) return std::nullopt;
  const game::CategoryMap& category = map.categories[static_cast<std::size_t>(index)];
  // The scene's own row of the category: the one opened from the same desk item.
  int id = game::kNoCategory;
  for (const game::MakeUpOpening& row : game::makeup::kOpenings)
    if ((scene.*row.hitAreas[0])->name() == category.opener) id = row.id;
  const game::MakeUpCategory* c = game::makeup::category(id);
  if (!c || category.thumbnails.empty()) return std::nullopt;
  Step s;
  if (scene.ITEM_STEP != id) {
    s.handle = nodeNamed(scene, category.opener);
    s.page = category.page;
    return s.handle ? std::optional<Step>(s) : std::nullopt;
  }
  const int perPage = static_cast<int>(category.thumbnails.size());
  const int page = (look - 1) / perPage + 1;
  const int shown = scene.*c->thumbPage;
  if (shown != page) {
    s.handle =
        nodeNamed(scene, shown < page ? category.nextThumbnails : category.previousThumbnails);
    return s.handle ? std::optional<Step>(s) : std::nullopt;
  }
  s.handle = (scene.*c->thumbs)[look];
  s.last = true;
  return s;
}

Glance makeUpGlance(const MakeUpScene& scene) {
  Glance g;
  g.screen = "MakeUpScene";
  g.page = scene.trayPage;
  for (const game::MakeUpToolLook& row : game::makeup::kToolLooks)
    if (row.toolCode == scene.activeTool) g.heldTool = (scene.*row.tool)->name().c_str();
  return g;
}

// A screen's tray as its map tells it: the tools and every item on the tray's pages, found by
// name among the layer's nodes, the arrows and the range of pages.
Tray mapTray(const eng::Layer& layer, const game::ActivityMap& map) {
  std::vector<const std::string*> names;
  for (const game::ToolMap& tool : map.tools)
    names.push_back(&tool.node);
  for (const game::TrayPageMap& page : map.pages)
    for (const std::string& item : page.items)
      names.push_back(&item);
  names.push_back(&map.nextPage);
  names.push_back(&map.previousPage);
  const std::vector<const eng::Node*> nodes = nodesNamed(layer, names);

  Tray t;
  std::size_t i = 0;
  for (const game::ToolMap& tool : map.tools) {
    const eng::Node* node = nodes[i++];
    if (node) t.tools.push_back({node->name().c_str(), node, tool.page, {}});
  }
  // Every item answers a touch on its page.
  for (; i < nodes.size() - 2; ++i)
    if (nodes[i]) t.alsoTaking.push_back(nodes[i]);
  t.next = nodes[i];
  t.previous = nodes[i + 1];
  for (const game::TrayPageMap& page : map.pages) {
    t.firstPage = t.firstPage == kAnyPage ? page.page : std::min(t.firstPage, page.page);
    t.lastPage = std::max(t.lastPage, page.page);
  }
  return t;
}

// The places the held spa tool works on, as its moved branch tests them, with the moves each
// takes: a layer rubbed to full or washed off, the dirt, the wet face, each hair still on the
// face, each pimple still to squeeze and each mark it left, the eye places still open.
std::vector<Place> spaPlaces(const SpaScene& spa, eng::Vec2& workingPoint) {
  std::vector<Place> out;
  const int i = spaToolCoded(spa.heldTool);
  if (i < 0) return out;
  const SpaTool& tool = spaTools()[static_cast<std::size_t>(i)];
  workingPoint = spaTool(spa, i).workingPoint;
  using game::spa::ToolKind;
  const game::spa::WashPage* page = nullptr;
  for (const game::spa::WashPage& p : game::spa::kWashPages)
    if (p.page == tool.page) page = &p;
  int wet = 0;
  for (const eng::Sprite* drop : spa.waterDrops)
    wet = std::max(wet, static_cast<int>(drop->opacity()));
  switch (tool.kind) {
    case ToolKind::Rub:
      if (page && (spa.*page->layer)->opacity() < 255)
        out.push_back(
            {spa.*page->layer, (255 - (spa.*page->layer)->opacity()) / kRubStep + kSpare});
      break;
    case ToolKind::Shower:
      if (page && (spa.*page->layer)->opacity() > 0)
        out.push_back({spa.*page->layer, (spa.*page->layer)->opacity() / kRubStep + kSpare});
      if (spa.dirtyFace->opacity() > 0 && spa.soapMaskDone == 1 && spa.lotionMask1Done == 1 &&
          spa.lotionMask2Done == 1 && spa.lotionMask3Done == 1)
        out.push_back({spa.dirtyFace, spa.dirtyFace->opacity() / kDirtStep + kSpare});
      break;
    case ToolKind::Towel:
      if (wet > 0) out.push_back({spa.character, wet / kDryStep + kSpare});
      break;
    case ToolKind::Tweezers:
      for (const eng::Sprite* hair : spa.cuts)
        if (onScreen(hair, spa) && hair->actionCount() == 0) out.push_back({hair, 1});
      break;
    case ToolKind::PimpleTool:
      for (int n = 1; n <= 6; ++n)
        if (spa.pimpleRemoved[n] == 0) out.push_back({spa.acneShadows[n], 1});
      break;
    case ToolKind::Powder:
      for (int n = 1; n <= 6; ++n) {
        const eng::Sprite* mark = spa.acneShadows[n];
        if (spa.pimpleRemoved[n] == 1 && n != spa.pimpleIndex && mark->opacity() > 0)
          out.push_back({mark, mark->opacity() / kPowderStep + kSpare});
      }
      break;
    case ToolKind::EyeItem: {
      const eng::Sprite* target =
          spa.*game::spa::kEyeItems[static_cast<std::size_t>(tool.row)].target;
      if (target->opacity() > 0) out.push_back({target, 1});
      break;
    }
    case ToolKind::Steamer:
      if (spa.steamerReady == 1) out.push_back({spa.dirtyFace2, 1});
      break;
    default:
      break;
  }
  return out;
}

}  // namespace

std::vector<Place> heldToolPlaces(const eng::Layer& layer, eng::Vec2& workingPoint) {
  workingPoint = {};
  if (auto* spa = dynamic_cast<const SpaScene*>(&layer)) return spaPlaces(*spa, workingPoint);
  return {};
}

Glance glance(const eng::Layer& layer) {
  if (auto* spa = dynamic_cast<const SpaScene*>(&layer)) return spaGlance(*spa);
  if (auto* makeUp = dynamic_cast<const MakeUpScene*>(&layer)) return makeUpGlance(*makeUp);
  return {};
}

Tray tray(const eng::Layer& layer) {
  Tray t;
  if (auto* spa = dynamic_cast<const SpaScene*>(&layer)) {
    t = mapTray(*spa, spaMap());
    // The map names the tools and their pages; how far a tool's probe stands from the finger
    // is a column of the spa's own tool rows.
    for (Tool& tool : t.tools)
      for (std::size_t i = 0; i < spaTools().size(); ++i)
        if (spa->*spaTools()[i].handle == tool.handle)
          tool.workingPoint = spaTool(*spa, static_cast<int>(i)).workingPoint;
  } else if (auto* makeUp = dynamic_cast<const MakeUpScene*>(&layer)) {
    t = mapTray(*makeUp, makeUpMap());
  }
  return t;
}

int errandCount(const eng::Layer& layer) {
  if (dynamic_cast<const SpaScene*>(&layer)) return kSpaErrands;
  if (dynamic_cast<const MakeUpScene*>(&layer))
    return static_cast<int>(makeUpMap().categories.size());
  return 0;
}

const char* errandName(const eng::Layer& layer, int errand) {
  if (dynamic_cast<const SpaScene*>(&layer) && errand >= 0 && errand < kSpaErrands)
    return kSpaErrandNames[errand];
  if (dynamic_cast<const MakeUpScene*>(&layer) && errand >= 0 &&
      errand < static_cast<int>(makeUpMap().categories.size()))
    return makeUpMap().categories[static_cast<std::size_t>(errand)].opener.c_str();
  return "";
}

int errandChoices(const eng::Layer& layer, int errand) {
  if (dynamic_cast<const MakeUpScene*>(&layer) && errand >= 0 &&
      errand < static_cast<int>(makeUpMap().categories.size()))
    return makeUpMap().categories[static_cast<std::size_t>(errand)].looks;
  if (dynamic_cast<const SpaScene*>(&layer) && errand == kWash)
    return static_cast<int>(game::spa::kWashPages.size());
  return 1;
}

std::optional<Step> nextStep(eng::Layer& layer, int errand, int choice) {
  if (auto* spa = dynamic_cast<const SpaScene*>(&layer)) return spaStep(*spa, errand, choice);
  if (auto* makeUp = dynamic_cast<MakeUpScene*>(&layer))
    return makeUpStep(*makeUp, errand, choice + 1);
  return std::nullopt;
}

}  // namespace game::assist
