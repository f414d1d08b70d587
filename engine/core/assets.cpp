// Asset folders and the safe lookup of asset names inside them.
#include "assets.h"

#include <filesystem>
#include <fstream>

namespace eng::assets {

namespace {

std::vector<std::string>& folders() {
  static std::vector<std::string> list;
  return list;
}

// No asset of the game comes near this; a bigger file is a mistake, not a picture to load.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

}  // namespace

void setFolders(std::vector<std::string> list) {
  folders() = std::move(list);
}

bool isSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> resolve(std::string_view name) {
  if (!isSafeName(name)) return std::nullopt;
  for (const std::string& folder : folders()) {
    std::string path = folder.empty() ? std::string(name) : folder + "/" + std::string(name);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return std::nullopt;
}

bool readFile(std::string_view name, std::vector<std::uint8_t>& out) {
  std::optional<std::string> path = resolve(name);
  if (!path) return false;
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(*path, ec);
  if (ec || size > kMaxFileBytes) return false;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (size > 0 &&
      !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return false;
  out = std::move(bytes);
  return true;
}

}  // namespace eng::assets
