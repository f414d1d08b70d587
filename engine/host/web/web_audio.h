// Sound through the page's WebAudio: the page decodes each file once and plays effects as
// buffer sources under the ids given here, and the music looping.
#pragma once

#include <string>

#include "engine/core/audio.h"

namespace eng::web {

class WebAudio : public Audio {
 public:
  void playMusic(const std::string& file, bool loop) override;
  void pauseMusic() override;
  void resumeMusic() override;
  unsigned playSound(const std::string& file, bool loop, float pitch, float pan,
                     float gain) override;
  void stopSound(unsigned id) override;
  void pauseSounds() override;
  void resumeSounds() override;
  void setSoundVolume(float volume) override;

 private:
  unsigned lastId_ = 0;
};

}  // namespace eng::web
