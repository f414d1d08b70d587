// The scenario interpreter: touches turned into surface pixels as a platform reports them,
// drags as evenly spaced moves, waits as frames, repeats held to the script's budget, and the
// reader that numbers a script's lines.
#include "scenario.h"

#include <utility>

#include "engine/core/scene.h"
#include "engine/host/headless/headless_host.h"
#include "engine/host/headless/inspect.h"

namespace makeover {

Scenario::Scenario(eng::headless::HeadlessHost& host, ScriptBudget budget)
    : host_(host), left_(budget) {}

void Scenario::setFrameStep(std::function<void()> step) {
  step_ = std::move(step);
}

void Scenario::setQueryHandler(std::function<void(const Command&)> answer) {
  answer_ = std::move(answer);
}

void Scenario::setStopCheck(std::function<bool()> stopped) {
  stopped_ = std::move(stopped);
}

namespace {

// The game events one run of a command sends: a tap (and a photo, a tap on the camera) is a
// touch beginning and ending, a drag that and each of its moves.
std::uint64_t commandsIn(const Command& c) {
  if (c.op == Op::Tap || c.op == Op::Photo) return 2;
  if (c.op == Op::Drag) return static_cast<std::uint64_t>(c.moves) + 2;
  return 1;
}

}  // namespace

bool Scenario::run(const Command& c, std::string& error) {
  // The parser holds each count and the product of the repeats to kMaxCount, so none of these
  // products can run over.
  std::uint64_t times = 1;
  for (std::int64_t n : c.repeats)
    times *= static_cast<std::uint64_t>(n);
  const std::uint64_t frames = times * static_cast<std::uint64_t>(c.frames);
  const std::uint64_t commands = times * commandsIn(c);
  if (frames > left_.frames) {
    error =
        "too many frames in all (a script runs at most " + std::to_string(kMaxScriptFrames) + ")";
    return false;
  }
  if (commands > left_.commands) {
    error = "too many commands in all (a script runs at most " +
            std::to_string(kMaxScriptCommands) + ", each touch of a tap or a drag counted)";
    return false;
  }
  // A photo draws, encodes and keeps a whole frame as a screenshot does, and shares its total.
  const bool picture = c.op == Op::Screenshot || c.op == Op::Photo;
  const std::uint64_t screenshots = picture ? times : 0;
  if (screenshots > left_.screenshots) {
    error = std::string(c.op == Op::Photo ? "too many photos and screenshots"
                                          : "too many screenshots") +
            " in all (a script takes at most " + std::to_string(kMaxScriptScreenshots) + ")";
    return false;
  }
  left_.frames -= frames;
  left_.commands -= commands;
  left_.screenshots -= screenshots;
  for (std::uint64_t i = 0; i < times && !stopped(); ++i)
    runOnce(c);
  return true;
}

void Scenario::runOnce(const Command& c) {
  switch (c.op) {
    case Op::Wait:
    case Op::Frames:
      frames(c.frames);
      break;
    case Op::Down:
      down(c.at, c.touchId);
      break;
    case Op::Move:
      move(c.at, c.touchId);
      break;
    case Op::Up:
      up(c.at, c.touchId);
      break;
    case Op::Tap:
      tap(c.at);
      break;
    case Op::Drag:
      drag(c.at, c.to, c.moves);
      break;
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
    case Op::Tree:
    case Op::Screen:
    case Op::Globals:
    case Op::Screenshot:
    case Op::Echo:
    case Op::Photo:
    case Op::Overlay:
    case Op::Assist:
      if (answer_) answer_(c);
      break;
  }
}

void Scenario::frames(std::int64_t n) {
  for (std::int64_t i = 0; i < n && !stopped(); ++i) {
    if (step_)
      step_();
    else
      host_.frames(1);
  }
}

namespace {

eng::Vec2 pixels(Point p) {
  return eng::headless::toSurfacePixels({p.x, p.y}, eng::headless::shownLayer());
}

}  // namespace

void Scenario::down(Point p, int id) {
  host_.touchDown(id, pixels(p));
}

void Scenario::move(Point p, int id) {
  host_.touchMove(id, pixels(p));
}

void Scenario::up(Point p, int id) {
  host_.touchUp(id, pixels(p));
}

void Scenario::tap(Point p) {
  down(p);
  up(p);
}

void Scenario::drag(Point from, Point to, std::int64_t moves, int id) {
  down(from, id);
  for (std::int64_t i = 1; i <= moves && !stopped(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(moves);
    // The last move lands exactly on the end point, whatever the rounding on the way.
    Point p = i == moves ? to : Point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    move(p, id);
  }
  up(to, id);
}

bool ScriptReader::next(ParsedLine& out) {
  std::streambuf* buffer = in_.rdbuf();
  while (buffer && in_.good() && !endless_) {
    line_.clear();
    bool any = false;
    bool tooLong = false;
    std::uint64_t skipped = 0;
    int c = std::char_traits<char>::eof();
    try {
      while ((c = buffer->sbumpc()) != std::char_traits<char>::eof()) {
        any = true;
        if (c == '\n') break;
        if (line_.size() < kMaxLineBytes) {
          line_ += static_cast<char>(c);
        } else {
          tooLong = true;
          if (++skipped > kMaxSkippedLineBytes) {
            endless_ = true;
            break;
          }
        }
      }
    } catch (...) {
      // A file stream reports a failed read (a folder, a device error) by throwing.
      in_.setstate(std::ios::badbit);
      return false;
    }
    if (c == std::char_traits<char>::eof()) {
      in_.setstate(std::ios::eofbit);
      if (!any) return false;
    }
    ++number_;
    if (tooLong) {
      out = ParsedLine{};
      out.kind = ParsedLine::Kind::Error;
      out.line = number_;
      out.error = "longer than " + std::to_string(kMaxLineBytes) + " bytes";
      if (endless_)
        out.error += ", and still going " + std::to_string(kMaxSkippedLineBytes) +
                     " bytes later: the script ends there";
      return true;
    }
    out = parseLine(line_, number_);
    if (out.kind != ParsedLine::Kind::Nothing) return true;
  }
  return false;
}

}  // namespace makeover
