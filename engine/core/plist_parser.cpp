// Reads particle property lists (the XML dictionaries particle editors save) into a
// ParticleConfig. Every way the bytes can be wrong ends in a false and a reason, never a crash.
#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <new>
#include <string_view>

#include "base64.h"
#include "inflate.h"
#include "number_text.h"
#include "particles.h"

namespace eng {

namespace {

// Limit handed to inflateLimited, 16,777,216 bytes, so a small packed text cannot expand without
// bound.
constexpr std::size_t kMaxUnpackedTexture = 16u * 1024 * 1024;
// Far above any effect an editor makes, and low enough that a hostile count cannot exhaust
// memory when the particle array is sized.
constexpr int kMaxParticlesLimit = 100000;

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

using FloatField = float& (*)(ParticleConfig&);

// Pairs a key with a captureless lambda returning a reference to its field. A plain pointer to
// member could not reach nested targets such as sourcePosition.x.
struct FloatKey {
  const char* key;
  FloatField field;
};

// Editors disagree on a few spellings; both spellings are rows here.
const FloatKey kFloatKeys[] = {
    {"duration", [](ParticleConfig& c) -> float& { return c.duration; }},
    {"emissionRate", [](ParticleConfig& c) -> float& { return c.emissionRate; }},
    {"particleLifespan", [](ParticleConfig& c) -> float& { return c.lifespan; }},
    {"particleLifespanVariance", [](ParticleConfig& c) -> float& { return c.lifespanVariance; }},
    {"angle", [](ParticleConfig& c) -> float& { return c.angle; }},
    {"angleVariance", [](ParticleConfig& c) -> float& { return c.angleVariance; }},
    {"speed", [](ParticleConfig& c) -> float& { return c.speed; }},
    {"speedVariance", [](ParticleConfig& c) -> float& { return c.speedVariance; }},
    {"sourcePositionx", [](ParticleConfig& c) -> float& { return c.sourcePosition.x; }},
    {"sourcePositiony", [](ParticleConfig& c) -> float& { return c.sourcePosition.y; }},
    {"sourcePositionVariancex",
     [](ParticleConfig& c) -> float& { return c.sourcePositionVariance.x; }},
    {"sourcePositionVariancey",
     [](ParticleConfig& c) -> float& { return c.sourcePositionVariance.y; }},
    {"startParticleSize", [](ParticleConfig& c) -> float& { return c.startSize; }},
    {"startParticleSizeVariance", [](ParticleConfig& c) -> float& { return c.startSizeVariance; }},
    {"finishParticleSize", [](ParticleConfig& c) -> float& { return c.finishSize; }},
    {"finishParticleSizeVariance",
     [](ParticleConfig& c) -> float& { return c.finishSizeVariance; }},
    {"rotationStart", [](ParticleConfig& c) -> float& { return c.startSpin; }},
    {"rotationStartVariance", [](ParticleConfig& c) -> float& { return c.startSpinVariance; }},
    {"rotationEnd", [](ParticleConfig& c) -> float& { return c.endSpin; }},
    {"rotationEndVariance", [](ParticleConfig& c) -> float& { return c.endSpinVariance; }},
    {"gravityx", [](ParticleConfig& c) -> float& { return c.gravity.x; }},
    {"gravityy", [](ParticleConfig& c) -> float& { return c.gravity.y; }},
    {"radialAcceleration", [](ParticleConfig& c) -> float& { return c.radialAcceleration; }},
    {"radialAccelerationVariance",
     [](ParticleConfig& c) -> float& { return c.radialAccelVariance; }},
    {"radialAccelVariance", [](ParticleConfig& c) -> float& { return c.radialAccelVariance; }},
    {"tangentialAcceleration",
     [](ParticleConfig& c) -> float& { return c.tangentialAcceleration; }},
    {"tangentialAccelerationVariance",
     [](ParticleConfig& c) -> float& { return c.tangentialAccelVariance; }},
    {"tangentialAccelVariance",
     [](ParticleConfig& c) -> float& { return c.tangentialAccelVariance; }},
    {"maxRadius", [](ParticleConfig& c) -> float& { return c.maxRadius; }},
    {"maxRadiusVariance", [](ParticleConfig& c) -> float& { return c.maxRadiusVariance; }},
    {"minRadius", [](ParticleConfig& c) -> float& { return c.minRadius; }},
    {"minRadiusVariance", [](ParticleConfig& c) -> float& { return c.minRadiusVariance; }},
    {"rotatePerSecond", [](ParticleConfig& c) -> float& { return c.rotatePerSecond; }},
    {"rotatePerSecondVariance",
     [](ParticleConfig& c) -> float& { return c.rotatePerSecondVariance; }},
};

// A full color key is this prefix followed by a channel name, so one row covers four keys.
struct ColorKey {
  const char* prefix;
  float (ParticleConfig::*channels)[4];
};

// One prefix may begin another: "startColorVarianceRed" also matches the "startColor" row, but its
// remainder "VarianceRed" is no channel name, so the search moves on to the next row.
const ColorKey kColorKeys[] = {
    {"startColor", &ParticleConfig::startColor},
    {"startColorVariance", &ParticleConfig::startColorVariance},
    {"finishColor", &ParticleConfig::finishColor},
    {"finishColorVariance", &ParticleConfig::finishColorVariance},
};
// The position here is the index into the color array, so the order must stay red, green, blue,
// alpha.
const char* const kChannelNames[4] = {"Red", "Green", "Blue", "Alpha"};

// Accepts 0, 1 and 768 to 776. For instance 770 passes, while 2 and 777 do not.
bool isValidBlendFactor(int f) {
  // ZERO, ONE, and SRC_COLOR .. SRC_ALPHA_SATURATE in the numbering particle files use.
  return f == 0 || f == 1 || (f >= 0x0300 && f <= 0x0308);
}

std::string quoted(std::string_view s) {
  std::string out = "'";
  // Hostile keys may be huge or carry control bytes; the reason must stay one short line.
  for (char ch : s.substr(0, 60))
    out += (static_cast<unsigned char>(ch) < 0x20) ? '?' : ch;
  if (s.size() > 60) out += "...";
  return out + "'";
}

// The result is a view into the caller's characters, so it must not outlive them. Text made only
// of blanks gives an empty view.
std::string_view trimmed(std::string_view s) {
  const char* blanks = " \t\r\n";
  std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// A value element read as a number: <real>, <integer>, or <true/>/<false/> as 1 and 0.
bool readNumber(const pugi::xml_node& value, std::string_view key, double& out,
                std::string& error) {
  std::string_view type = value.name();
  if (type == "true" || type == "false") {
    // These elements carry their value in their name, so their text is not read.
    out = type == "true" ? 1 : 0;
    return true;
  }
  if (type != "real" && type != "integer") {
    error = "key " + quoted(key) + " should hold a number, not <" + std::string(type) + ">";
    return false;
  }
  std::string_view text = trimmed(value.text().get());
  // Runs after trimming so that the sign is at the front. One plus is dropped: "+5" is parsed as
  // "5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0;
  if (!parseDecimal(text, v)) {
    error = "key " + quoted(key) + " holds " + quoted(text) + ", which is not a number";
    return false;
  }
  // Values that float cannot hold would turn into infinities inside the simulation.
  if (!std::isfinite(v) || std::fabs(v) > 3.0e38) {
    // The limit lies a little under float's largest value, about 3.4e38, so callers can narrow an
    // accepted value without overflow.
    error = "key " + quoted(key) + " holds " + quoted(text) + ", which is out of range";
    return false;
  }
  out = v;
  return true;
}

// Accepts whatever readNumber does and then narrows it: "5.0" passes as 5, "5.5" fails, and
// <true/> counts as 1. On failure `out` keeps its old value.
bool readWholeNumber(const pugi::xml_node& value, std::string_view key, int lo, int hi, int& out,
                     std::string& error) {
  double v = 0;
  if (!readNumber(value, key, v, error)) return false;
  // The range is tested before the cast below, since converting a double that int cannot hold is
  // undefined behaviour.
  if (v < lo || v > hi || v != std::trunc(v)) {
    error = "key " + quoted(key) + " must be a whole number from " + std::to_string(lo) + " to " +
            std::to_string(hi) + ", not " + quoted(trimmed(value.text().get()));
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool readString(const pugi::xml_node& value, std::string_view key, std::string& out,
                std::string& error) {
  std::string_view type = value.name();
  // <data> is how property lists store bytes: base64, exactly what embedded pictures are.
  if (type != "string" && type != "data") {
    error = "key " + quoted(key) + " should hold a string, not <" + std::string(type) + ">";
    return false;
  }
  // The text is copied as written, surrounding blanks included; callers that care must trim it.
  out = value.text().get();
  return true;
}

// Turns the embedded text into picture bytes in two stages, base64 and then inflation. Only the
// signature is examined here, and only to choose whether to inflate; the picture itself is not
// decoded.
bool unpackTexture(std::string_view base64, std::vector<std::uint8_t>& png, std::string& error) {
  std::vector<std::uint8_t> packed;
  if (!decodeBase64(base64, packed)) {
    error = "textureImageData is not valid base64";
    return false;
  }
  // A few tools embed the PNG without packing it; it is recognisable by its signature.
  if (packed.size() >= sizeof kPngSignature &&
      std::memcmp(packed.data(), kPngSignature, sizeof kPngSignature) == 0) {
    png = std::move(packed);
    return true;
  }
  std::string why;
  if (!inflateLimited(packed.data(), packed.size(), kMaxUnpackedTexture, png, why)) {
    error = "textureImageData cannot be unpacked: " + why;
    return false;
  }
  return true;
}

// The dictionary of a property list: the first <dict> under <plist>, or a bare <dict>.
pugi::xml_node findDictionary(const pugi::xml_document& doc) {
  // If the document has no root element, this is a null node whose name is empty, so both
  // comparisons fail and a null node is returned.
  pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) == "dict") return root;
  if (std::string_view(root.name()) != "plist") return {};
  for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
    // The first element under <plist> decides: if it is an <array>, the search ends with a null
    // node even when a <dict> follows.
    if (n.type() == pugi::node_element)
      return std::string_view(n.name()) == "dict" ? n : pugi::xml_node();
  }
  return {};
}

// Includes types that no reader below accepts, such as <date> and <array>. They are legal after a
// key the engine ignores, while a key it knows rejects them with its own message.
bool isKnownValueType(std::string_view t) {
  return t == "real" || t == "integer" || t == "string" || t == "true" || t == "false" ||
         t == "data" || t == "date" || t == "array" || t == "dict";
}

// Looks the key up in the float table, then among the colors, then among the single keys, and
// stops at the first match. False means a known key held a bad value; an unknown key succeeds
// without changing anything.
bool applyEntry(std::string_view key, const pugi::xml_node& value, ParticleConfig& c,
                bool& rateGiven, std::string& textureBase64, std::string& error) {
  for (const FloatKey& k : kFloatKeys) {
    if (key != k.key) continue;
    double v = 0;
    if (!readNumber(value, key, v, error)) return false;
    k.field(c) = static_cast<float>(v);
    // Remembers that the file gave a rate, so that an explicit 0 is not mistaken for a missing one
    // and replaced by the derived rate in parseList.
    if (key == "emissionRate") rateGiven = true;
    return true;
  }
  for (const ColorKey& k : kColorKeys) {
    std::string_view prefix = k.prefix;
    if (key.substr(0, prefix.size()) != prefix) continue;
    for (int ch = 0; ch < 4; ++ch) {
      if (key.substr(prefix.size()) != kChannelNames[ch]) continue;
      double v = 0;
      if (!readNumber(value, key, v, error)) return false;
      (c.*k.channels)[ch] = static_cast<float>(v);
      return true;
    }
  }
  int whole = 0;
  if (key == "maxParticles") {
    if (!readWholeNumber(value, key, 0, kMaxParticlesLimit, whole, error)) return false;
    c.maxParticles = whole;
    return true;
  }
  if (key == "emitterType") {
    if (!readWholeNumber(value, key, 0, 1, whole, error)) return false;
    // The range 0 to 1 checked above is what keeps this cast to declared modes; a new mode needs
    // that upper bound raised too.
    c.mode = static_cast<ParticleConfig::Mode>(whole);
    return true;
  }
  if (key == "positionType") {
    if (!readWholeNumber(value, key, 0, 2, whole, error)) return false;
    // As with the mode, the accepted range 0 to 2 has to follow the enum's values.
    c.positionType = static_cast<ParticleConfig::PositionType>(whole);
    return true;
  }
  if (key == "blendFuncSource" || key == "blendFuncDestination") {
    if (!readWholeNumber(value, key, 0, 0xFFFF, whole, error)) return false;
    // Two checks give two reasons: 70000 already failed above as out of range, while 5 gets this
    // far and is refused as no blend factor.
    if (!isValidBlendFactor(whole)) {
      error = "key " + quoted(key) + " holds " + std::to_string(whole) +
              ", which is not a blend factor";
      return false;
    }
    (key == "blendFuncSource" ? c.blend.src : c.blend.dst) = whole;
    return true;
  }
  if (key == "textureFileName") return readString(value, key, c.textureFileName, error);
  // Only the text is stored for now; parseList unpacks it after the whole dictionary has been
  // read, so a repeated key costs one unpacking, of the last text.
  if (key == "textureImageData") return readString(value, key, textureBase64, error);
  return true;  // editors write many keys the engine has no use for
}

// Fills a local config and moves it into `out` as the last step, so a failure leaves the caller's
// config as it was. Keys may come in any order, and a repeated key overwrites the earlier value.
bool parseList(const std::uint8_t* data, std::size_t size, ParticleConfig& out,
               std::string& error) {
  error.clear();
  if (data == nullptr || size == 0) {
    error = "the file is empty";
    return false;
  }
  pugi::xml_document doc;
  // The default flags drop text nodes made only of whitespace. Without that, the indentation
  // between entries would be reported as stray text in the loop below.
  pugi::xml_parse_result parsed = doc.load_buffer(data, size, pugi::parse_default);
  if (!parsed) {
    error = std::string("not valid XML: ") + parsed.description() + " at byte " +
            std::to_string(parsed.offset);
    return false;
  }
  pugi::xml_node dict = findDictionary(doc);
  if (!dict) {
    error = "no <plist><dict> property list found";
    return false;
  }

  ParticleConfig c;
  bool rateGiven = false;
  std::string textureBase64;
  // Tracks the alternation of keys and values: null while a key is expected, set while that key
  // waits for its value.
  pugi::xml_node pendingKey;
  for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      error = "stray text " + quoted(trimmed(n.value())) + " inside <dict>";
      return false;
    }
    if (n.type() != pugi::node_element) continue;  // comments, processing instructions
    std::string_view name = n.name();
    if (name == "key") {
      // Two keys in a row mean the first lost its value. Carrying on would silently pair the
      // following value with the wrong name.
      if (pendingKey) {
        error = "key " + quoted(pendingKey.text().get()) + " has no value";
        return false;
      }
      pendingKey = n;
      continue;
    }
    if (!isKnownValueType(name)) {
      error = "unknown element <" + std::string(name.substr(0, 60)) + "> inside <dict>";
      return false;
    }
    if (!pendingKey) {
      error = "a <" + std::string(name) + "> value has no key before it";
      return false;
    }
    // The view points at text owned by `doc`, so it stays valid after the node handle is cleared
    // on the next line.
    std::string_view key = trimmed(pendingKey.text().get());
    pendingKey = pugi::xml_node();
    if (!applyEntry(key, n, c, rateGiven, textureBase64, error)) return false;
  }
  // The loop notices a missing value only when another key follows, so a key at the very end has
  // to be caught here.
  if (pendingKey) {
    error = "key " + quoted(pendingKey.text().get()) + " has no value";
    return false;
  }

  // Missing or blank texture text is no error: the picture bytes stay empty. The test trims only
  // for itself and passes the original text on.
  if (!trimmed(textureBase64).empty() && !unpackTexture(textureBase64, c.textureImageData, error)) {
    return false;
  }
  if (c.emissionRate < 0) {
    error = "emissionRate must not be negative";
    return false;
  }
  // Without a stated rate, one is derived that replaces a full set of particles once per lifespan:
  // 200 particles living 2 seconds give 100 per second. A lifespan of 0 or less gives 0, which
  // avoids dividing by zero. This must wait until the loop ends, because either input may come
  // late in the file.
  if (!rateGiven) c.emissionRate = c.lifespan > 0 ? c.maxParticles / c.lifespan : 0;
  out = std::move(c);
  return true;
}

}  // namespace

bool parseParticleList(const std::uint8_t* data, std::size_t size, ParticleConfig& out,
                       std::string& error) {
  // A list of up to the file cap unpacks its texture text and its picture; without the memory
  // for them it is a list that cannot be read, not the end of the game.
  try {
    return parseList(data, size, out, error);
  } catch (const std::bad_alloc&) {
    // Unwinding has already released the document, the texture text and the partial config by now,
    // which leaves room to build this message.
    error = "not enough memory to read it";
    return false;
  }
}

}  // namespace eng
