#pragma once

#include <cstdint>

// 128-bit integers for exact products of 64-bit coordinates. __extension__
// keeps -Wpedantic quiet about the compiler built-in.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// |v|, exact for every value but -2^127, which no caller reaches.
constexpr UInt128 Abs(Int128 v) { return v < 0 ? static_cast<UInt128>(-v) : static_cast<UInt128>(v); }
// |v| for 64-bit values, exact for every one.
constexpr std::uint64_t Abs(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}
