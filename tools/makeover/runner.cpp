// Executes scenario commands on the headless host and prints the answers.
#include "runner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "engine/core/folder_album.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/overlay.h"
#include "engine/core/photo_album.h"
#include "engine/core/picture.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/tree_walk.h"
#include "engine/host/headless/headless_host.h"
#include "engine/host/headless/inspect.h"
#include "engine/host/headless/json_text.h"
#include "node_json.h"
#include "screenshot.h"
#include "src/assist/assist_overlay.h"
#include "src/base/globals.h"
#include "src/photo/photo_overlay.h"

#ifndef MAKEOVER_PLACEHOLDER_DIR
// Plays script lines against the game and writes its events, answers and errors as JSON lines.
// runHeadless() sets up the host, the photo hooks and a Runner, boots the game, then hands parsed
// lines to Runner::run() until the input or the run ends. Commands go through the Scenario, which
// calls back into answer() for queries and asks ended() whether to carry on. Output passes through
// print(), which counts bytes against the cap; a failed write or a reached cap makes ended() true,
// and the steps after it stop early.
#define MAKEOVER_PLACEHOLDER_DIR ""
#endif

namespace makeover {

namespace {

using eng::headless::appendJsonString;

// The longest a choice may run before its command answers: the watch's five seconds and a fade,
// many times over.
constexpr std::int64_t kMostChooseFrames = 60 * 60;

std::string textLine(const char* key, const std::string& value) {
  std::string out = "{";
  appendJsonString(out, key);
  out += ':';
  appendJsonString(out, value);
  out += '}';
  return out;
}

bool isFolder(const std::string& path) {
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as no folder instead of throwing.
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

std::string folderOfExecutable() {
  std::error_code ec;
  // Linux's link to the running binary; where it cannot be read the result is empty.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

Runner::Runner(eng::headless::HeadlessHost& host, std::FILE* out, ScriptBudget budget,
               std::uint64_t maxOutputBytes)
    : host_(host),
      scenario_(host, budget),
      out_(out),
      outputCap_(maxOutputBytes),
      outputLeft_(maxOutputBytes) {
  // Both callbacks hold `this`, so a Runner must stay where it was built. The stop check lets a
  // long repeat, wait or drag break off once its output is lost or capped.
  scenario_.setQueryHandler([this](const Command& c) { answer(c); });
  scenario_.setStopCheck([this] { return ended(); });
}

void Runner::print(const std::string& json) {
  if (ended()) return;
  // The extra byte is the newline: with 10 bytes left, a 9-byte line fits and leaves 0, while a
  // 10-byte line ends the run.
  if (json.size() + 1 > outputLeft_) {
    // Said once, past the cap, and the run ends there.
    capReached_ = true;
    // Reaching the cap counts as an error, so the exit status is 2 even if every command
    // succeeded.
    failed_ = true;
    const std::string last =
        textLine("error", "line " + std::to_string(line_) + ": the output reached its cap of " +
                              std::to_string(outputCap_) + " bytes; the run ends");
    if (std::fwrite(last.data(), 1, last.size(), out_) != last.size() ||
        std::fputc('\n', out_) == EOF)
      lostOutput_ = std::strerror(errno);
    return;
  }
  // Cannot wrap below zero, because the test above has turned away any line larger than what is
  // left.
  outputLeft_ -= json.size() + 1;
  if (std::fwrite(json.data(), 1, json.size(), out_) != json.size() ||
      std::fputc('\n', out_) == EOF)
    lostOutput_ = std::strerror(errno);
}

void Runner::flush() {
  // Writes are buffered, so a full disk or a closed pipe may show only here. An earlier reason is
  // kept, not overwritten.
  if (lostOutput_.empty() && std::fflush(out_) != 0) lostOutput_ = std::strerror(errno);
}

void Runner::error(std::int64_t line, const std::string& message) {
  // Set before printing, since print() drops the line once the run has ended and the failure must
  // still count.
  failed_ = true;
  print(textLine("error", "line " + std::to_string(line) + ": " + message));
}

void Runner::run(const ParsedLine& line) {
  if (ended()) return;
  // Set before the command runs, because events printed during it can reach the cap, and that
  // message names this line.
  line_ = line.line;
  if (line.kind == ParsedLine::Kind::Error) error(line.line, line.error);
  if (line.kind == ParsedLine::Kind::Command) {
    std::string why;
    // A refused command has run not at all; the reason is the budget it would have exceeded.
    if (!scenario_.run(line.command, why)) error(line.line, why);
  }
  // The events were printed as they happened; keeping them would only grow without bound.
  host_.clearEvents();
  flush();
}

void Runner::answer(const Command& c) {
  switch (c.op) {
    case Op::Dump:
      dump(c);
      break;
    case Op::Tree:
      tree();
      break;
    case Op::Screen:
      screen(c);
      break;
    case Op::Globals:
      globals();
      break;
    case Op::Screenshot: {
      std::string why;
      if (!writeScreenshot(c.text, why)) {
        error(c.line, "screenshot: " + why);
      } else {
        print(textLine("screenshot", c.text));
      }
      break;
    }
    case Op::Echo:
      print(textLine("echo", c.text));
      break;
    case Op::Photo:
      photo(c);
      break;
    case Op::Overlay:
      overlay(c);
      break;
    case Op::Assist:
      assist(c);
      break;
    default:
      break;
  }
}

void Runner::dump(const Command& c) {
  eng::Scene* scene = eng::headless::shownScene();
  eng::Node* node = scene ? scene->findByName(c.text) : nullptr;
  if (!node) {
    error(c.line, "no node '" + c.text + "'");
    return;
  }
  print(nodeJson(*node, eng::headless::shownLayer()));
}

void Runner::tree() {
  eng::Scene* scene = eng::headless::shownScene();
  // Without a scene the answer is no lines at all, not an error as in dump().
  if (!scene) return;
  const eng::Node* layer = eng::headless::shownLayer();
  eng::forEachInDrawingOrder(static_cast<const eng::Node&>(*scene), [&](const eng::Node& node) {
    if (&node != scene) print(nodeJson(node, layer));
  });
}

void Runner::screen(const Command& c) {
  eng::Layer* layer = eng::headless::shownLayer();
  if (!layer) {
    error(c.line, "no running screen");
    return;
  }
  print(textLine("screen", layer->name()));
}

void Runner::globals() {
  const std::pair<const char*, int> values[] = {
      {"MUSIC", MUSIC},
      {"BRIDGE_HAIR", BRIDGE_HAIR},
      {"BRIDGE_EYES", BRIDGE_EYES},
      {"BRIDGE_EYELINER", BRIDGE_EYELINER},
      {"BRIDGE_EYESHADOW", BRIDGE_EYESHADOW},
      {"BRIDGE_EYELESH", BRIDGE_EYELESH},
      {"BRIDGE_EYEBROW", BRIDGE_EYEBROW},
      {"BRIDGE_BLUZER", BRIDGE_BLUZER},
      {"BRIDGE_LIPS", BRIDGE_LIPS},
  };
  std::string out = "{\"globals\":{";
  bool first = true;
  for (const auto& [name, value] : values) {
    if (!first) out += ',';
    first = false;
    appendJsonString(out, name);
    out += ':';
    out += std::to_string(value);
  }
  out += "}}";
  print(out);
}

void Runner::photo(const Command& c) {
  game::photo::PhotoOverlay* overlay = game::photo::photoOverlay();
  const eng::MenuButton* camera = overlay ? overlay->cameraButton : nullptr;
  if (!camera || !overlay->isVisible() || !camera->isVisible()) {
    error(c.line, "photo: no camera button on this screen");
    return;
  }
  // The line names the photo as written; a folder whose name a JSON line cannot carry as it is
  // would be named wrongly, so nothing is taken there.
  if (!eng::headless::isValidUtf8(eng::photoAlbum().keptIn())) {
    error(c.line, "photo: the pictures folder's name is not valid UTF-8");
    return;
  }
  // A finger on the middle of the button, as a child would press it.
  eng::Rect box = eng::headless::boxIn(*camera, overlay);
  eng::Vec2 pixels = eng::headless::toSurfacePixels(box.centre(), overlay);
  const int before = overlay->lastPhoto().taken;
  host_.touchDown(0, pixels);
  host_.touchUp(0, pixels);
  const game::photo::PhotoResult& result = overlay->lastPhoto();
  if (result.taken == before) {
    error(c.line, "photo: the camera button took no photo (the screen is changing)");
    return;
  }
  std::string out = "{\"photo\":";
  if (result.kept) {
    appendJsonString(out, result.where);
  } else {
    out += "null,\"reason\":";
    appendJsonString(out, result.error);
  }
  out += '}';
  print(out);
}

void Runner::overlay(const Command& c) {
  eng::Node* overlay = eng::Stage::instance().overlay();
  if (!overlay) {
    error(c.line, "overlay: the game has no overlay");
    return;
  }
  // With a text the command only switches: "on" shows the overlay, any other text hides it, and
  // nothing is printed.
  if (!c.text.empty()) {
    // Off, the game is as it would be without one: nothing of it is drawn or touched.
    overlay->setVisible(c.text == "on");
    return;
  }
  // A hidden node is printed, what is below it is not: most of the overlay (the gallery, the
  // other screens' buttons) is hidden most of the time.
  struct Shown {
    Runner& runner;
    const eng::Node* overlay;
    eng::Walk enter(const eng::Node& n) const {
      // The overlay is tested first so that its own parent is not consulted. If the overlay is
      // itself hidden, its children are passed over too.
      return &n != overlay && !n.parent()->isVisible() ? eng::Walk::Past : eng::Walk::Into;
    }
    void visit(const eng::Node& n) { runner.print(nodeJson(n, overlay)); }
  } shown{*this, overlay};
  eng::walkTree(static_cast<const eng::Node&>(*overlay), shown);
}

void Runner::assist(const Command& c) {
  using game::assist::AssistMode;
  game::assist::AssistOverlay* part = game::assist::assistOverlay();
  std::string out = "{\"assist\":{";
  if (c.text == "off" || c.text.rfind("on", 0) == 0) {
    AssistMode mode = AssistMode::Keys;
    if (c.text == "off") mode = AssistMode::Off;
    if (c.text == "on scan") mode = AssistMode::Scan;
    if (!game::assist::setAssist(mode)) {
      error(c.line, "assist: the game has no overlay");
      return;
    }
    part = game::assist::assistOverlay();
  } else if (!part) {
    error(c.line, "assist: it is off (assist on)");
    return;
  } else if (c.text == "next") {
    part->next();
  } else if (c.text == "choose") {
    part->choose();
    // The touch runs at its own pace, frame by frame, and whatever it starts (a fade, a show)
    // runs to its end: the next command finds the screen ready for the next choice.
    std::int64_t frames = 0;
    while (part->busy() && frames < kMostChooseFrames && !ended()) {
      host_.frames(1);
      ++frames;
      part = game::assist::assistOverlay();
      if (!part) break;
    }
    out += "\"chose\":";
    appendJsonString(out, part ? part->lastChosen() : std::string());
    out += ",\"touch\":";
    appendJsonString(out, part ? part->lastGesture() : "");
    out += ",\"frames\":" + std::to_string(frames) + ',';
  }
  out += "\"mode\":";
  appendJsonString(out, game::assist::assistModeName(part ? part->mode() : AssistMode::Off));
  if (part) {
    out += ",\"ring\":";
    appendJsonString(out, part->ringed());
    out += ",\"index\":" + std::to_string(part->ringIndex()) + ",\"targets\":[";
    bool first = true;
    for (const game::assist::Target& t : part->shownTargets()) {
      if (!first) out += ',';
      first = false;
      appendJsonString(out, t.name);
    }
    out += ']';
  }
  out += "}}";
  print(out);
}

std::string photoFolder() {
  std::string pictures = eng::userPicturesFolder();
  // An empty folder stays empty; adding the suffix would turn it into "/makeover" at the root.
  return pictures.empty() ? pictures : pictures + "/makeover";
}

std::vector<std::string> assetFolders(const std::string& assets) {
  std::vector<std::string> folders;
  if (!assets.empty()) folders.push_back(assets);
  std::string placeholders = MAKEOVER_PLACEHOLDER_DIR;
  // An installed or copied binary finds its placeholders beside it.
  if (!isFolder(placeholders)) placeholders = folderOfExecutable() + "/assets";
  // Added after `assets`, so the caller's folder is searched first. If neither placeholder place
  // is a folder, the list may be empty.
  if (isFolder(placeholders)) folders.push_back(placeholders);
  return folders;
}

int runHeadless(const Options& options) {
  if (!options.assets.empty() && !isFolder(options.assets)) {
    std::cerr << "makeover: asset folder '" << options.assets << "' does not exist\n";
    return 2;
  }
  std::ifstream file;
  if (!options.script.empty()) {
    // A folder opens like a file and then reads as nothing at all.
    if (isFolder(options.script)) {
      std::cerr << "makeover: cannot read script '" << options.script << "': it is a folder\n";
      return 2;
    }
    file.open(options.script, std::ios::binary);
    if (!file) {
      std::cerr << "makeover: cannot read script '" << options.script << "'\n";
      return 2;
    }
  }
  std::istream& in = options.script.empty() ? std::cin : file;

  // Photos go to the user's pictures folder, in a folder of the game's, and are pictures of the
  // frame as the window would show it.
  eng::FolderAlbum album(photoFolder());
  eng::headless::HeadlessHost host(
      {static_cast<float>(options.surfaceWidth), static_cast<float>(options.surfaceHeight)},
      assetFolders(options.assets), &album, frameCapture());
  Runner runner(host, stdout);
  host.setEventObserver([&runner](const eng::headless::Event& e) { runner.print(e.json()); });
  host.boot(&app_init_with_photos);
  runner.flush();

  ScriptReader reader(in);
  ParsedLine line;
  while (!runner.ended() && reader.next(line))
    runner.run(line);
  host.setEventObserver({});
  runner.flush();
  if (!runner.lostOutput().empty()) {
    std::cerr << "makeover: cannot write the output: " << runner.lostOutput() << "\n";
    return 2;
  }
  // Standard input reports a failed read only through its C stream.
  if (reader.readFailed() || (options.script.empty() && std::ferror(stdin))) {
    std::cerr << "makeover: cannot read the script "
              << (options.script.empty() ? std::string("from standard input")
                                         : "'" + options.script + "'")
              << "\n";
    return 2;
  }
  return runner.failed() ? 2 : 0;
}

}  // namespace makeover
