// assetgen: writes the placeholder pictures, particle lists and sounds that the manifests
// describe, or checks a folder against them.
//
//   assetgen --out DIR FILE.manifest...     generate into DIR
//   assetgen --check DIR FILE.manifest...   verify DIR holds every file, decodable, at its size
//   assetgen --shapes                       list the picture shapes and their styles

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/file_write.h"
#include "manifest.h"
#include "particle_list.h"
#include "picture.h"
#include "png_io.h"
#include "sound_synth.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Replaces `out` with the file's raw bytes; binary mode keeps line endings as they are, so
// comparisons are exact. An empty file succeeds with an empty string, which lets callers tell it
// from one that cannot be opened.
bool readFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return bool(in) || in.eof();
}

// Leaves a file alone when it already holds these bytes, so unchanged assets keep their times.
bool writeIfChanged(const fs::path& path, const std::string& bytes, std::string& error) {
  std::string old;
  // A file that cannot be read counts as changed, so a first run goes straight to the write.
  // `error` is left as it was when the bytes match.
  if (readFile(path, old) && old == bytes) return true;
  // Whole or not at all: a build stopped midway leaves no truncated asset behind.
  return eng::writeFile(path.string(), bytes, error);
}

std::string asString(const std::vector<std::uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

int usage() {
  std::fprintf(stderr,
               "usage: assetgen --out DIR FILE.manifest...\n"
               "       assetgen --check DIR FILE.manifest...\n"
               "       assetgen --shapes\n");
  // 2 marks a wrong command line; problems in manifests, checks or writing give 1.
  return 2;
}

// Reads, expands and checks every manifest; the messages name file and line.
bool load(const std::vector<std::string>& files, std::vector<Row>& rows, std::vector<Item>& items,
          std::vector<std::string>& errors) {
  // Texts are kept so that definitions from every manifest are gathered before any row is parsed;
  // a row can then use a definition from a file named later on the command line.
  std::vector<std::pair<std::string, std::string>> texts;
  Definitions defs;
  for (const std::string& f : files) {
    std::string text;
    if (!readFile(f, text)) {
      errors.push_back(f + ": cannot read the manifest");
      // Carries on with the other files, so one run reports as many problems as it can.
      continue;
    }
    collectDefinitions(f, text, defs, errors);
    texts.emplace_back(f, std::move(text));
  }
  for (const auto& [f, text] : texts)
    parseManifest(f, text, defs, rows, errors);
  // This map and the items hold pointers into `rows`, so `rows` must not grow or move from here
  // on, and the caller has to keep it alive as long as `items`.
  std::map<std::string, const Row*> byName;
  std::set<std::string> pictures, embedOnly;
  for (const Row& r : rows) {
    // A row without members still makes one file, as member 0.
    const std::vector<int> members = r.members.empty() ? std::vector<int>{0} : r.members;
    for (std::size_t i = 0; i < members.size(); ++i) {
      const std::string name = memberName(r.pattern, members[i]);
      // emplace keeps the first owner of a name, so the message can point to it; the repeat gets
      // no item. This also catches a name made twice by the same row.
      const auto [it, fresh] = byName.emplace(name, &r);
      if (!fresh) {
        errors.push_back(r.where() + "\"" + name + "\" is already made at " +
                         it->second->location() + " (each file comes from one row)");
        continue;
      }
      // Both the member's number and its position are stored: for members 3 and 5, the second item
      // gets 5 and 1.
      items.push_back({&r, name, members[i], int(i)});
      if (r.kind == Kind::Picture) pictures.insert(name);
      if (r.kind == Kind::Picture && r.embedOnly()) embedOnly.insert(name);
    }
  }
  // Rows are checked only once all names are known, so a particle row may refer to a picture that
  // comes further down or in another manifest.
  for (const Row& r : rows) {
    const std::string e = r.kind == Kind::Picture     ? checkPictureRow(r)
                          : r.kind == Kind::Particles ? checkParticleRow(r, pictures, embedOnly)
                                                      : checkSoundRow(r);
    if (!e.empty()) errors.push_back(r.where() + e);
  }
  // in file and line order, however they were found
  const auto key = [](const std::string& e) {
    const auto colon = e.find(':');
    return std::make_pair(e.substr(0, colon), std::atoi(e.c_str() + colon + 1));
  };
  std::stable_sort(errors.begin(), errors.end(),
                   [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  return errors.empty();
}

int check(const fs::path& dir, const std::vector<Item>& items) {
  int bad = 0;
  std::size_t checked = 0;
  for (const Item& it : items) {
    // generate() writes no file for these, so there is nothing to look for.
    if (it.row->embedOnly()) continue;
    ++checked;
    std::string bytes, error;
    if (!readFile(dir / it.name, bytes)) {
      error = "is missing";
    } else if (it.row->kind == Kind::Picture) {
      checkPng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), it.row->width, it.row->height,
               error);
    } else if (it.row->kind == Kind::Particles) {
      // rfind from position 0 can match only at the very start, so the XML declaration has to come
      // first; the plist tag may be anywhere.
      if (bytes.rfind("<?xml", 0) != 0 || bytes.find("<plist") == std::string::npos)
        error = "is not a property list";
    } else if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 ||
               bytes.compare(8, 4, "WAVE") != 0) {
      // 44 bytes is the usual WAV header length. The size is tested first because compare() at
      // offset 8 throws on a shorter string.
      error = "is not a WAV sound";
    }
    if (!error.empty()) {
      std::fprintf(stderr, "%s\"%s\" %s\n", it.row->where().c_str(), it.name.c_str(),
                   error.c_str());
      ++bad;
    }
  }
  std::printf("assetgen: %zu files checked, %d with problems\n", checked, bad);
  return bad == 0 ? 0 : 1;
}

int generate(const fs::path& dir, const std::vector<Item>& items) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot create %s: %s\n", dir.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  const auto started = std::chrono::steady_clock::now();

  // Pictures are independent, so they are painted side by side; each lands in its own slot,
  // and the bytes do not depend on the order.
  std::vector<const Item*> pics;
  for (const Item& it : items)
    if (it.row->kind == Kind::Picture) pics.push_back(&it);
  // Sized before the threads start, so each writes to its own element and the vector never
  // reallocates under them.
  std::vector<std::vector<std::uint8_t>> pngs(pics.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The atomic increment hands each index to exactly one thread. Every thread ends by drawing an
    // index past the last picture, so `next` finishes above pics.size().
    for (std::size_t i; (i = next++) < pics.size();) {
      const Canvas c = paintPicture(*pics[i]);
      pngs[i] = encodePng(c.width(), c.height(), c.toRgba8());
    }
  };
  // hardware_concurrency() may return 0 when unknown; the clamp makes that 1. The calling thread
  // works too, so 4 means three extra threads.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t)
    pool.emplace_back(work);
  work();
  for (std::thread& t : pool)
    t.join();

  std::map<std::string, std::vector<std::uint8_t>> byName;
  std::string error;
  std::size_t counts[3] = {0, 0, 0}, bytes = 0;
  for (std::size_t i = 0; i < pics.size(); ++i) {
    // An empty result is how a failed encoding shows up after the threads have joined.
    if (pngs[i].empty()) {
      std::fprintf(stderr, "%scannot encode \"%s\"\n", pics[i]->row->where().c_str(),
                   pics[i]->name.c_str());
      return 1;
    }
    if (!pics[i]->row->embedOnly()) {
      if (!writeIfChanged(dir / pics[i]->name, asString(pngs[i]), error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
      }
      bytes += pngs[i].size();
      ++counts[0];
    }
    // Moved last, since the write and the byte count above still need the data. Embed-only
    // pictures are kept here too, for the particle lists.
    byName[pics[i]->name] = std::move(pngs[i]);
  }
  for (const Item& it : items) {
    // A separate pass, because a particle list may need any picture and `byName` is complete only
    // now.
    if (it.row->kind == Kind::Picture) continue;
    const std::string content = it.row->kind == Kind::Particles
                                    ? particleListText(*it.row, byName)
                                    : asString(synthesiseSound(*it.row));
    if (!writeIfChanged(dir / it.name, content, error)) {
      std::fprintf(stderr, "assetgen: %s\n", error.c_str());
      return 1;
    }
    bytes += content.size();
    ++counts[it.row->kind == Kind::Particles ? 1 : 2];
  }
  // Files an earlier run made that no row makes any more are removed, so a renamed or dropped
  // row leaves nothing stale behind; the list of what was made is kept beside them.
  const fs::path made = dir / ".assetgen-files";
  // Embed-only names are left out, so a picture that becomes embed-only has its earlier file
  // removed.
  std::set<std::string> now;
  for (const Item& it : items)
    if (!it.row->embedOnly()) now.insert(it.name);
  std::string before;
  // Only names on the earlier list can be removed; without a list, nothing is. If it holds a.png
  // and b.png and only b.png is still made, a.png goes.
  if (readFile(made, before)) {
    std::size_t pos = 0;
    for (std::size_t end; (end = before.find('\n', pos)) != std::string::npos; pos = end + 1) {
      const std::string name = before.substr(pos, end - pos);
      std::error_code ignored;
      if (!name.empty() && name.find('/') == std::string::npos && !now.count(name))
        fs::remove(dir / name, ignored);
    }
  }
  // The set is sorted, so reordering manifest rows gives the same text and the list file is not
  // rewritten.
  std::string list;
  for (const std::string& n : now)
    list += n + "\n";
  if (!writeIfChanged(made, list, error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("assetgen: %zu pictures, %zu particle lists, %zu sounds (%.1f MB) in %.2f s\n",
              counts[0], counts[1], counts[2], bytes / 1e6, secs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--shapes") {
    for (const ShapeInfo& s : allShapes())
      std::printf("%-18s %s%s%s%s\n", s.name, s.needsAt ? "[at=X,Y] " : "", s.about,
                  *s.styles ? "; styles: " : "", s.styles);
    return 0;
  }
  // Needs a mode, a folder and at least one manifest.
  if (args.size() < 3 || (args[0] != "--out" && args[0] != "--check")) return usage();

  std::vector<Row> rows;
  std::vector<Item> items;
  std::vector<std::string> errors;
  // Both modes load first, so a manifest problem ends the run before the folder is touched.
  if (!load({args.begin() + 2, args.end()}, rows, items, errors)) {
    for (const std::string& e : errors)
      std::fprintf(stderr, "%s\n", e.c_str());
    std::fprintf(stderr, "assetgen: %zu problem%s in the manifests; nothing written\n",
                 errors.size(), errors.size() == 1 ? "" : "s");
    return 1;
  }
  return args[0] == "--check" ? check(args[1], items) : generate(args[1], items);
}
