// The process-wide hooks every host installs before the game runs and takes back after it:
// written once here from one description, so that no host sets them by hand and none forgets
// one. The stage, the texture cache and the particle files start afresh with them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/log.h"
#include "engine/core/photo_keeper.h"
#include "engine/core/picture.h"

namespace eng {
class Audio;
class JavaSide;
class PhotoAlbum;
class Scene;
}  // namespace eng

namespace eng::host {

struct HostHooks {
  // The game's surface in pixels, whatever size the host then shows it at.
  Size surface{768, 1024};
  // Where log lines go.
  LogSink log;
  // Asset folders, searched first to last.
  std::vector<std::string> assetFolders;
  // Each hook left empty is left as it is (the engine's stand-in, unless a caller set its own:
  // silence, a Java side without methods, an album that keeps nothing, no pictures).
  Audio* audio = nullptr;
  JavaSide* java = nullptr;
  PhotoAlbum* album = nullptr;
  // How the host draws the frame into a picture; empty: it cannot.
  FrameCapture capture;
  // Photos are encoded and written on a thread of their own (see PhotoKeeper); off, at the tap,
  // where a host has no threads or its outputs must not hang on a thread's timing.
  bool photoThread = false;
  // Or, without the thread, the host's own encoder that answers later (see PhotoKeeper).
  PhotoKeeper::Encoder photoEncoder;
  // A photo's frame drawn at the tap and read back over the frames after (see PhotoKeeper);
  // empty: photos are captured at once through `capture`.
  PhotoKeeper::LaterCapture photoCapture;
  // Told of each scene that becomes the running one.
  std::function<void(Scene&)> sceneShown;
};

// Starts the stage and the caches afresh and installs `hooks`. One set at a time.
void installHooks(const HostHooks& hooks);
// Ends what the installed hooks started: the photos still being written first, into the album
// they were taken for, then the scenes, while log, audio and Java side are
// still there for their teardown, then the pictures, then every hook (each only if it is still
// the one installed here).
void removeHooks();

// A screen's layer carries its class name: the name of the screen a scene shows.
const std::string& screenName(const Scene& scene);

}  // namespace eng::host
