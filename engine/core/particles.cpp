// Particle systems: loading from property-list files, the emitter simulation and drawing.
#include "particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include "assets.h"
#include "log.h"
#include "stage.h"
#include "texture.h"

namespace eng {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

// What was read from one file last time. Bursts are made again and again from the same few
// files (ten at once when the towel dries the face), so each is parsed and its texture unpacked
// once while its bytes stay the same, and each problem is logged once.
struct CachedFile {
  bool filled = false;
  bool readable = false;
  std::vector<std::uint8_t> bytes;
  bool parsed = false;
  ParticleConfig config;
  std::string error;
  bool reported = false;
};

std::unordered_map<std::string, CachedFile>& fileCache() {
  static std::unordered_map<std::string, CachedFile> cache;
  return cache;
}

// Systems whose texture problem is already in the log, by file.
std::unordered_set<std::string>& textureReports() {
  static std::unordered_set<std::string> reported;
  return reported;
}

float clamp01(float v) {
  return v > 0 ? (v < 1 ? v : 1) : 0;
}  // NaN goes to 0

std::uint8_t toByte(float v) {
  return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f);
}

std::string folderOf(const std::string& file) {
  std::size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Texture names already reported missing: a missing picture is one fault, however many lists
// name it, so only the first list to look for it says so.
std::unordered_set<std::string>& missingTextures() {
  static std::unordered_set<std::string> reported;
  return reported;
}

// Particles alive in every system together.
int liveTotal = 0;

}  // namespace

int ParticleSystem::liveParticles() {
  return liveTotal;
}

ParticleSystem::~ParticleSystem() {
  liveTotal -= count_;
}

void ParticleSystem::clearFileCache() {
  fileCache().clear();
  textureReports().clear();
  missingTextures().clear();
}

ParticleSystem::ParticleSystem(const std::string& file) {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> passedOver;
  bool readable = assets::readFile(file, bytes, &passedOver, kMaxListFileBytes);
  CachedFile& entry = fileCache()[file];
  if (!entry.filled || entry.readable != readable || entry.bytes != bytes) {
    entry = CachedFile{};
    entry.filled = true;
    entry.readable = readable;
    entry.bytes = std::move(bytes);
    textureReports().erase(file);
    if (!readable) {
      entry.error = !assets::isSafeName(file) ? "its name leaves the asset folders"
                    : passedOver.empty()
                        ? "it is missing"
                        : "it cannot be read (" + assets::describeProblems(passedOver) + ")";
    } else {
      entry.parsed =
          parseParticleList(entry.bytes.data(), entry.bytes.size(), entry.config, entry.error);
    }
  }
  if (entry.parsed) {
    setUp(entry.config, file);
    return;
  }

  if (!entry.reported) {
    logWrite(LogPriority::Error, kEngineLogTag, "particle file \"%s\" not loaded: %s", file.c_str(),
             entry.error.c_str());
    entry.reported = true;
  }
  file_ = file;
  setAnchor({0.5f, 0.5f});
  // It takes a seed all the same, so that one broken file does not shift every later system's.
  rng_->seed(Stage::instance().nextSeed());
}

ParticleSystem::ParticleSystem(const ParticleConfig& config, std::string name) {
  setUp(config, std::move(name));
}

void ParticleSystem::setUp(const ParticleConfig& config, std::string name) {
  ParticleSystem* system = this;
  system->file_ = std::move(name);
  system->config_ = config;
  // Code-built configurations skip the parser's checks, so the pool size is bounded here too.
  system->config_.maxParticles = std::clamp(config.maxParticles, 0, 100000);
  system->loadTexture();
  // The picture is decoded and cached by now; every burst of a file would otherwise carry its
  // own copy of the packed bytes for as long as its scene lives.
  system->config_.textureImageData = {};
  system->empty_ = false;
  system->active_ = true;
  system->reservePool();
  // The editor's canvas point is where the emitter sits until the game places it.
  system->setPosition(config.sourcePosition);
  system->setAnchor({0.5f, 0.5f});
  system->setTicking(true);
  system->rng_->seed(Stage::instance().nextSeed());
}

void ParticleSystem::loadTexture() {
  texture_.reset();
  std::string problem;
  const std::string& name = config_.textureFileName;
  if (!config_.textureImageData.empty()) {
    std::string why;
    int width = 0, height = 0;
    const std::vector<std::uint8_t>& png = config_.textureImageData;
    if (checkPng(png.data(), png.size(), width, height, &why) &&
        (width > kMaxEmbeddedTextureSide || height > kMaxEmbeddedTextureSide)) {
      why = std::to_string(width) + " x " + std::to_string(height) + " is over its cap of " +
            std::to_string(kMaxEmbeddedTextureSide) + " a side";
    } else {
      texture_ = TextureCache::instance().loadFromPng(file_ + "#texture", png, &why);
      if (texture_) return;
    }
    problem = "has an embedded texture that cannot be used (" + why + ")";
  }
  if (problem.empty() || !name.empty()) {
    if (name.empty()) {
      problem = "names no texture";
    } else if (name.size() > assets::kMaxNameBytes) {
      problem = "refuses a texture name of " + std::to_string(name.size()) + " bytes (at most " +
                std::to_string(assets::kMaxNameBytes) + ")";
    } else if (!assets::isSafeName(name)) {
      problem = "refuses texture name \"" + name + "\", which leaves the asset folders";
    } else {
      // Editors save the picture beside the list, so the list's own folder is searched first.
      std::string beside = folderOf(file_) + name;
      std::string found = !folderOf(file_).empty() && assets::resolve(beside) ? beside
                          : assets::resolve(name)                             ? name
                                                                              : std::string();
      if (found.empty()) {
        if (!missingTextures().insert(name).second) return;
        problem = "cannot find texture \"" + name + "\"";
      } else {
        // A broken picture's placeholder would paint every particle as a checkerboard, so
        // plain quads stand in for it (texture()); the cache reports it.
        texture_ = TextureCache::instance().load(found);
        return;
      }
    }
  }
  if (textureReports().insert(file_).second) {
    logWrite(LogPriority::Error, kEngineLogTag,
             "particle file \"%s\" %s; its particles are drawn as plain quads", file_.c_str(),
             problem.c_str());
  }
}

float ParticleSystem::randomMinus1To1() {
  // Built by hand from the raw 32-bit draws: library distributions differ between versions,
  // and runs must repeat exactly everywhere.
  return static_cast<float>(static_cast<double>((*rng_)()) * (2.0 / 4294967295.0) - 1.0);
}

void ParticleSystem::emitOne() {
  const ParticleConfig& c = config_;
  // Every draw is its own statement: the order of draws is part of what makes runs repeat.
  float life = c.lifespan + c.lifespanVariance * randomMinus1To1();
  if (!(life > 0)) return;
  if (static_cast<std::size_t>(count_) == particles_.size()) particles_.emplace_back();
  Particle& p = particles_[static_cast<std::size_t>(count_)];
  p = Particle{};
  p.timeToLive = life;
  p.pos.x = c.sourcePositionVariance.x * randomMinus1To1();
  p.pos.y = c.sourcePositionVariance.y * randomMinus1To1();
  if (c.positionType == ParticleConfig::PositionType::Free)
    p.startPos = parentTransform().apply({});

  float startColor[4], endColor[4];
  for (int i = 0; i < 4; ++i) {
    startColor[i] = clamp01(c.startColor[i] + c.startColorVariance[i] * randomMinus1To1());
  }
  for (int i = 0; i < 4; ++i) {
    endColor[i] = clamp01(c.finishColor[i] + c.finishColorVariance[i] * randomMinus1To1());
  }
  for (int i = 0; i < 4; ++i) {
    p.color[i] = startColor[i];
    p.deltaColor[i] = (endColor[i] - startColor[i]) / life;
  }

  float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * randomMinus1To1());
  p.size = startSize;
  if (c.finishSize >= 0) {  // a negative finish size means "keep the start size"
    float endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
    p.deltaSize = (endSize - startSize) / life;
  }

  float startSpin = c.startSpin + c.startSpinVariance * randomMinus1To1();
  float endSpin = c.endSpin + c.endSpinVariance * randomMinus1To1();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / life;

  float angle = (c.angle + c.angleVariance * randomMinus1To1()) * kRadiansPerDegree;
  if (c.mode == ParticleConfig::Mode::Gravity) {
    float speed = c.speed + c.speedVariance * randomMinus1To1();
    p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.radialAccel = c.radialAcceleration + c.radialAccelVariance * randomMinus1To1();
    p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelVariance * randomMinus1To1();
  } else {
    float startRadius = c.maxRadius + c.maxRadiusVariance * randomMinus1To1();
    float endRadius = c.minRadius + c.minRadiusVariance * randomMinus1To1();
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) / life;
    p.angle = angle;
    p.degreesPerSecond =
        (c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1()) * kRadiansPerDegree;
  }
  ++count_;
  ++liveTotal;
}

void ParticleSystem::setRandomSeed(std::uint32_t seed) {
  if (!rng_) rng_ = std::make_unique<std::mt19937>();
  rng_->seed(seed);
}

void ParticleSystem::finish() {
  finished_ = true;
  std::vector<Particle>().swap(particles_);
  rng_.reset();
  setTicking(false);
}

void ParticleSystem::tick(float dt) {
  if (empty_ || finished_ || !(dt > 0)) return;
  const ParticleConfig& c = config_;
  if (active_) {
    // Only the part of the frame inside the duration emits, so a burst's size does not depend
    // on the frame rate.
    float span = dt;
    if (c.duration >= 0) span = std::min(dt, std::max(0.0f, c.duration - elapsed_));
    emitCounter_ += c.emissionRate * span;
    int room = std::min(c.maxParticles - count_, kMaxLiveParticles - liveTotal);
    float whole = std::floor(emitCounter_);
    int n = whole >= static_cast<float>(room) ? room : static_cast<int>(whole);
    for (int i = 0; i < n; ++i)
      emitOne();
    emitCounter_ -= static_cast<float>(n);
    // A full pool drops what it could not emit instead of saving up a burst for later.
    if (emitCounter_ >= 1) emitCounter_ -= std::floor(emitCounter_);
    elapsed_ += dt;
    if (c.duration >= 0 && elapsed_ >= c.duration) active_ = false;
  }

  const bool gravityMode = c.mode == ParticleConfig::Mode::Gravity;
  for (int i = 0; i < count_;) {
    Particle& p = particles_[static_cast<std::size_t>(i)];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      p = particles_[static_cast<std::size_t>(count_ - 1)];
      --count_;
      --liveTotal;
      continue;
    }
    if (gravityMode) {
      Vec2 radial;
      float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
      if (length > 0) radial = p.pos * (1.0f / length);
      Vec2 tangential{-radial.y, radial.x};
      Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
      p.dir = p.dir + accel * dt;
      p.pos = p.pos + p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    for (int k = 0; k < 4; ++k)
      p.color[k] += p.deltaColor[k] * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
  // Scenes keep their bursts as children until they are replaced, and rapid taps make new
  // ones all the time: a spent burst must cost next to nothing while it waits.
  if (!active_ && count_ == 0) {
    finish();
  } else {
    shrinkPool();
  }
}

void ParticleSystem::reservePool() {
  // Room from the start for as many particles as the settings keep alive at once, as far as
  // the shared cap leaves any, so that a burst asks for no memory while it plays. Settings
  // whose lifespans vary more than they say still grow the pool.
  const ParticleConfig& c = config_;
  double alive = std::max(0.0, static_cast<double>(c.lifespan) + c.lifespanVariance);
  if (c.duration >= 0) alive = std::min(alive, static_cast<double>(c.duration));
  const double peak = std::ceil(static_cast<double>(c.emissionRate) * alive) + 1;
  const int room = std::max(0, std::min(c.maxParticles, kMaxLiveParticles - liveTotal));
  particles_.reserve(
      static_cast<std::size_t>(std::isfinite(peak) && peak < room ? static_cast<int>(peak) : room));
}

void ParticleSystem::shrinkPool() {
  // With room for twice the live particles left, a system that keeps emitting never reallocates,
  // yet one whose burst has mostly died gives the memory back. Only a pool that has been mostly
  // empty for a while shrinks: live counts go up and down from frame to frame, and a pool that
  // followed them would ask for memory all the time.
  std::size_t live = static_cast<std::size_t>(count_);
  if (particles_.capacity() <= 4 * live + 32) {
    emptyFrames_ = 0;
    return;
  }
  if (++emptyFrames_ < kShrinkAfterFrames) return;
  emptyFrames_ = 0;
  std::vector<Particle> kept;
  kept.reserve(2 * live);
  kept.assign(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(live));
  particles_.swap(kept);
}

const Texture* ParticleSystem::texture() const {
  return texture_ && !texture_->isPlaceholder() ? texture_.get() : nullptr;
}

void ParticleSystem::draw(DrawList& out, const Affine& world) const {
  if (empty_) return;
  // Room for every particle the pool may still hold, and as much again for what is drawn after
  // it, so a system that fills up over later frames never grows the list in the middle of play.
  // Once it stops emitting, its count only falls.
  std::size_t room = static_cast<std::size_t>(
      active_ ? std::min(config_.maxParticles, kMaxLiveParticles) : count_);
  if (out.capacity() - out.size() < room) out.reserve((out.size() + room) * 2);
  if (count_ == 0) return;
  const bool free = config_.positionType == ParticleConfig::PositionType::Free;
  // Free particles were placed in the parent's space; seen from the system as it stands now.
  const Affine parentToNode = free ? parentTransform().inverted() : Affine{};
  const float opacityScale = static_cast<float>(opacity()) / 255.0f;
  const Texture* shown = texture();
  for (int i = 0; i < count_; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    if (!(p.size > 0)) continue;
    Vec2 centre = free ? parentToNode.apply(p.startPos) + p.pos : p.pos;
    float h = p.size * 0.5f;
    float r = p.rotation * kRadiansPerDegree;  // clockwise, like node rotation
    float cs = std::cos(r), sn = std::sin(r);
    Vec2 ux{cs * h, -sn * h};
    Vec2 uy{sn * h, cs * h};
    DrawQuad& q = out.emplace_back();
    q.texture = shown;
    q.corners[0] = world.apply(centre - ux - uy);
    q.corners[1] = world.apply(centre + ux - uy);
    q.corners[2] = world.apply(centre + ux + uy);
    q.corners[3] = world.apply(centre - ux + uy);
    q.color = {toByte(p.color[0]), toByte(p.color[1]), toByte(p.color[2]),
               toByte(clamp01(p.color[3]) * opacityScale)};
    q.blend = config_.blend;
  }
}

}  // namespace eng
