// The benchmark programs' replacement of the global operator new and delete: malloc and free
// with a counter in front. Linked into every benchmark program as an object file, so it replaces
// the library's versions whether or not a benchmark asks for the count.
#include "alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

// The benchmarks run on one thread; relaxed atomics would only add a cost to measure.
std::uint64_t allocations = 0;
int tracingScopes = 0;
bool inTrace = false;

void count() {
  ++allocations;
  if (tracingScopes == 0 || inTrace) return;
  // backtrace itself may allocate the first time; that must not trace again.
  inTrace = true;
  void* frames[32];
  int n = backtrace(frames, 32);
  const char line[] = "--- allocation\n";
  [[maybe_unused]] ssize_t written = write(2, line, sizeof line - 1);
  backtrace_symbols_fd(frames, n, 2);
  inTrace = false;
}

void* allocate(std::size_t size) {
  count();
  // malloc(0) may answer null, which operator new must not.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  count();
  std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace bench {

std::uint64_t allocationCount() {
  return allocations;
}

AllocationScope::AllocationScope() : start_(allocationCount()) {
  if (std::getenv("MAKEOVER_TRACE_ALLOCS")) ++tracingScopes;
  start_ = allocationCount();
}

AllocationScope::~AllocationScope() {
  if (std::getenv("MAKEOVER_TRACE_ALLOCS")) --tracingScopes;
}

}  // namespace bench

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  count();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  count();
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
