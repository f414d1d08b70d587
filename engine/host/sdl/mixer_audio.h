// The desktop's audio: SDL_mixer plays the background music and the effects. Files are found
// through the asset folders and read by their content, whatever their names end in.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL_mixer.h>
#include <SDL_thread.h>

#include "engine/core/audio.h"

namespace eng::sdl {

class MixerAudio : public Audio {
 public:
  // Opens the audio device. When that fails, `isOpen()` is false, one line is logged and
  // every call below does nothing (effects still get ids).
  // `preload` false: preloadSound() does nothing, so that each file is opened where it is first
  // played (tests that tell files apart by who opens them).
  explicit MixerAudio(bool preload = true);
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
  // The file is found now (a missing one is reported now) and decoded on a thread of its own.
  void preloadSound(const std::string& file) override;
  void pauseSounds() override;
  void resumeSounds() override;
  void setSoundVolume(float volume) override;

  // Returns once every effect readied ahead has been decoded (tests).
  void awaitPreloaded();

 private:
  // An effect's chunk, decoded. With the decoding thread, one not decoded yet is not waited for
  // (its file may be stalled): it goes first in the thread's line and is skipped, said once;
  // without it, it is decoded here.
  Mix_Chunk* chunkFor(const std::string& file);
  // Starts the decoding thread unless it runs; false when there is none to be had.
  bool startDecoder();
  int freeChannel();
  void applyVolume(int channel);
  void reportOnce(const std::string& file, const char* problem);
  // The path of a sound file, or nothing after reporting why (missing, or refused).
  std::optional<std::string> find(const std::string& file);

  bool open_ = false;
  bool preload_ = true;
  struct Effect {
    enum class State { Queued, Decoding, Done };
    State state = State::Queued;
    bool found = false;
    Mix_Chunk* chunk = nullptr;  // null when done: the file cannot be played
  };
  // What the decoding thread shares with the game's: it outlives the mixer, so that the mixer
  // can end without waiting for a thread held in a file's read. Guarded by `mutex`.
  struct Effects {
    std::unordered_map<std::string, Effect> byFile;
    std::deque<std::string> queued;
    // The music: its file is read whole on the decoding thread (a stream read on the mixer's
    // own thread would hold the device, and every call the game makes to it, on a stalled
    // file), then it starts from memory there. A later playMusic() makes a new ticket, so a
    // read that ends after it is dropped.
    std::string musicFile;  // to be read; empty: none
    bool musicLoop = false;
    bool musicPaused = false;
    std::uint64_t musicTicket = 0;
    std::vector<std::uint8_t> musicBytes;  // what `music` plays from
    Mix_Music* music = nullptr;
    std::string musicProblem;  // a music file that could not be played, to be said
    bool closing = false;
    std::mutex mutex;
    std::condition_variable changed;
  };
  // Reads and decodes a queued effect with `lock` (on effects.mutex) let go meanwhile, either
  // thread; the chunk is kept unless the mixer has closed meanwhile.
  static void decodeQueuedEffect(Effects& effects, const std::string& file,
                                 std::unique_lock<std::mutex>& lock);
  // Reads the music asked for and starts it, with `lock` let go over the read, either thread.
  static void readMusic(Effects& effects, std::unique_lock<std::mutex>& lock);
  // The decoding thread's loop: the music asked for, then the queued effects in turn, until the
  // mixer closes.
  static void decodeQueued(const std::shared_ptr<Effects>& effects);
  std::shared_ptr<Effects> effects_ = std::make_shared<Effects>();
  // An SDL thread rather than a std::thread: SDL keeps per-thread state (its error text) that
  // it frees only when one of its own threads ends.
  SDL_Thread* preloader_ = nullptr;
  // Says the music that could not be played, once, on the game's thread.
  void sayMusicProblem();
  // Says once a run that `file` was played before it was ready.
  void sayNotReady(const std::string& file);
  std::unordered_map<std::string, bool> notReady_;
  std::unordered_map<std::string, bool> reported_;
  // Per mixer channel: the effect id it plays (0 for none) and that effect's own gain.
  std::vector<unsigned> channelEffect_;
  std::vector<float> channelGain_;
  unsigned lastId_ = 0;
  float effectsVolume_ = 1;
};

}  // namespace eng::sdl
