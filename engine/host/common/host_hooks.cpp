// The one set-up and teardown of the process-wide hooks.
#include "host_hooks.h"

#include "engine/core/assets.h"
#include "engine/core/audio.h"
#include "engine/core/java_side.h"
#include "engine/core/particles.h"
#include "engine/core/photo_album.h"
#include "engine/core/photo_keeper.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"

namespace eng::host {

namespace {

// What installHooks put in place, so that removeHooks takes back only that.
HostHooks& installed() {
  static HostHooks hooks;
  return hooks;
}

}  // namespace

void installHooks(const HostHooks& hooks) {
  // The copy is taken first, since removeHooks later compares the live hooks with it. The audio,
  // Java side and album in it are plain pointers that nothing here owns, so those objects must
  // live until removeHooks has run.
  installed() = hooks;
  if (hooks.log) setLogSink(hooks.log);
  Stage& stage = Stage::instance();
  stage.reset();
  // Size and observer follow the reset, so nothing the reset does can undo them.
  stage.setSurfaceSize(hooks.surface);
  stage.setSceneShownObserver(hooks.sceneShown);
  TextureCache::instance().clear();
  ParticleSystem::clearFileCache();
  assets::setFolders(hooks.assetFolders);
  if (hooks.audio) setAudio(hooks.audio);
  if (hooks.java) setJavaSide(hooks.java);
  if (hooks.album) setPhotoAlbum(hooks.album);
  if (hooks.capture) setFrameCapture(hooks.capture);
  PhotoKeeper& keeper = photoKeeper();
  keeper.reset();
  keeper.setWorker(hooks.photoThread);
  // Encoder and later capture are passed on even when empty, unlike the guarded hooks above, so
  // those of an earlier host do not linger.
  keeper.setEncoder(hooks.photoEncoder);
  keeper.setLaterCapture(hooks.photoCapture);
}

void removeHooks() {
  HostHooks& hooks = installed();
  photoKeeper().reset();
  photoKeeper().setWorker(false);
  photoKeeper().setEncoder({});
  photoKeeper().setLaterCapture({});
  Stage& stage = Stage::instance();
  // The observer goes before the reset, so no scene change during the teardown calls back into the
  // host.
  stage.setSceneShownObserver({});
  stage.reset();
  TextureCache::instance().clear();
  if (hooks.capture) setFrameCapture({});
  if (hooks.album && &photoAlbum() == hooks.album) setPhotoAlbum(nullptr);
  if (hooks.java && &javaSide() == hooks.java) setJavaSide(nullptr);
  if (hooks.audio && &audio() == hooks.audio) setAudio(nullptr);
  if (hooks.log) setLogSink({});
  // Emptying the record lets go of the host's callbacks, and a second call then leaves log, audio,
  // Java side and album alone.
  hooks = HostHooks();
}

const std::string& screenName(const Scene& scene) {
  // Static, because the function returns a reference that must outlive the call when the scene has
  // no child.
  static const std::string none;
  return scene.childCount() > 0 ? scene.childAt(0)->name() : none;
}

}  // namespace eng::host
