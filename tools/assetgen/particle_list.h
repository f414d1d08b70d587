// Particle property lists in the format particle editors write: every key with a sensible
// default, overridden by the manifest row; textures by file name or embedded (base64 of a
// gzip-compressed PNG made in the same run).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "manifest.h"

namespace assetgen {

// "" when the row is sound. `pictures` are the picture names of the whole run, `embedOnly`
// those of them that get no file (they can be embedded, not named).
std::string checkParticleRow(const Row& row, const std::set<std::string>& pictures,
                             const std::set<std::string>& embedOnly);

// The list's text. `pngs` holds the encoded pictures that rows may embed.
std::string particleListText(const Row& row,
                             const std::map<std::string, std::vector<std::uint8_t>>& pngs);

// Shared with tests of the format: gzip of bytes (no time stamp, so runs repeat) and base64.
std::vector<std::uint8_t> gzipBytes(const std::vector<std::uint8_t>& in);
std::string base64(const std::vector<std::uint8_t>& in);

}  // namespace assetgen
