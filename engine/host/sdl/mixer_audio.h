// The desktop's audio: SDL_mixer plays the background music and the effects. Files are found
// through the asset folders and read by their content, whatever their names end in.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL_mixer.h>

#include "engine/core/audio.h"

namespace eng::sdl {

class MixerAudio : public Audio {
 public:
  // Opens the audio device. When that fails, `isOpen()` is false, one line is logged and
  // every call below does nothing (effects still get ids).
  MixerAudio();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool isOpen() const { return open_; }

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
  Mix_Chunk* chunkFor(const std::string& file);
  int freeChannel();
  void applyVolume(int channel);
  void reportOnce(const std::string& file, const char* problem);
  // The path of a sound file, or nothing after reporting why (missing, or refused).
  std::optional<std::string> find(const std::string& file);

  bool open_ = false;
  Mix_Music* music_ = nullptr;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: the file cannot be played
  std::unordered_map<std::string, bool> reported_;
  // Per mixer channel: the effect id it plays (0 for none) and that effect's own gain.
  std::vector<unsigned> channelEffect_;
  std::vector<float> channelGain_;
  unsigned lastId_ = 0;
  float effectsVolume_ = 1;
};

}  // namespace eng::sdl
