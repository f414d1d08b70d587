// The silent stand-in used until a host installs its audio.
#include "audio.h"

namespace eng {

namespace {
class SilentAudio : public Audio {
 public:
  void playMusic(const std::string&, bool) override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  unsigned playSound(const std::string&, bool, float, float, float) override { return ++next_; }
  void stopSound(unsigned) override {}
  void pauseSounds() override {}
  void resumeSounds() override {}
  void setSoundVolume(float) override {}

 private:
  unsigned next_ = 0;
};

SilentAudio silent;
Audio* current = &silent;
}  // namespace

Audio& audio() {
  return *current;
}
void setAudio(Audio* a) {
  current = a ? a : &silent;
}

}  // namespace eng
