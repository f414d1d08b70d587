// Writing particle property lists.

#include "particle_list.h"

#include <zlib.h>

#include <cstdio>

namespace assetgen {
namespace {

// Every number key an editor writes, with the value used when a row does not set it: a small,
// gentle, white additive burst.
const std::map<std::string, float> kNumberDefaults = {
    {"angle", 90},
    {"angleVariance", 180},
    {"blendFuncDestination", 1},
    {"blendFuncSource", 770},
    {"duration", 0.5f},
    {"emitterType", 0},
    {"finishColorAlpha", 0},
    {"finishColorBlue", 1},
    {"finishColorGreen", 1},
    {"finishColorRed", 1},
    {"finishColorVarianceAlpha", 0},
    {"finishColorVarianceBlue", 0},
    {"finishColorVarianceGreen", 0},
    {"finishColorVarianceRed", 0},
    {"finishParticleSize", 6},
    {"finishParticleSizeVariance", 0},
    {"gravityx", 0},
    {"gravityy", 0},
    {"maxParticles", 30},
    {"maxRadius", 100},
    {"maxRadiusVariance", 0},
    {"minRadius", 0},
    {"minRadiusVariance", 0},
    {"particleLifespan", 0.8f},
    {"particleLifespanVariance", 0.3f},
    {"positionType", 0},
    {"radialAccelVariance", 0},
    {"radialAcceleration", 0},
    {"rotatePerSecond", 0},
    {"rotatePerSecondVariance", 0},
    {"rotationEnd", 0},
    {"rotationEndVariance", 0},
    {"rotationStart", 0},
    {"rotationStartVariance", 0},
    {"sourcePositionVariancex", 0},
    {"sourcePositionVariancey", 0},
    {"sourcePositionx", 0},
    {"sourcePositiony", 0},
    {"speed", 120},
    {"speedVariance", 40},
    {"startColorAlpha", 1},
    {"startColorBlue", 1},
    {"startColorGreen", 1},
    {"startColorRed", 1},
    {"startColorVarianceAlpha", 0},
    {"startColorVarianceBlue", 0},
    {"startColorVarianceGreen", 0},
    {"startColorVarianceRed", 0},
    {"startParticleSize", 24},
    {"startParticleSizeVariance", 8},
    {"tangentialAccelVariance", 0},
    {"tangentialAcceleration", 0},
};

// Written only when a row gives them; readers derive the rate from maxParticles / lifespan.
const std::set<std::string> kOptionalNumbers = {"emissionRate"};

// These keys must hold whole numbers in `checkParticleRow` and are written as `<integer>`; the
// other numbers become `<real>`.
const std::set<std::string> kWholeKeys = {"blendFuncDestination", "blendFuncSource", "emitterType",
                                          "maxParticles", "positionType"};

// Shorthands: startColor=#rrggbbaa sets the four startColor channels, and so on.
const char* const kColourShorthands[] = {"startColor", "startColorVariance", "finishColor",
                                         "finishColorVariance"};

// Keeps six significant digits and drops trailing zeros, so 0.5f prints as `0.5` and 90 as `90`.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", double(v));
  return buf;
}

// Covers what element text needs; quotes pass through because the result isn't used in attributes.
// Going character by character keeps the `&` of an inserted entity from being escaped again.
std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

// Returns an empty vector when zlib fails. Empty input is not a failure: it still gives a gzip
// header and trailer.
std::vector<std::uint8_t> gzipBytes(const std::vector<std::uint8_t>& in) {
  z_stream z{};
  // 16 + 15: a gzip wrapper around a full window; zlib leaves the time stamp at 0.
  if (deflateInit2(&z, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // The buffer is sized for the worst case, so one `deflate` call with `Z_FINISH` can take all the
  // input and no output loop is needed.
  std::vector<std::uint8_t> out(deflateBound(&z, uLong(in.size())) + 32);
  // zlib may declare its input pointer without const, but `deflate` only reads through it.
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  // `rc` is judged only after `deflateEnd`, so the stream's memory is released on failure too.
  // Anything but `Z_STREAM_END` means the output is incomplete and is dropped.
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END ? out : std::vector<std::uint8_t>{};
}

std::string base64(const std::vector<std::uint8_t>& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    // Bytes past the end count as 0 and their output characters become `=`. The single byte 0x4D
    // makes `v` 0x4D0000, whose first two groups are 19 and 16, giving `TQ==`.
    const unsigned b0 = in[i], b1 = i + 1 < in.size() ? in[i + 1] : 0,
                   b2 = i + 2 < in.size() ? in[i + 2] : 0;
    const unsigned v = (b0 << 16) | (b1 << 8) | b2;
    out += k[(v >> 18) & 63];
    out += k[(v >> 12) & 63];
    out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? k[v & 63] : '=';
  }
  return out;
}

// Returns the first problem found, going through the options in key order. A row has to pass
// before `particleListText` sees it, because that function ignores the results of its own parsing.
std::string checkParticleRow(const Row& row, const std::set<std::string>& pictures,
                             const std::set<std::string>& embedOnly) {
  if (!row.members.empty()) return "particle files are single files, not families";
  for (const auto& [key, value] : row.options) {
    // Both keys must name a picture of this run. A picture without a file can still be embedded,
    // so only `texture` is refused for it.
    if (key == "texture" || key == "embed") {
      if (!pictures.count(value)) return key + "=" + value + " names no picture of the manifests";
      if (key == "texture" && embedOnly.count(value))
        return value + " has no file of its own (embedOnly=yes): use embed=" + value;
      continue;
    }
    bool shorthand = false;
    for (const char* s : kColourShorthands)
      shorthand = shorthand || key == s;
    if (shorthand) {
      Rgba c;
      if (!parseColour(value, c)) return "bad colour \"" + value + "\" for " + key;
      continue;
    }
    if (!kNumberDefaults.count(key) && !kOptionalNumbers.count(key))
      return "unknown particle key \"" + key + "\"";
    float v = 0;
    if (!parseNumber(value, v)) return "key " + key + " needs a number, not \"" + value + "\"";
    // A value such as 2.5 becomes 2 and no longer matches. The cast to `int` is in range because
    // `parseNumber` has already limited the size.
    if (kWholeKeys.count(key) && v != float(int(v))) return "key " + key + " needs a whole number";
    if (key == "maxParticles" && (v < 1 || v > 150)) return "maxParticles must be 1 to 150";
    if (key == "emitterType" && v != 0 && v != 1) return "emitterType is 0 (gravity) or 1 (radius)";
    if (key == "positionType" && (v < 0 || v > 2)) return "positionType is 0, 1 or 2";
  }
  // Equal answers mean that both keys are present or neither is, and both cases are refused.
  if (row.has("texture") == row.has("embed"))
    return "give exactly one of texture=FILE or embed=FILE";
  return "";
}

// Values are laid down in three layers: defaults, then colour shorthands, then single number keys.
// Later layers overwrite earlier ones.
std::string particleListText(const Row& row,
                             const std::map<std::string, std::vector<std::uint8_t>>& pngs) {
  std::map<std::string, float> numbers = kNumberDefaults;
  // Shorthands go first so that one channel can still be adjusted: `startColor=#ff0000` with
  // `startColorAlpha=0.5` ends with red 1 and alpha 0.5.
  for (const char* s : kColourShorthands) {
    if (!row.has(s)) continue;
    Rgba c;
    parseColour(row.option(s), c);
    const std::string k = s;
    numbers[k + "Red"] = c.r;
    numbers[k + "Green"] = c.g;
    numbers[k + "Blue"] = c.b;
    numbers[k + "Alpha"] = c.a;
  }
  // The filter keeps `numbers[key]` from adding entries for `texture`, `embed` or the shorthands.
  // It does create `emissionRate`, which has no default and so appears only when the row sets it.
  for (const auto& [key, value] : row.options)
    if (kNumberDefaults.count(key) || kOptionalNumbers.count(key)) parseNumber(value, numbers[key]);

  std::map<std::string, std::string> entries;  // key -> element, sorted as editors write them
  // The whole keys were checked to have no fraction, so the cast to `int` loses nothing.
  for (const auto& [key, v] : numbers)
    entries[key] = kWholeKeys.count(key) ? "<integer>" + std::to_string(int(v)) + "</integer>"
                                         : "<real>" + number(v) + "</real>";
  const std::string texture = row.has("embed") ? row.option("embed") : row.option("texture");
  // The name is written for embedded textures as well, next to the image data.
  entries["textureFileName"] = "<string>" + escaped(texture) + "</string>";
  if (row.has("embed")) {
    // Pictures that rows embed must be encoded into `pngs` before this runs.
    const auto it = pngs.find(texture);
    entries["textureImageData"] =
        "<string>" +
        base64(gzipBytes(it == pngs.end() ? std::vector<std::uint8_t>{} : it->second)) +
        "</string>";
  }

  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist>\n<plist version=\"1.0\">\n"
      "<dict>\n";
  // Keys need no escaping, as they come from the fixed tables and literals here; the one free
  // text, the texture name, was escaped above.
  for (const auto& [key, element] : entries)
    out += "\t<key>" + key + "</key>\n\t" + element + "\n";
  out += "</dict>\n</plist>\n";
  return out;
}

}  // namespace assetgen
