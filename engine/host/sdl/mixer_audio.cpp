// SDL_mixer behind the engine's audio interface: music streamed from its file, effects decoded
// once per file, effect ids mapped to the mixer channels that play them.
#include "mixer_audio.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace eng::sdl {

namespace {

constexpr int kFirstChannels = 32;
// The game never has more than a handful of effects at once; past this a leak is playing.
constexpr int kMostChannels = 512;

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
    std::lock_guard lock(effectsMutex_);
    closing_ = true;
  }
  effectsChanged_.notify_all();
  if (preloader_) SDL_WaitThread(preloader_, nullptr);
  // Halted first: the mixer's thread must not be reading a chunk while it is freed.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  for (auto& [file, effect] : effects_)
    if (effect.chunk) Mix_FreeChunk(effect.chunk);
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
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  std::optional<std::string> path = find(file);
  if (!path) return;
  // From a stream rather than by name, so the mixer goes by the bytes and not by ".mp3".
  SDL_RWops* stream = SDL_RWFromFile(path->c_str(), "rb");
  music_ = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
  if (!music_) {
    reportOnce(file, "unplayable sound");
    return;
  }
  Mix_PlayMusic(music_, loop ? -1 : 1);
}

void MixerAudio::pauseMusic() {
  if (open_) Mix_PauseMusic();
}

void MixerAudio::resumeMusic() {
  if (open_) Mix_ResumeMusic();
}

namespace {

Mix_Chunk* decodeEffect(const std::string& path) {
  // One decode at a time: SDL_mixer's decoders share state, and two at once (the game's thread
  // playing a sound the decoding thread has not reached while it decodes another) failed one of
  // them now and then.
  static std::mutex oneAtATime;
  std::lock_guard lock(oneAtATime);
  SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
  return stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
}

}  // namespace

void MixerAudio::preloadSound(const std::string& file) {
  if (!open_ || !preload_) return;
  {
    std::lock_guard lock(effectsMutex_);
    if (effects_.count(file)) return;
  }
  std::optional<std::string> path = find(file);
  std::lock_guard lock(effectsMutex_);
  Effect& effect = effects_[file];
  if (!path) {
    effect.state = Effect::State::Done;
    return;
  }
  effect.path = *path;
  queued_.push_back(file);
  // Without a thread the effect is decoded where it is first played.
  if (!preloader_) {
    preloader_ = SDL_CreateThread(
        [](void* self) {
          static_cast<MixerAudio*>(self)->decodeQueued();
          return 0;
        },
        "sound decoder", this);
    if (!preloader_) queued_.clear();
  }
  effectsChanged_.notify_all();
}

void MixerAudio::decodeQueuedEffect(Effect& effect, std::unique_lock<std::mutex>& lock) {
  effect.state = Effect::State::Decoding;
  lock.unlock();
  Mix_Chunk* chunk = decodeEffect(effect.path);
  lock.lock();
  effect.chunk = chunk;
  effect.state = Effect::State::Done;
  effectsChanged_.notify_all();
}

void MixerAudio::decodeQueued() {
  std::unique_lock lock(effectsMutex_);
  for (;;) {
    effectsChanged_.wait(lock, [&] { return closing_ || !queued_.empty(); });
    if (closing_) return;
    Effect& effect = effects_[queued_.front()];
    queued_.pop_front();
    if (effect.state != Effect::State::Queued) continue;  // taken by the game's thread meanwhile
    decodeQueuedEffect(effect, lock);
  }
}

Mix_Chunk* MixerAudio::chunkFor(const std::string& file) {
  std::unique_lock lock(effectsMutex_);
  auto it = effects_.find(file);
  if (it == effects_.end()) {
    // Never asked for ahead: found and decoded here.
    lock.unlock();
    std::optional<std::string> path = find(file);
    Mix_Chunk* chunk = path ? decodeEffect(*path) : nullptr;
    if (path && !chunk) reportOnce(file, "unplayable sound");
    lock.lock();
    effects_[file] = {.state = Effect::State::Done, .path = {}, .chunk = chunk};
    return chunk;
  }
  Effect& effect = it->second;
  if (effect.state == Effect::State::Queued) {
    // Quicker to decode it here than to wait for its turn.
    decodeQueuedEffect(effect, lock);
  }
  effectsChanged_.wait(lock, [&] { return effect.state == Effect::State::Done; });
  Mix_Chunk* chunk = effect.chunk;
  const bool found = !effect.path.empty();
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
