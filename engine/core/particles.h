// Particle systems described by XML property lists in the format particle editors write:
// gravity and radius emitters, lifespan, speed, angle, sizes, colours and their variances, spin,
// duration, emission rate, blend functions, and a texture by file name or embedded (base64 of a
// gzip-compressed PNG). Each system draws from its own seeded generator, so runs repeat exactly.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "draw_list.h"
#include "node.h"

namespace eng {

class Texture;

struct ParticleConfig {
  enum class Mode { Gravity = 0, Radius = 1 };
  // Free: particles stay where they were emitted in the parent's space when the system moves.
  // Relative / Grouped: particles move with the system.
  enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

  Mode mode = Mode::Gravity;
  PositionType positionType = PositionType::Free;
  int maxParticles = 0;
  float duration = -1;     // seconds of emission; -1 emits forever
  float emissionRate = 0;  // particles a second; derived from max / lifespan when absent
  float lifespan = 0, lifespanVariance = 0;
  float angle = 0, angleVariance = 0;
  Vec2 sourcePosition, sourcePositionVariance;
  float startSize = 0, startSizeVariance = 0, finishSize = -1, finishSizeVariance = 0;
  float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
  float startColor[4] = {1, 1, 1, 1}, startColorVariance[4] = {0, 0, 0, 0};
  float finishColor[4] = {1, 1, 1, 0}, finishColorVariance[4] = {0, 0, 0, 0};
  // Gravity mode.
  Vec2 gravity;
  float speed = 0, speedVariance = 0;
  float radialAcceleration = 0, radialAccelVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelVariance = 0;
  // Radius mode.
  float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;
  BlendFunc blend = kBlendAlpha;
  std::string textureFileName;
  std::vector<std::uint8_t> textureImageData;  // the embedded PNG, already unpacked
};

// Parses property-list bytes. On failure returns false with a reason in `error`; never throws,
// whatever the bytes. Embedded textures that unpack to more than 16 MiB are refused.
bool parseParticleList(const std::uint8_t* data, std::size_t size, ParticleConfig& out,
                       std::string& error);

// An embedded texture is its list's own picture, held under the list's name: eleven lists that
// each carried a 4096 x 4096 one filled the held-picture cap three times over, and each burst
// decoded its picture again. Particles are drawn a few dozen pixels wide; larger embedded
// textures are refused (the particles are plain quads, with one line).
inline constexpr int kMaxEmbeddedTextureSide = 1024;

class ParticleSystem : public Node {
 public:
  // Live particles of all systems together, whatever their files say (an endless duration, a
  // huge count, a new system on every tap): once this many are alive, emitters wait for some to
  // die. It bounds the frame's work and the particle memory of a screen.
  static constexpr int kMaxLiveParticles = 20000;
  // Particles alive now in all systems.
  static int liveParticles();
  // A particle file is read again for every system made from it (to see whether it changed), so
  // a larger one is refused: editors write a few kilobytes, with an embedded picture a few
  // hundred, and a file of tens of megabytes cost every burst a stall.
  static constexpr std::uintmax_t kMaxListFileBytes = 2u << 20;

  // A file that cannot be read or parsed logs one line naming it and gives an empty system
  // that draws nothing.
  explicit ParticleSystem(const std::string& file);
  ParticleSystem(const ParticleConfig& config, std::string name);
  ~ParticleSystem() override;

  const std::string& file() const { return file_; }
  bool isEmpty() const { return empty_; }
  // Still emitting (false once `duration` has run out, and always false for an empty system).
  bool isActive() const { return active_; }
  int particleCount() const { return count_; }
  // Particles the pool holds room for without asking for more memory.
  std::size_t poolRoom() const { return particles_.capacity(); }
  // Done for good: emission over and the last particle gone. A finished system takes no more
  // frame updates and has given its particle storage back.
  bool isFinished() const { return finished_; }
  const ParticleConfig& config() const { return config_; }
  // The picture each particle shows; null when the system draws plain quads: it has none, or
  // a broken one (which only its decode can tell, so this may wait for it).
  const Texture* texture() const;
  // Restarts the random sequence (tools and tests that want a run they can repeat by hand).
  void setRandomSeed(std::uint32_t seed);
  // Forgets the parsed files and which of their problems were already reported, so a file
  // that changed on disk, or a test that starts over, is read and reported afresh.
  static void clearFileCache();

  void tick(float dt) override;
  const char* kind() const override { return "particles"; }
  void draw(DrawList& out, const Affine& world) const override;

 private:
  struct Particle {
    Vec2 pos, startPos, dir;
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0;
    float color[4] = {0, 0, 0, 0}, deltaColor[4] = {0, 0, 0, 0};
    float timeToLive = 0;
  };
  void setUp(const ParticleConfig& config, std::string name);
  void emitOne();
  float randomMinus1To1();
  // Finds the picture: embedded, else by name; a problem is logged once per file.
  void loadTexture();
  void finish();
  void reservePool();
  void shrinkPool();

  std::string file_;
  ParticleConfig config_;
  std::shared_ptr<const Texture> texture_;
  // Sized for the settings' live particles, grows with what is emitted beyond them and shrinks
  // again when most of it has died, so that only live particles take memory; the first count_
  // are alive.
  std::vector<Particle> particles_;
  int count_ = 0;
  // Frames in a row that the pool has been mostly empty; it shrinks after two seconds of it.
  static constexpr int kShrinkAfterFrames = 120;
  int emptyFrames_ = 0;
  float emitCounter_ = 0;
  float elapsed_ = 0;
  bool active_ = false;
  bool empty_ = true;
  bool finished_ = false;
  // On the heap, so that a finished system can give back its five kilobytes of state: scenes
  // keep every burst they make.
  std::unique_ptr<std::mt19937> rng_ = std::make_unique<std::mt19937>();
};

}  // namespace eng
