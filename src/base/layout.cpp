// The layout builder's per-node work, and the file lists screens give out.
#include "layout.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace game {

// Turns a NodeLook into a finished node and hands it to the screen, with helpers that work out the
// names and pictures of numbered families. The file lists gather pictures and particle files
// apart, each name once and in the order first added.
std::string numberedPicture(const char* prefix, int n) {
  char suffix[16];
  // Pads to two digits: 7 gives "07.png", 123 gives "123.png". The longest int fills the 16 bytes
  // exactly.
  std::snprintf(suffix, sizeof suffix, "%02d.png", n);
  return std::string(prefix) + suffix;
}

namespace layout_detail {

eng::Node* addNode(Screen& screen, const NodeLook& look, const std::string& name,
                   const std::string& picture, eng::Vec2 at) {
  const eng::Vec2 point = look.place == Place::Design ? screen.design(at) : at;
  std::unique_ptr<eng::Node> made;
  if (look.particles) {
    // A particle system takes no anchor; look.anchor counts for sprites alone.
    made = std::make_unique<eng::ParticleSystem>(picture);
  } else {
    auto sprite = std::make_unique<eng::Sprite>(picture);
    sprite->setAnchor(look.anchor);
    made = std::move(sprite);
  }
  eng::Node& node = *made;
  node.setName(name);
  node.setPosition(point);
  // With scaleX 1.5, scaleY 1.2 and look.scale 0.5, Stretch sets 0.75 by 0.6, Width 0.75, Height
  // 0.6 and None 0.5.
  switch (look.fit) {
    case Fit::Stretch:
      node.setScale(screen.scaleX * look.scale, screen.scaleY * look.scale);
      break;
    case Fit::Width:
      node.setScale(screen.scaleX * look.scale);
      break;
    case Fit::Height:
      node.setScale(screen.scaleY * look.scale);
      break;
    case Fit::None:
      node.setScale(look.scale);
      break;
  }
  node.setVisible(!look.hidden);
  node.setOpacity(look.opacity);
  node.setRotation(look.rotation);
  node.setColor(look.color);
  node.setControl(look.control);
  return screen.add(std::move(made), look.z);
}

std::string nodeName(const char* name, int number) {
  // A negative number marks a node outside any numbering, which keeps its bare name.
  if (number < 0) return name;
  return std::string(name) + "[" + std::to_string(number) + "]";
}

std::string pictureOf(const char* picture, const Family& family, int number) {
  if (!family.numbered) return picture;
  // One member may borrow another's picture: with borrower 3 and lent 1, number 3 loads the
  // "01.png" picture.
  return numberedPicture(picture, number == family.borrower ? family.lent : number);
}

}  // namespace layout_detail

void ScreenFiles::addPicture(const std::string& file) {
  if (std::find(pictures.begin(), pictures.end(), file) == pictures.end()) pictures.push_back(file);
}

void ScreenFiles::addParticles(const std::string& file) {
  if (std::find(particles.begin(), particles.end(), file) == particles.end())
    particles.push_back(file);
}

}  // namespace game
