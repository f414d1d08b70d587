// Unpacking of gzip or zlib streams with a hard limit on the unpacked size, so a small hostile
// file cannot make the engine allocate without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Unpacks one gzip or zlib stream (told apart by its header). False with a reason in `error`
// when the data is not such a stream, is cut short, or unpacks to more than `limit` bytes.
bool inflateLimited(const std::uint8_t* data, std::size_t size, std::size_t limit,
                    std::vector<std::uint8_t>& out, std::string& error);

}  // namespace eng
