// Counts heap allocations made through the global operator new of the benchmark programs, so a
// benchmark can show that a steady frame allocates nothing.
#pragma once

#include <cstdint>

namespace bench {

// Allocations since the process started (every form of operator new, array and aligned ones
// included; malloc called directly is not seen).
std::uint64_t allocationCount();

// Allocations made while it is alive. With MAKEOVER_TRACE_ALLOCS set in the environment, each
// of them also prints a backtrace on standard error, to find where a frame allocates.
class AllocationScope {
 public:
  AllocationScope();
  ~AllocationScope();
  AllocationScope(const AllocationScope&) = delete;
  AllocationScope& operator=(const AllocationScope&) = delete;
  std::uint64_t count() const { return allocationCount() - start_; }

 private:
  std::uint64_t start_ = 0;
};

}  // namespace bench
