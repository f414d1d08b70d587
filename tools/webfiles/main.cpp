// Lists the asset files the game asks for before its title screen is up, one name a line, so
// that the browser fetches only those before the first frame and the rest after it:
//   webfiles ASSET_FOLDER
#include <cstdio>
#include <set>
#include <string>

#include "engine/core/assets.h"
#include "engine/host/headless/headless_host.h"
#include "src/assist/assist_overlay.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: webfiles ASSET_FOLDER\n");
    return 2;
  }
  std::set<std::string> asked;
  eng::headless::HeadlessHost host({768, 1024}, {argv[1]});
  eng::assets::setAskObserver([&](std::string_view name) { asked.emplace(name); });
  host.setEventObserver([&](const eng::headless::Event& e) {
    if (e.type == eng::headless::Event::Type::Sound && !e.detail.empty()) asked.insert(e.detail);
  });
  // With assisted play asked for, so that its ring and switch are among the first files: the
  // page may start with it.
  game::assist::askForAssist(game::assist::AssistMode::Keys);
  host.boot(&app_init_with_assist);
  // The title's entrance, in case anything of it is asked for late.
  host.frames(120);
  eng::assets::setAskObserver({});
  host.setEventObserver({});
  for (const std::string& name : asked)
    std::printf("%s\n", name.c_str());
  return 0;
}
