// The silent stand-in used until a host installs its audio.
#include "audio.h"

namespace eng {

namespace {
class SilentAudio : public Audio {
 public:
  void playMusic(const std::string&, bool) override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  unsigned playEffect(const std::string&, bool, float, float, float) override { return ++next_; }
  void stopEffect(unsigned) override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void setEffectsVolume(float) override {}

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
