// Reading asset manifests: one row per picture, particle file or sound, with numbered families
// expanded into one item per member. Errors carry "file:line: ".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "canvas.h"

namespace assetgen {

enum class Kind { Picture, Particles, Sound };

struct Row {
  std::string file;  // manifest it came from
  int line = 0;
  std::string pattern;  // file name, possibly with {n} or {nn}
  Kind kind = Kind::Picture;
  int width = 0, height = 0;  // pictures
  std::string shape;          // picture shape or sound wave
  std::vector<Rgba> colours;  // pictures
  std::map<std::string, std::string> options;
  std::vector<int> members;  // numbers of a family; empty for a single file

  // A picture painted only to be packed into particle lists gets no file of its own.
  bool embedOnly() const { return option("embedOnly") == "yes"; }
  std::string location() const { return file + ":" + std::to_string(line); }
  std::string where() const { return location() + ": "; }
  bool has(const std::string& key) const { return options.count(key) != 0; }
  std::string option(const std::string& key, const std::string& fallback = "") const {
    const auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
  }
};

// One file to write: a row, and which member of its family (n = 0 for a single file).
struct Item {
  const Row* row = nullptr;
  std::string name;
  int n = 0;
  int index = 0;  // position in the family, 0 based
};

// Named lists: a line "$name = value" defines $name for every manifest of the run, so a
// palette shared by several rows (and files) is written once.
struct Definition {
  std::string value;
  std::string where;
};
using Definitions = std::map<std::string, Definition>;

// First pass over one manifest: collects its definitions.
void collectDefinitions(const std::string& file, const std::string& text, Definitions& defs,
                        std::vector<std::string>& errors);

// Second pass: parses one manifest's rows, with $names replaced; appends rows, or messages to
// `errors`.
void parseManifest(const std::string& file, const std::string& text, const Definitions& defs,
                   std::vector<Row>& rows, std::vector<std::string>& errors);

// Splits a comma list; empty parts are kept so that callers can report them.
std::vector<std::string> splitList(const std::string& s);

// "#rrggbb" or "#rrggbbaa".
bool parseColour(const std::string& s, Rgba& out);

bool parseNumber(const std::string& s, float& out);

// The file name of member n: {nn} becomes two digits, {n} the plain number.
std::string memberName(const std::string& pattern, int n);

// Per-member choice from a comma list: element (index mod size).
std::string pick(const std::string& list, int index);

}  // namespace assetgen
