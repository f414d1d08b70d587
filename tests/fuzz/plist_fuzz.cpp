// Fuzz target for the particle property-list reader: any bytes must give a clean yes or no.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/particles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::ParticleConfig config;
  std::string error;
  bool ok = eng::parseParticleList(data, size, config, error);
  // A refusal always says why; an acceptance gives a pool the engine can size.
  if (!ok && error.empty()) __builtin_trap();
  if (ok && (config.maxParticles < 0 || config.maxParticles > 100000)) __builtin_trap();
  return 0;
}
