// Audio interface: looping background music and one-shot or looping effects. Hosts implement
// it (a mixer on the desktop, a recorder in the headless host); without a host it is silent.
#pragma once

#include <string>

namespace eng {

class Audio {
 public:
  virtual ~Audio() = default;

  virtual void playMusic(const std::string& file, bool loop) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;

  // Returns an id for stopSound; 0 is never a valid id.
  virtual unsigned playSound(const std::string& file, bool loop = false, float pitch = 1.0f,
                             float pan = 0.0f, float gain = 1.0f) = 0;
  virtual void stopSound(unsigned id) = 0;
  // Readies an effect ahead of its first play, off the game's thread where the host can, so
  // that the touch that first plays it does not wait for its decoding. Plays nothing, and a
  // host with nothing to ready ignores it.
  virtual void preloadSound(const std::string& file) { (void)file; }
  virtual void pauseSounds() = 0;
  virtual void resumeSounds() = 0;
  // 0 is silent, 1 is full volume; anything above 1 is full volume too.
  virtual void setSoundVolume(float volume) = 0;
};

// The host's audio, or a silent stand-in when no host has installed one.
Audio& audio();
// The host keeps ownership; pass nullptr to go back to silence.
void setAudio(Audio* audio);

}  // namespace eng
