// Manifest tokenizer and row parser.

#include "manifest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assetgen {
namespace {

// Splits a line into blank-separated tokens; double quotes group blanks into a token and are
// removed. A token that is exactly "#" starts a trailing comment.
bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
  std::string cur;
  // `have` tells an empty token from no token at all: `""` sets it without adding a character, so
  // an empty quoted value still reaches `out`, while a run of blanks pushes nothing.
  bool inQuote = false, have = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuote) {
      if (c == '"')
        inQuote = false;
      else
        cur += c;
    } else if (c == '"') {
      // A quote may open in the middle of a token and joins what surrounds it: `label="A B"`
      // becomes the single token `label=A B`.
      inQuote = true;
      have = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      // The comment test needs a `#` at the start of a token followed by a space or the line's
      // end. A colour such as `#ff8000` fails it and is kept as a token.
      if (c == '#' && !have && (i + 1 == line.size() || line[i + 1] == ' ')) break;
      cur += c;
      have = true;
    }
  }
  // Each line is tokenized on its own, so a quote can't continue onto the next one. Tokens already
  // pushed stay in `out`; callers drop them on failure.
  if (inQuote) {
    error = "unterminated quote";
    return false;
  }
  if (have) out.push_back(cur);
  return true;
}

// Takes digits only, so signs, blanks and decimals fail. The limit of six digits keeps `atoi` from
// overflowing and also bounds the text that `memberName` prints into its small buffer.
bool parseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return true;
}

// Accepts `3..6`, giving 3, 4, 5, 6, or a list such as `1,4,9` in the order written. A span holds
// at most 100 numbers, since `b - a` may not exceed 99. On failure `out` may already hold some
// numbers, so the caller has to discard it.
bool parseRange(const std::string& s, std::vector<int>& out) {
  const auto dots = s.find("..");
  if (dots != std::string::npos) {
    int a = 0, b = 0;
    if (!parseInt(s.substr(0, dots), a) || !parseInt(s.substr(dots + 2), b) || a > b || b - a > 99)
      return false;
    for (int n = a; n <= b; ++n)
      out.push_back(n);
    return true;
  }
  for (const std::string& part : splitList(s)) {
    int n = 0;
    if (!parseInt(part, n)) return false;
    out.push_back(n);
  }
  return !out.empty();
}

// Keeps an output name inside its folder: no separators of either kind, and no leading dot, which
// also rules out `..`. The cast matters where `char` is signed, because UTF-8 bytes from 0x80 up
// would otherwise be negative and count as control characters.
bool safeName(const std::string& s) {
  if (s.empty() || s[0] == '/' || s[0] == '.' || s.find('\\') != std::string::npos ||
      s.find('/') != std::string::npos)
    return false;
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Replaces every $name in a token; false (with the name) when one is not defined.
bool substitute(std::string& token, const Definitions& defs, std::string& missing) {
  for (std::size_t p = token.find('$'); p != std::string::npos; p = token.find('$', p)) {
    std::size_t e = p + 1;
    while (e < token.size() && isNameChar(token[e]))
      ++e;
    // The name is the longest run of name characters, so `$sky-2` looks up `sky`. A lone `$` looks
    // up the empty name, which `collectDefinitions` never stores, and is reported as missing.
    const auto it = defs.find(token.substr(p + 1, e - p - 1));
    if (it == defs.end()) {
      missing = token.substr(p, e - p);
      return false;
    }
    token.replace(p, e - p, it->second.value);
    // The search resumes after the inserted text, so a `$` inside a value is not expanded again
    // and a definition that mentions itself can't loop forever.
    p += it->second.value.size();
  }
  return true;
}

// Calls `fn` with each line and its number, counted from 1. The `<=` lets a text that ends in a
// newline produce one more empty line, which both callers ignore; `end + 1` then passes the size
// and ends the loop.
template <class Fn>
void forEachLine(const std::string& text, Fn fn) {
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++lineNo;
    fn(text.substr(pos, end - pos), lineNo);
    pos = end + 1;
  }
}

// Both passes use this same test, so a line that `collectDefinitions` handles is exactly one that
// `parseManifest` skips.
bool isDefinition(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r");
  return first != std::string::npos && line[first] == '$';
}

}  // namespace

void collectDefinitions(const std::string& file, const std::string& text, Definitions& defs,
                        std::vector<std::string>& errors) {
  forEachLine(text, [&](const std::string& line, int lineNo) {
    if (!isDefinition(line)) return;
    const std::string at = file + ":" + std::to_string(lineNo) + ": ";
    std::vector<std::string> tok;
    std::string error;
    if (!tokenize(line, tok, error)) {
      errors.push_back(at + error);
      return;
    }
    // `tok[0]` exists and starts with `$`, because `isDefinition` found that as the first
    // character that isn't blank.
    const std::string name = tok[0].substr(1);
    // Blanks around the `=` are required: `$a=x` is one token and is refused, as is `$a = x y`
    // with four.
    bool ok = tok.size() == 3 && tok[1] == "=" && !name.empty();
    for (char c : name)
      ok = ok && isNameChar(c);
    if (!ok) {
      errors.push_back(at + "expected \"$name = value\" (one value, no blanks unless quoted)");
      return;
    }
    // `emplace` leaves an existing entry alone, so the first definition stays in force and the
    // message can point to it.
    const auto [it, fresh] =
        defs.emplace(name, Definition{tok[2], file + ":" + std::to_string(lineNo)});
    if (!fresh) errors.push_back(at + "$" + name + " is already defined at " + it->second.where);
  });
}

// The result has at least one element, since the last part is pushed even when it is empty. `pick`
// relies on this for its modulo.
std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ',') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

bool parseColour(const std::string& s, Rgba& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  // Each step reads one pair of digits. `#ff8000` has size 7, so `i` runs from 0 to 2 and yields
  // 255, 128, 0, while alpha keeps its preset 255. `out` is written only once every digit has been
  // accepted.
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    unsigned x = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = s[1 + i * 2 + k];
      x <<= 4;
      if (c >= '0' && c <= '9')
        x |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f')
        x |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        x |= unsigned(c - 'A' + 10);
      else
        return false;
    }
    v[i] = x;
  }
  out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
  return true;
}

bool parseNumber(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The end pointer must reach the end of the string, so `5px` fails. Infinity and NaN are
  // refused, and the 1e7 limit keeps later conversions to `int` in range.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
  out = float(v);
  return true;
}

// Two digits is a minimum width: 5 gives `05`, but 123 stays `123`. Replacements hold no braces,
// so both loops end.
std::string memberName(const std::string& pattern, int n) {
  std::string out = pattern;
  char two[8];
  std::snprintf(two, sizeof two, "%02d", n);
  for (std::size_t p; (p = out.find("{nn}")) != std::string::npos;)
    out.replace(p, 4, two);
  for (std::size_t p; (p = out.find("{n}")) != std::string::npos;)
    out.replace(p, 3, std::to_string(n));
  return out;
}

// The list repeats when the family is longer: with two parts, index 3 picks part 1. `index` must
// not be negative.
std::string pick(const std::string& list, int index) {
  const std::vector<std::string> parts = splitList(list);
  return parts[std::size_t(index) % parts.size()];
}

// A line adds at most one row or one message. Every `return` inside the lambda only moves on to
// the next line, so one run reports the errors of many lines.
void parseManifest(const std::string& file, const std::string& text, const Definitions& defs,
                   std::vector<Row>& rows, std::vector<std::string>& errors) {
  forEachLine(text, [&](const std::string& line, int lineNo) {
    const std::string at = file + ":" + std::to_string(lineNo) + ": ";
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#' || isDefinition(line)) return;

    std::vector<std::string> tok;
    std::string error;
    if (!tokenize(line, tok, error)) {
      errors.push_back(at + error);
      return;
    }
    // Names are replaced after splitting, so a value that contains blanks remains one token, and
    // one that starts with `#` isn't taken for a comment.
    for (std::string& t : tok) {
      std::string missing;
      if (!substitute(t, defs, missing)) {
        errors.push_back(at + missing + " is not defined (define it as \"" + missing + " = ...\")");
        return;
      }
    }
    if (tok.size() < 2) {
      errors.push_back(at + "expected a file name and a size, \"particles\" or \"sound\"");
      return;
    }

    Row row;
    row.file = file;
    row.line = lineNo;
    row.pattern = tok[0];
    std::size_t next = 2;
    if (tok[1] == "particles") {
      row.kind = Kind::Particles;
    } else if (tok[1] == "sound") {
      row.kind = Kind::Sound;
      if (tok.size() < 3 || tok[2].find('=') != std::string::npos) {
        errors.push_back(at + "a sound row needs a wave after \"sound\"");
        return;
      }
      row.shape = tok[2];
      next = 3;
    } else {
      row.kind = Kind::Picture;
      const auto x = tok[1].find('x');
      if (x == std::string::npos || !parseInt(tok[1].substr(0, x), row.width) ||
          !parseInt(tok[1].substr(x + 1), row.height) || row.width < 1 || row.height < 1 ||
          row.width > 2048 || row.height > 2048) {
        errors.push_back(at + "bad size \"" + tok[1] + "\" (expected WxH, 1 to 2048)");
        return;
      }
      if (tok.size() < 4 || tok[2].find('=') != std::string::npos ||
          tok[3].find('=') != std::string::npos) {
        errors.push_back(at + "a picture row needs a shape and colours after its size");
        return;
      }
      row.shape = tok[2];
      bool ok = true;
      // `splitList` gives at least one part and each must parse, so an accepted picture row has at
      // least one colour. `paintPicture` depends on that when it uses `colours[0]`.
      for (const std::string& c : splitList(tok[3])) {
        Rgba rgba;
        if (!parseColour(c, rgba)) {
          errors.push_back(at + "bad colour \"" + c + "\" (expected #rrggbb or #rrggbbaa)");
          ok = false;
          break;
        }
        row.colours.push_back(rgba);
      }
      if (!ok) return;
      next = 4;
    }

    bool ok = true;
    for (std::size_t i = next; i < tok.size(); ++i) {
      // Only the first `=` separates, so a value may contain more of them. `key=` stores an empty
      // value.
      const auto eq = tok[i].find('=');
      if (eq == std::string::npos || eq == 0) {
        errors.push_back(at + "expected key=value, got \"" + tok[i] + "\"");
        ok = false;
        break;
      }
      const std::string key = tok[i].substr(0, eq);
      if (row.options.count(key)) {
        errors.push_back(at + "option \"" + key + "\" given twice");
        ok = false;
        break;
      }
      row.options[key] = tok[i].substr(eq + 1);
    }
    if (!ok) return;

    // Placeholder and range have to come together: without a placeholder all members would share
    // one file name, and without a range there is no number to put in.
    const bool numbered = row.pattern.find("{n}") != std::string::npos ||
                          row.pattern.find("{nn}") != std::string::npos;
    if (row.has("range")) {
      if (!parseRange(row.option("range"), row.members)) {
        errors.push_back(at + "bad range \"" + row.option("range") + "\" (expected A..B or a,b,c)");
        return;
      }
      if (!numbered) {
        errors.push_back(at + "a range needs {n} or {nn} in the file name");
        return;
      }
      // The numbers now live in `members`. The row checks refuse keys they don't know, and `range`
      // is not among them.
      row.options.erase("range");
    } else if (numbered) {
      errors.push_back(at + "a numbered name needs range=A..B");
      return;
    }
    // Members differ only in their digits, so testing the first one covers the family.
    if (!safeName(memberName(row.pattern, row.members.empty() ? 0 : row.members[0]))) {
      errors.push_back(at + "file name \"" + row.pattern + "\" must be a plain name in the folder");
      return;
    }
    rows.push_back(std::move(row));
  });
}

}  // namespace assetgen
