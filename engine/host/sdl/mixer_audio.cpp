// SDL_mixer behind the engine's audio interface: music streamed from its file, effects decoded
// once per file, effect ids mapped to the mixer channels that play them.
#include "mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace eng::sdl {

namespace {

constexpr int kFirstChannels = 32;
// The game never has more than a handful of effects at once; past this a leak is playing.
constexpr int kMostChannels = 512;

// One decode at a time: SDL_mixer's decoders share state, and two at once (the game's thread
// playing a sound the decoding thread has not reached while it decodes another) failed one of
// them now and then. Held only while bytes already read are decoded, never over a file's read.
// Never destroyed: a decoding thread the mixer did not wait for may still take it at exit.
std::mutex& decodeLock() {
  static auto* lock = new std::mutex();
  return *lock;
}

float clampUnit(float v) {
  if (!(v > 0)) return 0;  // also NaN
  return v > 1 ? 1 : v;
}

}  // namespace

MixerAudio::MixerAudio(bool preload) : preload_(preload) {
  // SDL counts the users of a subsystem, so this pairs with the quit below whoever came first.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logWrite(LogPriority::Warn, kEngineLogTag, "no audio device (%s): the game stays silent",
             SDL_GetError());
    return;
  }
  // Decoders for real art in --assets; the placeholders need none of them.
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logWrite(LogPriority::Warn, kEngineLogTag, "no audio device (%s): the game stays silent",
             Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  int channels = Mix_AllocateChannels(kFirstChannels);
  channelEffect_.assign(static_cast<std::size_t>(channels), 0);
  channelGain_.assign(static_cast<std::size_t>(channels), 1.0f);
}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  {
    std::lock_guard lock(effects_->mutex);
    effects_->closing = true;
  }
  effects_->changed.notify_all();
  // Not waited for: it may be held in a file's read. It decodes nothing once it sees closing.
  if (preloader_) SDL_DetachThread(preloader_);
  std::lock_guard decoding(decodeLock());
  // Halted first: the mixer's thread must not be reading a chunk while it is freed.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  {
    std::lock_guard lock(effects_->mutex);
    if (effects_->music) Mix_FreeMusic(effects_->music);
    effects_->music = nullptr;
    for (auto& [file, effect] : effects_->byFile) {
      if (effect.chunk) Mix_FreeChunk(effect.chunk);
      effect.chunk = nullptr;
    }
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::reportOnce(const std::string& file, const char* problem) {
  if (reported_[file]) return;
  reported_[file] = true;
  logWrite(LogPriority::Error, kEngineLogTag, "%s \"%s\", playing nothing", problem, file.c_str());
}

std::optional<std::string> MixerAudio::find(const std::string& file) {
  std::vector<std::string> passedOver;
  std::optional<std::string> path = assets::resolve(file, &passedOver);
  if (!path) {
    reportOnce(file,
               passedOver.empty()
                   ? "missing sound"
                   : ("refused sound (" + assets::describeProblems(passedOver) + ")").c_str());
  }
  return path;
}

void MixerAudio::playMusic(const std::string& file, bool loop) {
  if (!open_) return;
  sayMusicProblem();
  {
    std::lock_guard lock(effects_->mutex);
    Mix_HaltMusic();
    if (effects_->music) Mix_FreeMusic(effects_->music);
    effects_->music = nullptr;
    effects_->musicBytes.clear();
    effects_->musicFile.clear();
    ++effects_->musicTicket;
  }
  if (!find(file)) return;
  const bool elsewhere = preload_ && startDecoder();
  std::unique_lock lock(effects_->mutex);
  effects_->musicFile = file;
  effects_->musicLoop = loop;
  effects_->musicPaused = false;
  if (elsewhere) {
    effects_->changed.notify_all();
    return;
  }
  readMusic(*effects_, lock);
  lock.unlock();
  sayMusicProblem();
}

void MixerAudio::readMusic(Effects& effects, std::unique_lock<std::mutex>& lock) {
  const std::string file = std::move(effects.musicFile);
  effects.musicFile.clear();
  const std::uint64_t ticket = effects.musicTicket;
  lock.unlock();
  std::vector<std::uint8_t> bytes;
  const bool read = assets::readFile(file, bytes);
  std::lock_guard decoding(decodeLock());
  lock.lock();
  // Asked for another meanwhile, or the mixer is closing.
  if (effects.closing || ticket != effects.musicTicket) return;
  if (read && bytes.size() <= static_cast<std::size_t>(INT32_MAX)) {
    effects.musicBytes = std::move(bytes);
    SDL_RWops* stream =
        SDL_RWFromConstMem(effects.musicBytes.data(), static_cast<int>(effects.musicBytes.size()));
    effects.music = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
  }
  if (!effects.music) {
    effects.musicBytes.clear();
    effects.musicProblem = file;
    return;
  }
  Mix_PlayMusic(effects.music, effects.musicLoop ? -1 : 1);
  if (effects.musicPaused) Mix_PauseMusic();
}

void MixerAudio::sayMusicProblem() {
  std::string file;
  {
    std::lock_guard lock(effects_->mutex);
    file.swap(effects_->musicProblem);
  }
  if (!file.empty()) reportOnce(file, "unplayable sound");
}

void MixerAudio::pauseMusic() {
  if (!open_) return;
  std::lock_guard lock(effects_->mutex);
  effects_->musicPaused = true;
  Mix_PauseMusic();
}

void MixerAudio::resumeMusic() {
  if (!open_) return;
  std::lock_guard lock(effects_->mutex);
  effects_->musicPaused = false;
  Mix_ResumeMusic();
}

bool MixerAudio::startDecoder() {
  if (preloader_) return true;
  auto* shared = new std::shared_ptr<Effects>(effects_);
  preloader_ = SDL_CreateThread(
      [](void* data) {
        std::unique_ptr<std::shared_ptr<Effects>> effects(
            static_cast<std::shared_ptr<Effects>*>(data));
        decodeQueued(*effects);
        return 0;
      },
      "sound decoder", shared);
  if (!preloader_) delete shared;
  return preloader_ != nullptr;
}

void MixerAudio::preloadSound(const std::string& file) {
  if (!open_ || !preload_) return;
  {
    std::lock_guard lock(effects_->mutex);
    if (effects_->byFile.count(file)) return;
  }
  std::optional<std::string> path = find(file);
  std::lock_guard lock(effects_->mutex);
  Effect& effect = effects_->byFile[file];
  if (!path) {
    effect.state = Effect::State::Done;
    return;
  }
  effect.found = true;
  // Without a thread the effect is decoded where it is first played.
  if (!startDecoder()) return;
  effects_->queued.push_back(file);
  effects_->changed.notify_all();
}

void MixerAudio::decodeQueuedEffect(Effects& effects, const std::string& file,
                                    std::unique_lock<std::mutex>& lock) {
  effects.byFile[file].state = Effect::State::Decoding;
  lock.unlock();
  // The file is read with no lock held, so that a read that stalls holds up only this effect.
  std::vector<std::uint8_t> bytes;
  const bool read = assets::readFile(file, bytes);
  std::lock_guard decoding(decodeLock());
  lock.lock();
  const bool closing = effects.closing;
  lock.unlock();
  Mix_Chunk* chunk = nullptr;
  if (read && !closing && bytes.size() <= static_cast<std::size_t>(INT32_MAX)) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
  }
  lock.lock();
  Effect& effect = effects.byFile[file];
  effect.chunk = chunk;
  effect.state = Effect::State::Done;
  effects.changed.notify_all();
}

void MixerAudio::decodeQueued(const std::shared_ptr<Effects>& effects) {
  std::unique_lock lock(effects->mutex);
  for (;;) {
    effects->changed.wait(lock, [&] {
      return effects->closing || !effects->musicFile.empty() || !effects->queued.empty();
    });
    if (effects->closing) return;
    if (!effects->musicFile.empty()) {
      readMusic(*effects, lock);
      continue;
    }
    std::string file = std::move(effects->queued.front());
    effects->queued.pop_front();
    // Taken by the game's thread meanwhile.
    if (effects->byFile[file].state != Effect::State::Queued) continue;
    decodeQueuedEffect(*effects, file, lock);
  }
}

void MixerAudio::awaitPreloaded() {
  std::unique_lock lock(effects_->mutex);
  effects_->changed.wait(lock, [&] {
    return effects_->queued.empty() &&
           std::none_of(effects_->byFile.begin(), effects_->byFile.end(), [](const auto& entry) {
             return entry.second.state == Effect::State::Decoding;
           });
  });
}

void MixerAudio::sayNotReady(const std::string& file) {
  if (notReady_[file]) return;
  notReady_[file] = true;
  logWrite(LogPriority::Info, kEngineLogTag,
           "sound \"%s\" is still being read: skipped until it is ready", file.c_str());
}

Mix_Chunk* MixerAudio::chunkFor(const std::string& file) {
  // Asked for ahead or not, a sound is read on the decoding thread where there is one.
  preloadSound(file);
  std::unique_lock lock(effects_->mutex);
  auto it = effects_->byFile.find(file);
  if (it == effects_->byFile.end()) {
    // No decoding thread: found and decoded here.
    lock.unlock();
    const bool found = find(file).has_value();
    lock.lock();
    Effect& effect = effects_->byFile[file];
    effect.found = found;
    effect.state = Effect::State::Done;
    if (found) decodeQueuedEffect(*effects_, file, lock);
    it = effects_->byFile.find(file);
  } else if (it->second.state == Effect::State::Queued && !preloader_) {
    decodeQueuedEffect(*effects_, file, lock);
  } else if (it->second.state != Effect::State::Done) {
    // The game's thread never waits on a file: a sound not decoded yet goes first in line and is
    // skipped this time.
    std::deque<std::string>& queued = effects_->queued;
    auto waiting = std::find(queued.begin(), queued.end(), file);
    if (waiting != queued.end()) {
      queued.erase(waiting);
      queued.push_front(file);
    }
    lock.unlock();
    sayNotReady(file);
    return nullptr;
  }
  Mix_Chunk* chunk = it->second.chunk;
  const bool found = it->second.found;
  lock.unlock();
  if (found && !chunk) reportOnce(file, "unplayable sound");
  return chunk;
}

int MixerAudio::freeChannel() {
  int count = static_cast<int>(channelEffect_.size());
  // A paused channel counts as playing, so a paused effect keeps its channel.
  for (int channel = 0; channel < count; ++channel)
    if (!Mix_Playing(channel)) return channel;
  if (count >= kMostChannels) return -1;
  int grown = Mix_AllocateChannels(count * 2);
  channelEffect_.resize(static_cast<std::size_t>(grown), 0);
  channelGain_.resize(static_cast<std::size_t>(grown), 1.0f);
  return grown > count ? count : -1;
}

void MixerAudio::applyVolume(int channel) {
  float gain = channelGain_[static_cast<std::size_t>(channel)];
  Mix_Volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * effectsVolume_ * gain)));
}

unsigned MixerAudio::playSound(const std::string& file, bool loop, float, float pan, float gain) {
  // Ids are handed out even when nothing plays, so the game's bookkeeping stays the same.
  if (++lastId_ == 0) ++lastId_;
  unsigned id = lastId_;
  if (!open_) return id;
  sayMusicProblem();
  Mix_Chunk* chunk = chunkFor(file);
  int channel = chunk ? freeChannel() : -1;
  if (channel < 0) return id;
  std::size_t slot = static_cast<std::size_t>(channel);
  channelGain_[slot] = clampUnit(gain);
  applyVolume(channel);
  // The mixer cannot change pitch; every sound of the game plays at its own.
  float p = std::isfinite(pan) ? std::fmax(-1.0f, std::fmin(1.0f, pan)) : 0.0f;
  auto left = static_cast<Uint8>(std::lround(255 * (p > 0 ? 1 - p : 1)));
  auto right = static_cast<Uint8>(std::lround(255 * (p < 0 ? 1 + p : 1)));
  Mix_SetPanning(channel, left, right);
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return id;
  channelEffect_[slot] = id;
  return id;
}

void MixerAudio::stopSound(unsigned id) {
  if (!open_ || id == 0) return;
  for (std::size_t channel = 0; channel < channelEffect_.size(); ++channel) {
    // A channel that has since taken another effect no longer answers to this id.
    if (channelEffect_[channel] != id) continue;
    Mix_HaltChannel(static_cast<int>(channel));
    channelEffect_[channel] = 0;
  }
}

void MixerAudio::pauseSounds() {
  if (open_) Mix_Pause(-1);
}

void MixerAudio::resumeSounds() {
  if (open_) Mix_Resume(-1);
}

void MixerAudio::setSoundVolume(float volume) {
  effectsVolume_ = clampUnit(volume);
  if (!open_) return;
  for (std::size_t channel = 0; channel < channelEffect_.size(); ++channel)
    applyVolume(static_cast<int>(channel));
}

}  // namespace eng::sdl
