// Where asset files are found: an ordered list of folders, searched first to last, so that real
// art in an earlier folder replaces a placeholder in a later one file by file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::assets {

void setFolders(std::vector<std::string> folders);

// True for a relative name that stays inside an asset folder: not absolute, no ".." part,
// no backslash, not empty.
bool isSafeName(std::string_view name);

// Full path of the first folder holding `name`, or nothing (also for unsafe names).
std::optional<std::string> resolve(std::string_view name);

// Reads the whole file into `out`; false when it is missing, unsafe or unreadable.
bool readFile(std::string_view name, std::vector<std::uint8_t>& out);

}  // namespace eng::assets
