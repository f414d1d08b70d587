// Executes scenario commands on the headless host and prints the answers.
#include "runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/host/headless/headless_host.h"
#include "engine/host/headless/inspect.h"
#include "engine/host/headless/json_text.h"
#include "node_json.h"
#include "screenshot.h"
#include "src/app/game_app.h"
#include "src/base/globals.h"

#ifndef MAKEOVER_PLACEHOLDER_DIR
#define MAKEOVER_PLACEHOLDER_DIR ""
#endif

namespace makeover {

namespace {

using eng::headless::appendJsonString;

void collectInDrawingOrder(const eng::Node& node, std::vector<const eng::Node*>& out) {
  std::size_t count = node.childCount(), i = 0;
  for (; i < count && node.childAt(i)->depth() < 0; ++i)
    collectInDrawingOrder(*node.childAt(i), out);
  out.push_back(&node);
  for (; i < count; ++i)
    collectInDrawingOrder(*node.childAt(i), out);
}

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
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

std::string folderOfExecutable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

Runner::Runner(eng::headless::HeadlessHost& host, std::FILE* out) : host_(host), out_(out) {}

void Runner::print(const std::string& json) {
  std::fwrite(json.data(), 1, json.size(), out_);
  std::fputc('\n', out_);
}

void Runner::error(int line, const std::string& message) {
  failed_ = true;
  print(textLine("error", "line " + std::to_string(line) + ": " + message));
}

void Runner::run(const ParsedLine& line) {
  if (line.kind == ParsedLine::Kind::Error) error(line.line, line.error);
  if (line.kind == ParsedLine::Kind::Command) {
    long times = 1;
    for (long n : line.command.repeats)
      times *= n;
    for (long i = 0; i < times; ++i)
      execute(line.command);
  }
  // The events were printed as they happened; keeping them would only grow without bound.
  host_.clearEvents();
  std::fflush(out_);
}

void Runner::touch(Op op, Point at, int id) {
  eng::Vec2 pixels = eng::headless::toSurfacePixels({at.x, at.y}, eng::headless::shownLayer());
  if (op == Op::Down) host_.touchDown(id, pixels);
  if (op == Op::Move) host_.touchMove(id, pixels);
  if (op == Op::Up) host_.touchUp(id, pixels);
}

void Runner::execute(const Command& c) {
  switch (c.op) {
    case Op::Wait:
    case Op::Frames:
      for (long i = 0; i < c.frames; ++i)
        host_.frames(1);
      break;
    case Op::Down:
    case Op::Move:
    case Op::Up:
      touch(c.op, c.at, c.touchId);
      break;
    case Op::Tap:
      touch(Op::Down, c.at, 0);
      touch(Op::Up, c.at, 0);
      break;
    case Op::Drag: {
      touch(Op::Down, c.at, 0);
      for (long i = 1; i <= c.moves; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(c.moves);
        // The last move lands exactly on the end point, whatever the rounding on the way.
        Point p = i == c.moves
                      ? c.to
                      : Point{c.at.x + (c.to.x - c.at.x) * t, c.at.y + (c.to.y - c.at.y) * t};
        touch(Op::Move, p, 0);
      }
      touch(Op::Up, c.to, 0);
      break;
    }
    case Op::Key:
      host_.key(c.keyCode);
      break;
    case Op::Background:
      host_.background();
      break;
    case Op::Foreground:
      host_.foreground();
      break;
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
  if (!scene) return;
  std::vector<const eng::Node*> nodes;
  collectInDrawingOrder(*scene, nodes);
  const eng::Node* layer = eng::headless::shownLayer();
  for (const eng::Node* node : nodes)
    if (node != scene) print(nodeJson(*node, layer));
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

std::vector<std::string> assetFolders(const std::string& assets) {
  std::vector<std::string> folders;
  if (!assets.empty()) folders.push_back(assets);
  std::string placeholders = MAKEOVER_PLACEHOLDER_DIR;
  // An installed or copied binary finds its placeholders beside it.
  if (!isFolder(placeholders)) placeholders = folderOfExecutable() + "/assets";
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
    file.open(options.script, std::ios::binary);
    if (!file) {
      std::cerr << "makeover: cannot read script '" << options.script << "'\n";
      return 2;
    }
  }
  std::istream& in = options.script.empty() ? std::cin : file;

  eng::headless::HeadlessHost host(
      {static_cast<float>(options.surfaceWidth), static_cast<float>(options.surfaceHeight)},
      assetFolders(options.assets));
  Runner runner(host, stdout);
  host.setEventObserver([&runner](const eng::headless::Event& e) { runner.print(e.json()); });
  host.boot(&app_init);
  std::fflush(stdout);

  std::string line;
  int number = 0;
  while (std::getline(in, line))
    runner.run(parseLine(line, ++number));
  host.setEventObserver({});
  return runner.failed() ? 2 : 0;
}

}  // namespace makeover
