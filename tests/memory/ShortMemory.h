#pragma once

#include <cstddef>

// Memory as it is near its end: while a ShortMemory lives, every allocation
// of its thread of at least `refused` bytes fails with std::bad_alloc, and
// smaller ones are met, as in the browser at its maximum memory, where the
// list's next growth is refused and a message's few bytes are not. The test
// program replaces the global operator new for it (ShortMemory.cpp).
class ShortMemory {
 public:
  explicit ShortMemory(std::size_t refused);
  ~ShortMemory();
  ShortMemory(const ShortMemory&) = delete;
  ShortMemory& operator=(const ShortMemory&) = delete;

  // How many allocations were refused while it lived, so far.
  std::size_t Refusals() const;

 private:
  std::size_t outer_;
  std::size_t refusalsBefore_;
};
