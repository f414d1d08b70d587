// Entry point of `makeover`: reads the command line once, then hands over to the host asked for.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "args.h"
#include "monkey.h"
#include "runner.h"
#include "src/assist/assist_overlay.h"
#include "src/photo/photo_overlay.h"

#ifdef MAKEOVER_HAS_SDL
#include "engine/host/sdl/sdl_host.h"
#endif

namespace {

int playOnDesktop(const makeover::Options& options) {
  if (!options.script.empty()) {
    std::cerr << "makeover: --script needs --headless\n";
    return 2;
  }
  std::error_code ec;
  if (!options.assets.empty() && !std::filesystem::is_directory(options.assets, ec)) {
    std::cerr << "makeover: asset folder '" << options.assets << "' does not exist\n";
    return 2;
  }
#ifdef MAKEOVER_HAS_SDL
  eng::sdl::PlayerOptions player;
  if (options.surfaceSet) {
    player.surfaceWidth = options.surfaceWidth;
    player.surfaceHeight = options.surfaceHeight;
  }
  player.assetFolders = makeover::assetFolders(options.assets);
  game::assist::AssistMode assist = game::assist::AssistMode::Off;
  if (game::assist::parseAssistMode(options.assist, assist)) game::assist::askForAssist(assist);
  player.appInit = &app_init_with_assist;
  player.leaveQuestionMethod = "BackButtonClicked";
  player.photoFolder = makeover::photoFolder();
  const std::pair<const char*, eng::LogPriority> levels[] = {{"verbose", eng::LogPriority::Verbose},
                                                             {"debug", eng::LogPriority::Debug},
                                                             {"warn", eng::LogPriority::Warn}};
  for (const auto& [name, priority] : levels)
    if (options.log == name) player.terminalLog = priority;
  player.frameLog = options.frameLog;
  return eng::sdl::play(player);
#else
  std::cerr << "makeover: built without SDL2, so there is no desktop player; run with --headless\n";
  return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that went away and a file over its size limit become failed writes, which are
  // reported and end the run with a status, rather than signals that end it without a word.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  makeover::Options options;
  std::string error;
  if (!makeover::parseArgs(argc, argv, options, error)) {
    std::cerr << "makeover: " << error << "\n" << makeover::usage();
    return 2;
  }
  if (options.help) {
    std::cout << makeover::usage() << std::flush;
    if (!std::cout) {
      std::cerr << "makeover: cannot write the output: " << std::strerror(errno) << "\n";
      return 2;
    }
    return 0;
  }
  if (options.headless && options.monkeyEvents > 0) return makeover::runMonkey(options);
  return options.headless ? makeover::runHeadless(options) : playOnDesktop(options);
}
