// The audio calls handed to the page's sound player (Module.sound in tools/web/page/page.js).
#include "web_audio.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

// The page's sound player (Module.sound in tools/web/page/page.js). Every call is safe before the
// page has its audio context, which browsers allow only after a touch or a key: the player then
// remembers the music to start and drops effects.
EM_JS(void, pageMusic, (const char* op, const char* file, int loop),
      { Module.sound.music(UTF8ToString(op), file ? UTF8ToString(file) : "", !!loop); });
EM_JS(void, pageEffect,
      (unsigned id, const char* file, int loop, float pitch, float pan, float gain),
      { Module.sound.play(id, UTF8ToString(file), !!loop, pitch, pan, gain); });
EM_JS(void, pageEffects, (const char* op, unsigned id, float value),
      { Module.sound.effects(UTF8ToString(op), id, value); });

namespace eng::web {

void WebAudio::playMusic(const std::string& file, bool loop) {
  pageMusic("play", file.c_str(), loop);
}
void WebAudio::pauseMusic() {
  pageMusic("pause", nullptr, 0);
}
void WebAudio::resumeMusic() {
  pageMusic("resume", nullptr, 0);
}

unsigned WebAudio::playSound(const std::string& file, bool loop, float pitch, float pan,
                             float gain) {
  unsigned id = ++lastId_;
  if (id == 0) id = ++lastId_;  // 0 is never an id, even after wrapping
  pageEffect(id, file.c_str(), loop, pitch, pan, gain);
  return id;
}
void WebAudio::stopSound(unsigned id) {
  pageEffects("stop", id, 0);
}
void WebAudio::pauseSounds() {
  pageEffects("pause", 0, 0);
}
void WebAudio::resumeSounds() {
  pageEffects("resume", 0, 0);
}
void WebAudio::setSoundVolume(float volume) {
  pageEffects("volume", 0, volume < 0 ? 0 : volume > 1 ? 1 : volume);
}

}  // namespace eng::web
