/*
 * Limits what the global operator new hands out on one thread, so that tests can see the program
 * run out of memory. Each form of new goes through Allocate or AllocateAligned, which compare the
 * size asked for with a thread-local limit and count what they refuse. A ShortMemory object sets
 * that limit when made and puts the former one back when destroyed, so such objects must end on
 * their own thread in reverse order.
 */
#include "ShortMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#ifdef _WIN32
#include <malloc.h>
#endif

namespace {

// Per thread: a toolkit's threads of their own go on as they were.
thread_local std::size_t tRefused = SIZE_MAX;
// Only ever grows: each ShortMemory subtracts the count it started from, so nested ones need no
// reset.
thread_local std::size_t tRefusals = 0;

// Null means refused or malloc failed, but only a refusal is counted.
void* Allocate(std::size_t size) {
  if (size >= tRefused) {
    ++tRefusals;
    return nullptr;
  }
  // malloc(0) may return null, which the callers would take for a failure, so an empty request
  // gets one byte.
  return std::malloc(size == 0 ? 1 : size);
}

// The limit is held against the size asked for, not the rounded one: under a limit of 100, 97
// bytes aligned to 32 pass, though they take 128.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  if (size >= tRefused) {
    ++tRefusals;
    return nullptr;
  }
  const auto align = static_cast<std::size_t>(alignment);
#ifdef _WIN32
  // The size comes first here, the alignment first in aligned_alloc.
  return _aligned_malloc(size == 0 ? 1 : size, align);
#else
  // aligned_alloc wants a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  return std::aligned_alloc(align, rounded == 0 ? align : rounded);
#endif
}

void FreeAligned(void* block) {
#ifdef _WIN32
  // A block from _aligned_malloc must not go to free.
  _aligned_free(block);
#else
  std::free(block);
#endif
}

}  // namespace

// Both members read the thread's values before the body sets the new limit. An inner object's
// limit replaces the outer one, even when it is higher.
ShortMemory::ShortMemory(std::size_t refused) : outer_(tRefused), refusalsBefore_(tRefusals) { tRefused = refused; }

ShortMemory::~ShortMemory() { tRefused = outer_; }

// Includes the refusals of any ShortMemory nested in this one.
std::size_t ShortMemory::Refusals() const { return tRefusals - refusalsBefore_; }

// Every replaceable form, so that no allocation passes by the limit and
// every block goes back the way it came.
void* operator new(std::size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* block = AllocateAligned(size, alignment)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  if (void* block = AllocateAligned(size, alignment)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(block); }
