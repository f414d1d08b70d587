// The browser's entry point: hands the game to the web host, which runs it in the page.
#include "engine/host/web/web_host.h"
#include "src/photo/photo_overlay.h"

int main() {
  eng::web::PageOptions options;
  options.appInit = &app_init_with_photos;
  options.leaveQuestionMethod = "BackButtonClicked";
  return eng::web::start(options) ? 0 : 1;
}
