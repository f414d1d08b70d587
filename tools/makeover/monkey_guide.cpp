// The monkey's guide to the activity screens: the spa's seven tray pages and twenty tools with the
// errands that lead to its four timed shows, and the make-up table's tray, tools and categories
// from its activity map.
#include "monkey_guide.h"

#include <algorithm>

#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "engine/core/tree_walk.h"
#include "engine/host/headless/inspect.h"
#include "src/base/activity_map.h"
#include "src/makeup/make_up_scene.h"
#include "src/makeup/make_up_tables.h"
#include "src/spa/spa_scene.h"

namespace makeover::guide {

namespace {

using game::MakeUpScene;
using game::SpaScene;

// A node whose box lies at least partly inside the visible area.
bool onScreen(const eng::Node* node, const eng::Layer& layer) {
  if (!node || !node->isVisible()) return false;
  const eng::Rect box = eng::headless::boxIn(*node, &layer);
  const eng::Size visible = eng::Stage::instance().visibleSize();
  return box.maxX() > 0 && box.minX() < visible.width && box.maxY() > 0 &&
         box.minY() < visible.height;
}

// --- the spa ---------------------------------------------------------------------------------

struct SpaTool {
  int code;  // heldTool while it is in the hand
  int page;
  eng::Sprite* SpaScene::*handle;
  eng::Sprite* SpaScene::*handleToo;  // a second node that gives the tool, or none
  eng::Vec2 workingPoint;             // design units
};

// clang-format off
const SpaTool kSpaTools[] = {
  {1,   1, &SpaScene::soapDown,            nullptr,              {}},
  {2,   1, &SpaScene::shower1,             nullptr,              {}},
  {3,   1, &SpaScene::towel1,              nullptr,              {}},
  {4,   2, &SpaScene::lotionApplier1,      &SpaScene::lotion1,   {}},
  {5,   2, &SpaScene::shower2,             nullptr,              {}},
  {6,   2, &SpaScene::towel2,              nullptr,              {}},
  {7,   3, &SpaScene::lotionApplier2,      &SpaScene::lotion2,   {}},
  {8,   3, &SpaScene::shower3,             nullptr,              {}},
  {9,   3, &SpaScene::towel3,              nullptr,              {}},
  {101, 4, &SpaScene::lotionApplier3,      &SpaScene::lotion3,   {}},
  {102, 4, &SpaScene::shower4,             nullptr,              {}},
  {103, 4, &SpaScene::towel4,              nullptr,              {}},
  {999, 5, &SpaScene::twizzer,             nullptr,              {-130, 45}},
  {100, 5, &SpaScene::pimpleRemoverOnDesk, nullptr,              {120, -10}},
  {11,  6, &SpaScene::cuke1,               nullptr,              {}},
  {12,  6, &SpaScene::cuke2,               nullptr,              {}},
  {13,  6, &SpaScene::steamer,             nullptr,              {}},
  {14,  7, &SpaScene::darkspotDesk1,       nullptr,              {}},
  {15,  7, &SpaScene::darkspotDesk2,       nullptr,              {}},
  {16,  7, &SpaScene::powderBrush,         &SpaScene::powderDesk, {-15, 100}},
};
// clang-format on

// The tools of the four washing pages, by page − 1, and the face layer each page builds.
struct SpaWashPage {
  int rub, shower, towel;  // indices into kSpaTools
  eng::Sprite* SpaScene::*layer;
  int SpaScene::*done;
};
const SpaWashPage kSpaWashPages[] = {
    {0, 1, 2, &SpaScene::soapMask, &SpaScene::soapMaskDone},
    {3, 4, 5, &SpaScene::lotionMask1, &SpaScene::lotionMask1Done},
    {6, 7, 8, &SpaScene::lotionMask2, &SpaScene::lotionMask2Done},
    {9, 10, 11, &SpaScene::lotionMask3, &SpaScene::lotionMask3Done},
};
constexpr int kTweezers = 12, kPimpleTool = 13, kCucumber1 = 14, kSteamer = 16, kCream1 = 17,
              kPowder = 19;

// Steps of the game's layers: a rub adds 3 of opacity, a shower takes 4 of dirt, a towel 3 of
// wet, the powder 3 of a mark. A few moves more than the arithmetic make up for the approach.
constexpr int kRubStep = 3, kDirtStep = 4, kDryStep = 3, kPowderStep = 3, kSpare = 3;

Tool spaTool(const SpaScene& spa, int i) {
  const SpaTool& row = kSpaTools[i];
  const eng::Node* handle = spa.*row.handle;
  return {handle->name().c_str(),
          handle,
          row.page,
          {row.workingPoint.x * spa.scaleX, row.workingPoint.y * spa.scaleY}};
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

enum SpaErrand { kWash, kBrows, kPimples, kCucumbers, kSteam, kCreams, kSpaErrands };
const char* const kSpaErrandNames[] = {"wash", "brows", "pimples", "cucumbers", "steam", "creams"};

// Soap and the three lotions worked to full, then the dirt showered away and the face dried
// with the shower and towel of washing page `choice` + 1.
std::optional<Step> washStep(const SpaScene& spa, int choice) {
  for (const SpaWashPage& page : kSpaWashPages) {
    if (spa.*page.done == 1) continue;
    const int left = (255 - (spa.*page.layer)->opacity()) / kRubStep;
    return spaDrag(spa, page.rub, {spa.*page.layer}, left + kSpare);
  }
  const SpaWashPage& near = kSpaWashPages[choice % std::size(kSpaWashPages)];
  if (spa.dirtyFace->opacity() > 0)
    return spaDrag(spa, near.shower, {spa.dirtyFace},
                   spa.dirtyFace->opacity() / kDirtStep + kSpare);
  const int wet = spa.waterDrops[0]->opacity();
  if (wet > 0) return spaDrag(spa, near.towel, {spa.character}, wet / kDryStep + kSpare);
  return std::nullopt;
}

std::optional<Step> browsStep(const SpaScene& spa) {
  std::vector<const eng::Node*> hairs;
  for (const eng::Sprite* hair : spa.cuts)
    if (onScreen(hair, spa) && hair->actionCount() == 0) hairs.push_back(hair);
  if (hairs.empty()) return std::nullopt;
  return spaDrag(spa, kTweezers, std::move(hairs), 1);
}

// Each pimple squeezed in its own show, then every mark they left powdered away.
std::optional<Step> pimplesStep(const SpaScene& spa) {
  for (int n = 1; n <= 6; ++n) {
    if (spa.pimpleRemoved[n] != 0) continue;
    Step s = spaDrag(spa, kPimpleTool, {spa.acneShadows[n]}, 1);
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
  return spaDrag(spa, kPowder, std::move(marks), strokes);
}

// Both items of a pair laid in one visit: the second starts the watch.
std::optional<Step> pairStep(const SpaScene& spa, int first, const eng::Sprite* target1,
                             const eng::Sprite* target2, int done) {
  if (done == 1) return std::nullopt;
  for (int i = 0; i < 2; ++i) {
    const eng::Sprite* target = i == 0 ? target1 : target2;
    if (target->opacity() == 0) continue;
    Step s = spaDrag(spa, first + i, {target}, 1);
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
      return pairStep(spa, kCucumber1, spa.cukeDott1, spa.cukeDott2, spa.cucumbersDone);
    case kSteam: {
      if (spa.steamerReady != 1) return std::nullopt;
      Step s = spaDrag(spa, kSteamer, {spa.dirtyFace2}, 1);
      s.firstTargetOnly = true;
      return s;
    }
    case kCreams:
      return pairStep(spa, kCream1, spa.pouchDott1, spa.pouchDott2, spa.darkSpotsDone);
    default:
      return std::nullopt;
  }
}

Glance spaGlance(const SpaScene& spa) {
  Glance g;
  g.screen = "SpaScene";
  g.page = spa.trayPage;
  g.hasShows = true;
  for (const SpaTool& row : kSpaTools)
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

Tray makeUpTray(const MakeUpScene& scene) {
  const game::ActivityMap& map = makeUpMap();
  std::vector<const std::string*> names;
  for (const game::ToolMap& tool : map.tools)
    names.push_back(&tool.node);
  for (const game::TrayPageMap& page : map.pages)
    for (const std::string& item : page.items)
      names.push_back(&item);
  names.push_back(&map.nextPage);
  names.push_back(&map.previousPage);
  const std::vector<const eng::Node*> nodes = nodesNamed(scene, names);

  Tray t;
  std::size_t i = 0;
  for (const game::ToolMap& tool : map.tools) {
    const eng::Node* node = nodes[i++];
    if (node) t.tools.push_back({node->name().c_str(), node, tool.page, {}});
  }
  // Every desk item answers a touch on its page.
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

}  // namespace

Glance glance(const eng::Layer& layer) {
  if (auto* spa = dynamic_cast<const SpaScene*>(&layer)) return spaGlance(*spa);
  if (auto* makeUp = dynamic_cast<const MakeUpScene*>(&layer)) return makeUpGlance(*makeUp);
  return {};
}

Tray tray(const eng::Layer& layer) {
  Tray t;
  if (auto* spa = dynamic_cast<const SpaScene*>(&layer)) {
    for (int i = 0; i < static_cast<int>(std::size(kSpaTools)); ++i) {
      t.tools.push_back(spaTool(*spa, i));
      if (kSpaTools[i].handleToo) t.alsoTaking.push_back(spa->*kSpaTools[i].handleToo);
    }
    t.next = spa->pageNextBtn;
    t.previous = spa->pagePrevBtn;
    t.firstPage = 1;
    t.lastPage = 7;
  } else if (auto* makeUp = dynamic_cast<const MakeUpScene*>(&layer)) {
    t = makeUpTray(*makeUp);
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
    return static_cast<int>(std::size(kSpaWashPages));
  return 1;
}

std::optional<Step> nextStep(eng::Layer& layer, int errand, int choice) {
  if (auto* spa = dynamic_cast<const SpaScene*>(&layer)) return spaStep(*spa, errand, choice);
  if (auto* makeUp = dynamic_cast<MakeUpScene*>(&layer))
    return makeUpStep(*makeUp, errand, choice + 1);
  return std::nullopt;
}

}  // namespace makeover::guide
