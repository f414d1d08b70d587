// Fuzz target for the scenario script parser: any bytes give commands or error lines, never a
// crash, and every error names a line that exists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/scenario/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const makeover::ParsedLine& line : makeover::parseScript(text)) {
    if (line.line < 1 || static_cast<std::size_t>(line.line) > size + 1) std::abort();
    if (line.kind == makeover::ParsedLine::Kind::Error && line.error.empty()) std::abort();
    if (line.kind == makeover::ParsedLine::Kind::Command && line.command.frames < 0) std::abort();
  }
  return 0;
}
