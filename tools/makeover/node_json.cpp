// Node inspection lines: what kind of node it is, where it stands and how it looks.
#include "node_json.h"

#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "engine/host/headless/inspect.h"
#include "engine/host/headless/json_text.h"

namespace makeover {

using eng::headless::appendJsonNumber;
using eng::headless::appendJsonString;

// Builds the object by appending to one string, so the order of the calls below is the order of
// the fields in the output. Small lambdas share `key`, which writes the separator, the quoted name
// and the colon; each then adds its value in the form its type needs. The box is written by hand
// at the end because it is an array, the one value the lambdas do not cover.
std::string nodeJson(const eng::Node& node, const eng::Node* layer) {
  std::string out = "{";
  auto key = [&out](const char* k) {
    // The string starts as "{", so a length of 1 means no field has been written and no comma is
    // due.
    if (out.size() > 1) out += ',';
    appendJsonString(out, k);
    out += ':';
  };
  auto text = [&](const char* k, const std::string& v) {
    key(k);
    appendJsonString(out, v);
  };
  auto number = [&](const char* k, float v) {
    key(k);
    appendJsonNumber(out, v);
  };
  auto whole = [&](const char* k, long v) {
    key(k);
    out += std::to_string(v);
  };
  auto flag = [&](const char* k, bool v) {
    key(k);
    out += v ? "true" : "false";
  };

  text("node", node.name());
  text("kind", node.kind());
  // The first matching type decides the extra fields; a node of none of these types gets none.
  if (auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) {
    text("picture", sprite->picture());
  } else if (auto* item = dynamic_cast<const eng::MenuButton*>(&node)) {
    flag("enabled", item->isEnabled());
    text("picture", item->normalPicture());
  } else if (auto* particles = dynamic_cast<const eng::ParticleSystem*>(&node)) {
    text("file", particles->file());
  }
  number("x", node.position().x);
  number("y", node.position().y);
  number("scaleX", node.scale().x);
  number("scaleY", node.scale().y);
  number("rotation", node.rotation());
  whole("opacity", node.opacity());
  flag("visible", node.isVisible());
  whole("z", node.depth());

  eng::Rect box = eng::headless::boxIn(node, layer);
  key("box");
  out += '[';
  const float sides[4] = {box.origin.x, box.origin.y, box.size.width, box.size.height};
  for (int i = 0; i < 4; ++i) {
    if (i) out += ',';
    appendJsonNumber(out, sides[i]);
  }
  out += "]}";
  return out;
}

}  // namespace makeover
