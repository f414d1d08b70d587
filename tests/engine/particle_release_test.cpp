// Spent particle systems: scenes keep every burst they make until they are replaced, so a burst
// that has finished must stop taking frame updates and give its particle storage back.
#include <gtest/gtest.h>
#include <malloc.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/particles.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

eng::ParticleConfig burst(int maxParticles) {
  eng::ParticleConfig c;
  c.maxParticles = maxParticles;
  c.duration = 0.2f;
  c.emissionRate = 1000;
  c.lifespan = 0.5f;
  c.startSize = 8;
  c.speed = 50;
  return c;
}

void run(eng::ParticleSystem& system, int frames) {
  for (int i = 0; i < frames; ++i)
    system.tick(kFrame);
}

class ParticleReleaseTest : public ::testing::Test {
 protected:
  // The configurations name no texture, which the engine reports; the report is not under test.
  void SetUp() override { eng::setLogSink({}); }
};

TEST_F(ParticleReleaseTest, BurstFinishesOnlyOnceItsLastParticleIsGone) {
  auto system = std::make_unique<eng::ParticleSystem>(burst(100), "burst");
  run(*system, 15);  // emission over, particles still flying
  EXPECT_FALSE(system->isActive());
  EXPECT_GT(system->particleCount(), 0);
  EXPECT_FALSE(system->isFinished());
  EXPECT_TRUE(system->isTicking());

  run(*system, 40);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_TRUE(system->isFinished());
  EXPECT_FALSE(system->isTicking());
  // Updates that still come (a caller stepping it by hand) change nothing and draw nothing.
  run(*system, 60);
  eng::DrawList quads;
  system->draw(quads, system->worldTransform());
  EXPECT_TRUE(quads.empty());
  EXPECT_EQ(system->particleCount(), 0);
}

TEST_F(ParticleReleaseTest, EndlessEmitterNeverFinishes) {
  eng::ParticleConfig c = burst(100);
  c.duration = -1;
  auto system = std::make_unique<eng::ParticleSystem>(c, "forever");
  run(*system, 600);
  EXPECT_FALSE(system->isFinished());
  EXPECT_TRUE(system->isTicking());
  EXPECT_GT(system->particleCount(), 0);
}

// Frames in play ask for no memory: a pool is sized from the start for what its settings keep
// alive, and a burst dying away over a few frames does not make it shrink step by step (its
// storage goes back at once when it finishes).
TEST_F(ParticleReleaseTest, PoolsAreSizedOnceForWhatTheSettingsKeepAlive) {
  auto system = std::make_unique<eng::ParticleSystem>(burst(2000), "burst");
  const std::size_t room = system->poolRoom();
  EXPECT_GE(room, 200u);
  for (int frame = 0; !system->isFinished(); ++frame) {
    ASSERT_LT(frame, 120);
    system->tick(kFrame);
    if (!system->isFinished()) {
      ASSERT_EQ(system->poolRoom(), room) << "frame " << frame;
    }
  }
  EXPECT_EQ(system->poolRoom(), 0u);
}

TEST_F(ParticleReleaseTest, EmbeddedTextureBytesAreNotKeptPerSystem) {
  eng::ParticleConfig c = burst(10);
  c.textureImageData.assign(4096, 0x42);
  auto system = std::make_unique<eng::ParticleSystem>(c, "embedded");
  EXPECT_TRUE(system->config().textureImageData.empty());
}

// Bytes the allocator has handed out; the sanitizers' allocator keeps its own books.
long long inUse() {
#if defined(__SANITIZE_ADDRESS__)
  return 0;
#else
  struct mallinfo2 m = mallinfo2();
  return static_cast<long long>(m.uordblks + m.hblkhd);
#endif
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(ParticleReleaseTest, SpentBurstsGiveTheirStorageBack) {
  const long long before = inUse();
  std::vector<std::unique_ptr<eng::ParticleSystem>> kept;
  for (int i = 0; i < 100; ++i)
    kept.push_back(std::make_unique<eng::ParticleSystem>(burst(2000), "burst"));
  for (auto& system : kept)
    run(*system, 12);  // mid-burst: 200 particles each
  const long long held = inUse() - before;
  ASSERT_GT(held, 100LL * 200 * 64);  // the pools are really there

  for (auto& system : kept)
    run(*system, 60);
  for (auto& system : kept)
    ASSERT_TRUE(system->isFinished());
  // What stays is the node and its settings: well under two kilobytes each, where a pool, or
  // even the generator's state alone, takes more.
  EXPECT_LT(inUse() - before, held / 10);
  EXPECT_LT((inUse() - before) / 100, 2048);
}

#endif

TEST_F(ParticleReleaseTest, LiveParticlesOfAllSystemsStayUnderTheCap) {
  // Files that say "forever, a hundred thousand, a million a second", one more on every tap.
  eng::ParticleConfig c = burst(100000);
  c.duration = -1;
  c.emissionRate = 1e6f;
  c.lifespan = 1000;
  const long long before = inUse();
  std::vector<std::unique_ptr<eng::ParticleSystem>> screen;
  for (int tap = 0; tap < 200; ++tap) {
    screen.push_back(std::make_unique<eng::ParticleSystem>(c, "forever"));
    for (auto& system : screen)
      system->tick(kFrame);
    ASSERT_LE(eng::ParticleSystem::liveParticles(), eng::ParticleSystem::kMaxLiveParticles);
  }
  EXPECT_EQ(eng::ParticleSystem::liveParticles(), eng::ParticleSystem::kMaxLiveParticles);
  // Memory follows the live particles, not what the files ask for: about 120 bytes each.
  EXPECT_LT(inUse() - before, eng::ParticleSystem::kMaxLiveParticles * 4LL * 128 + 200LL * 4096);
  // Particles that die leave room for others, and systems that go take theirs along.
  c.lifespan = 0.05f;
  auto shortLived = std::make_unique<eng::ParticleSystem>(c, "short");
  screen.erase(screen.begin(), screen.begin() + 100);
  EXPECT_LT(eng::ParticleSystem::liveParticles(), eng::ParticleSystem::kMaxLiveParticles);
  run(*shortLived, 2);
  EXPECT_GT(shortLived->particleCount(), 0);
  screen.clear();
  shortLived.reset();
  EXPECT_EQ(eng::ParticleSystem::liveParticles(), 0);
}

}  // namespace
