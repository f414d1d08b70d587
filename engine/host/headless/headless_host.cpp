// The headless host: a recording audio device, log sink and Java side (the shared hand-built
// VM whose static methods all exist and do nothing), and a stage driven in fixed steps of 1/60 s.
#include "headless_host.h"

#include <jni.h>

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/host/common/host_hooks.h"
#include "engine/java/jni_bridge.h"
#include "engine/java/recording_vm.h"
#include "json_text.h"

namespace eng::headless {

namespace {

using Recorder = std::function<void(Event)>;

Event soundEvent(const char* op) {
  Event e;
  e.type = Event::Type::Sound;
  e.name = op;
  return e;
}

// Plays nothing: each call becomes one Sound event handed to record_. The members beside it keep
// just enough state for looping() and musicPlaying() to answer without going through the events.
class RecordingAudio : public Audio {
 public:
  explicit RecordingAudio(Recorder record) : record_(std::move(record)) {}

  void playMusic(const std::string& file, bool loop) override {
    musicStarted_ = true;
    // A new track starts unpaused even if the one before it was paused.
    musicPaused_ = false;
    Event e = soundEvent("music");
    e.detail = file;
    e.loop = loop;
    record_(std::move(e));
  }
  void pauseMusic() override {
    musicPaused_ = true;
    record_(soundEvent("pauseMusic"));
  }
  void resumeMusic() override {
    musicPaused_ = false;
    record_(soundEvent("resumeMusic"));
  }
  unsigned playSound(const std::string& file, bool loop, float, float, float) override {
    // Ids start at 1 and rise for one-shot and looping effects alike, so the same sequence of
    // calls gives the same ids. The three unnamed floats are not recorded.
    unsigned id = ++lastEffect_;
    if (loop) looping_.insert(id);
    Event e = soundEvent("effect");
    e.detail = file;
    e.loop = loop;
    e.id = id;
    record_(std::move(e));
    return id;
  }
  void stopSound(unsigned id) override {
    // Erasing an id that is not in the set, such as a one-shot's, does nothing; the stop event is
    // recorded all the same.
    looping_.erase(id);
    Event e = soundEvent("stop");
    e.id = id;
    record_(std::move(e));
  }
  // Pausing leaves looping_ as it is, so paused loops still count as started and not stopped.
  void pauseSounds() override { record_(soundEvent("pauseEffects")); }
  void resumeSounds() override { record_(soundEvent("resumeEffects")); }
  void setSoundVolume(float volume) override {
    Event e = soundEvent("effectsVolume");
    e.value = volume;
    record_(std::move(e));
  }

  std::vector<unsigned> looping() const { return {looping_.begin(), looping_.end()}; }
  // Both flags are needed: a resume before any playMusic clears the pause but does not make music
  // play.
  bool musicPlaying() const { return musicStarted_ && !musicPaused_; }

 private:
  Recorder record_;
  unsigned lastEffect_ = 0;
  std::set<unsigned> looping_;
  bool musicStarted_ = false;
  bool musicPaused_ = false;
};

}  // namespace

std::string Event::json() const {
  std::string out = "{";
  auto key = [&out](const char* k) {
    // The text starts as "{", so a length above 1 means a member is already there and a comma must
    // come before the next.
    if (out.size() > 1) out += ',';
    appendJsonString(out, k);
    out += ':';
  };
  auto text = [&](const char* k, std::string_view v) {
    key(k);
    appendJsonString(out, v);
  };
  switch (type) {
    case Type::Screen:
      text("screen", name);
      break;
    case Type::Log:
      text("log", name);
      text("tag", detail);
      text("level", level);
      break;
    case Type::Java:
      text("java", name);
      text("signature", detail);
      break;
    case Type::Sound:
      text("sound", name);
      // Only the fields an operation uses are written: a stop of effect 3 gives
      // {"sound":"stop","id":3}, and pauseMusic gives its name alone.
      if (name == "effect" || name == "music") {
        text("file", detail);
        key("loop");
        out += loop ? "true" : "false";
      }
      if (name == "effect" || name == "stop") {
        key("id");
        out += std::to_string(id);
      }
      if (name == "effectsVolume") {
        key("value");
        appendJsonFloat(out, value);
      }
      break;
  }
  out += '}';
  return out;
}

// Holds the objects the installed hooks point at, so it must stay alive until removeHooks has
// returned. Audio and Java recorder each keep a copy of `record`, which leads back to the host.
struct HeadlessHost::Impl {
  explicit Impl(const Recorder& record)
      : audio(record), java([record](const std::string& name, const std::string& descriptor) {
          Event e;
          e.type = Event::Type::Java;
          e.name = name;
          e.detail = descriptor;
          record(std::move(e));
        }) {}
  RecordingAudio audio;
  java::RecordingJava java;
  java::JniSide javaSide;
};

HeadlessHost::HeadlessHost(Size surfacePixels, std::vector<std::string> assetFolders,
                           PhotoAlbum* album, FrameCapture capture)
    : surface_(surfacePixels) {
  // Built before the hooks, which take addresses inside it. The callbacks here and below capture
  // `this`, which is why the host must not be copied or moved.
  impl_ = std::make_unique<Impl>([this](Event e) { record(std::move(e)); });
  host::HostHooks hooks;
  hooks.surface = surface_;
  hooks.sceneShown = [this](Scene& scene) {
    Event e;
    e.type = Event::Type::Screen;
    e.name = host::screenName(scene);
    record(std::move(e));
  };
  hooks.assetFolders = std::move(assetFolders);
  hooks.audio = &impl_->audio;
  hooks.log = [this](LogPriority priority, const char* tag, const char* text) {
    Event e;
    e.type = Event::Type::Log;
    // A std::string cannot be built from a null pointer, so a null text or tag is recorded as
    // empty.
    e.name = text ? text : "";
    e.detail = tag ? tag : "";
    e.level = priorityName(priority);
    record(std::move(e));
  };
  hooks.java = &impl_->javaSide;
  hooks.album = album;
  hooks.capture = std::move(capture);
  // The VM is set before the hooks go in, so it is already there when the Java side is installed.
  java::setVM(impl_->java.vm());
  host::installHooks(hooks);
}

HeadlessHost::~HeadlessHost() {
  // Scenes go while the recorders are still in place, in case their teardown reports anything.
  host::removeHooks();
  // The VM goes after the hooks, so scene teardown can still reach Java, and only if it is still
  // this host's: one set since then stays.
  if (java::vm() == impl_->java.vm()) java::setVM(nullptr);
}

void HeadlessHost::boot(AppInitHook appInit) {
  if (appInit) appInit(impl_->java.env());
  // Looked up after the init hook has run, so an application the hook creates is found. With none,
  // boot ends here and nothing is launched.
  Application* app = Application::instance();
  if (!app) return;
  app->surfaceFormat();
  // Set again after the hook and surfaceFormat, so onLaunch sees this host's size whatever they
  // did to the stage.
  Stage::instance().setSurfaceSize(surface_);
  app->onLaunch();
}

void HeadlessHost::frames(int n) {
  Stage& stage = Stage::instance();
  for (int i = 0; i < n; ++i) {
    stage.step(kFrameStep);
    // Asked after the step, so a frame during which the game stops running is not reported to the
    // observer.
    if (frameObserver_ && stage.framesRunning()) frameObserver_();
  }
}

void HeadlessHost::touchDown(int id, Vec2 pixels) {
  // Ids and points go to the stage as given, without the id mapping or edge clamping of HostInput;
  // the caller picks its own touch ids.
  Stage::instance().touchDown(id, pixels);
}
void HeadlessHost::touchMove(int id, Vec2 pixels) {
  Stage::instance().touchMove(id, pixels);
}
void HeadlessHost::touchUp(int id, Vec2 pixels) {
  Stage::instance().touchUp(id, pixels);
}

void HeadlessHost::key(int keyCode) {
  // Both edges arrive with no frame between them, so the game never steps while the key is down.
  Stage::instance().keyPressed(keyCode);
  Stage::instance().keyReleased(keyCode);
}

void HeadlessHost::background() {
  if (Application* app = Application::instance()) app->onBackground();
}

void HeadlessHost::foreground() {
  if (Application* app = Application::instance()) app->onForeground();
}

void HeadlessHost::setEventObserver(std::function<void(const Event&)> observer) {
  // An empty function ends the listening, and record() goes back to storing events. Those stored
  // earlier are kept through either change.
  observer_ = std::move(observer);
}

std::vector<unsigned> HeadlessHost::loopingEffects() const {
  return impl_->audio.looping();
}
bool HeadlessHost::musicPlaying() const {
  return impl_->audio.musicPlaying();
}

void HeadlessHost::removeJavaMethod(std::string name) {
  impl_->java.removeMethod(std::move(name));
}

void HeadlessHost::record(Event e) {
  if (observer_) {
    observer_(e);
    return;
  }
  events_.push_back(std::move(e));
}

}  // namespace eng::headless
