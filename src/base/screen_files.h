// The files a screen shows while it is built and in its first seconds, as its own tables give
// them, so that they can be decoded before the screen is asked for.
#pragma once

#include <string>
#include <vector>

namespace game {

struct ScreenFiles {
  std::vector<std::string> pictures;   // for the texture cache
  std::vector<std::string> particles;  // property lists
  // Each file is listed once, in the order first asked for.
  void addPicture(const std::string& file);
  void addParticles(const std::string& file);
};

}  // namespace game
