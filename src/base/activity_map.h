// What a finger can do on an activity screen, read from the screen's own tables: its tray pages
// and how to turn them, its tools with their rest places and working points, and its categories
// of looks. For drivers that aim at the game's content rather than at random points.
#pragma once

#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace game {

// Every point is a design point (768 x 1024, origin bottom left); every name a node name as the
// runner's dump prints it.

// One page of a tray, and the items on the panel while it is shown.
struct TrayPageMap {
  int page = 0;
  std::vector<std::string> items{};
};

// A tool. A dragged tool is picked up at `rest` and does its work where the finger takes it to
// `work` (on the face, under its probe); a tapped tool works where it lies, rising to `work`.
struct ToolMap {
  enum class Use { Drag, Tap };
  std::string node{};
  int page = 0;  // the tray page it lies on
  Use use = Use::Drag;
  eng::Vec2 rest{};
  eng::Vec2 work{};
};

// A category of looks. Tapping `opener` (on tray page `page`) opens it; where it has thumbnails,
// they show on a side panel `perPage` at a time, at `looks`, paged by two arrows; each tap there
// chooses a look. A category without thumbnails steps to its next look on every tap.
struct CategoryMap {
  std::string opener{};
  int page = 0;
  eng::Vec2 openerAt{};
  int looks = 0;
  std::vector<eng::Vec2> thumbnails{};  // the panel's places, top first; empty: none
  std::string nextThumbnails{};         // the arrows paging the thumbnails
  std::string previousThumbnails{};
  std::string tool{};  // the tool (in ActivityMap::tools) that puts a chosen look on; or none
};

struct ActivityMap {
  // The tray's arrows; empty where the screen has no tray.
  std::string nextPage{};
  std::string previousPage{};
  int firstPage = 0;  // the page shown when the screen opens
  std::vector<TrayPageMap> pages{};
  std::vector<ToolMap> tools{};
  std::vector<CategoryMap> categories{};
};

}  // namespace game
