// The deterministic host: no window and no audio device, a surface of W x H pixels, a fixed
// frame step of exactly 1/60 s, and every sound, log line, Java call and screen change recorded
// as an event. The scenario runner and the game tests drive the game through it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/geometry.h"
#include "engine/core/picture.h"
#include "engine/host/common/frame_pace.h"

namespace eng {
class PhotoAlbum;
}

namespace eng::headless {

struct Event {
  enum class Type { Screen, Log, Sound, Java };
  Type type = Type::Log;
  // Screen: the class name. Log: the text. Sound: the operation ("effect", "stop", "music",
  // "pauseMusic", "resumeMusic", "pauseEffects", "resumeEffects", "effectsVolume").
  // Java: the static method's name.
  std::string name;
  // Log: the tag. Sound: the file. Java: the descriptor.
  std::string detail;
  std::string level;  // log: "verbose", "debug", "info", "warn" or "error"
  unsigned id = 0;    // sound: effect id (effect, stop)
  bool loop = false;  // sound: effect, music
  float value = 0;    // sound: effectsVolume

  // The line the scenario runner prints for this event.
  std::string json() const;
};

inline constexpr double kFrameStep = host::kFrameStep;

class HeadlessHost {
 public:
  // Resets the stage, the texture cache and the asset folders, and installs this host's audio,
  // log and Java recorders, and the album and frame capture when given (both must outlive the
  // host). Asset folders are searched first to last.
  HeadlessHost(Size surfacePixels, std::vector<std::string> assetFolders,
               PhotoAlbum* album = nullptr, FrameCapture capture = {});
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Boots the game as a device would: the app-init hook it is handed, the surface format, the
  // launch handler.
  void boot(AppInitHook appInit);
  // Advances n frames of exactly kFrameStep (nothing moves while the game is in the background).
  void frames(int n);

  // Points in surface pixels, origin top-left.
  void touchDown(int id, Vec2 pixels);
  void touchMove(int id, Vec2 pixels);
  void touchUp(int id, Vec2 pixels);
  void key(int keyCode);  // pressed then released
  void background();
  void foreground();

  // The events since the last clearEvents(), kept only while no observer listens: a run that
  // hears them as they happen would otherwise hold every one (a line that repeats `background`
  // ten million times held 4 GB of them).
  const std::vector<Event>& events() const { return events_; }
  void clearEvents() { events_.clear(); }
  // Called for every event as it happens (the runner prints from here).
  void setEventObserver(std::function<void(const Event&)> observer);
  // Called after every frame that frames() steps while the game is in the foreground, where a
  // host with a screen would draw it.
  void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }
  // Ids of looping effects started and not stopped.
  std::vector<unsigned> loopingEffects() const;
  bool musicPlaying() const;

  // From now on the recorded Java side lacks this static method: its lookup fails with a
  // pending Java exception, as on a device whose activity does not define it.
  void removeJavaMethod(std::string name);

 private:
  struct Impl;
  void record(Event e);

  Size surface_;
  std::vector<Event> events_;
  std::function<void(const Event&)> observer_;
  std::function<void()> frameObserver_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::headless
