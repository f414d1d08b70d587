// The browser's entry point: hands the game to the web host, which runs it in the page.
#include <cstring>
#include "engine/host/web/web_host.h"

#include "src/assist/assist_overlay.h"

// The page passes `--assist keys` or `--assist scan` when its address asks (?assist=).
int main(int argc, char** argv) {
  game::assist::AssistMode assist = game::assist::AssistMode::Off;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--assist") == 0 && game::assist::parseAssistMode(argv[i + 1], assist))
      game::assist::askForAssist(assist);
  eng::web::PageOptions options;
  options.appInit = &app_init_with_assist;
  options.leaveQuestionMethod = "BackButtonClicked";
  return eng::web::start(options) ? 0 : 1;
}
