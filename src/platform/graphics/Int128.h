#pragma once

#include <cassert>
#include <cstdint>

#include "RasterTargets.h"

// 128-bit integers for exact products of 64-bit coordinates. __extension__
// keeps -Wpedantic quiet about the compiler built-in.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// |v|, exact for every value but -2^127, which no caller reaches.
constexpr UInt128 Abs(Int128 v) { return v < 0 ? static_cast<UInt128>(-v) : static_cast<UInt128>(v); }
// x y, exact: one instruction natively, elsewhere the four 32-bit partial
// products summed (RasterTargets.h). Each sum stays below 2^64:
// (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1.
constexpr UInt128 WideProduct(std::uint64_t x, std::uint64_t y) {
  if constexpr (kNativeWideProduct) {
    return static_cast<UInt128>(x) * y;
  } else {
    constexpr std::uint64_t kLow = 0xFFFFFFFF;
    const std::uint64_t x0 = x & kLow, x1 = x >> 32, y0 = y & kLow, y1 = y >> 32;
    const std::uint64_t low = x0 * y0;
    const std::uint64_t middle = x1 * y0 + (low >> 32);
    const std::uint64_t middle2 = x0 * y1 + (middle & kLow);
    const std::uint64_t high = x1 * y1 + (middle >> 32) + (middle2 >> 32);
    return static_cast<UInt128>(high) << 64 | (middle2 << 32 | (low & kLow));
  }
}

// x y for factors below 2^64, in their type: one 64 x 64-bit product.
constexpr std::uint64_t NarrowProduct(std::uint64_t x, std::uint64_t y) { return x * y; }
constexpr UInt128 NarrowProduct(UInt128 x, UInt128 y) {
  assert(x >> 64 == 0 && y >> 64 == 0);
  return WideProduct(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
}

// v in double precision: three roundings at most.
inline double ToDouble(UInt128 v) {
  return static_cast<double>(static_cast<std::uint64_t>(v >> 64)) * 18446744073709551616.0 +
         static_cast<double>(static_cast<std::uint64_t>(v));
}

struct NarrowDivision {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// x / d and x % d from the quotient in double precision, where that is known
// to be within 1 of the exact one: below 2^50, its five roundings (x's three,
// d's, the division's) leave it less than 0.7 away. x - e d for such an e lies
// in [-d, 2d), which 64 bits hold, wrapping, for d <= 2^62. Else false.
inline bool DivideByDouble(UInt128 x, std::uint64_t d, NarrowDivision& result) {
  constexpr std::uint64_t kMaxDivisor = std::uint64_t{1} << 62;
  if (d == 0 || d > kMaxDivisor) return false;
  const double rough = ToDouble(x) / static_cast<double>(d);
  if (!(rough < 0x1p50)) return false;
  auto quotient = static_cast<std::uint64_t>(rough);
  auto remainder = static_cast<std::int64_t>(static_cast<std::uint64_t>(x) - quotient * d);
  if (remainder < 0) {
    --quotient;
    remainder += static_cast<std::int64_t>(d);
  } else if (static_cast<std::uint64_t>(remainder) >= d) {
    ++quotient;
    remainder -= static_cast<std::int64_t>(d);
  }
  result = {quotient, static_cast<std::uint64_t>(remainder)};
  return true;
}

// x / d and x % d for a quotient below 2^64, d > 0: natively one 128-by-64-bit
// divide instruction (RasterTargets.h), which the compiler reaches only through
// a library call for the 128-bit dividend; elsewhere that call, or a 64-bit
// division where x fits, or the quotient in double precision where the
// target says so (RasterTargets.h).
constexpr NarrowDivision NarrowDivide(std::uint64_t x, std::uint64_t d) { return {x / d, x % d}; }
inline NarrowDivision NarrowDivide(UInt128 x, std::uint64_t d) {
  assert(d != 0 && x >> 64 < d);  // else the quotient would not fit: the instruction traps
#ifdef RASTER_DIVIDE_128_BY_64
  std::uint64_t quotient = 0, remainder = 0;
  asm("divq %[d]"
      : "=a"(quotient), "=d"(remainder)
      : "a"(static_cast<std::uint64_t>(x)), "d"(static_cast<std::uint64_t>(x >> 64)), [d] "rm"(d)
      : "cc");
  return {quotient, remainder};
#else
  if (x >> 64 == 0) return NarrowDivide(static_cast<std::uint64_t>(x), d);
  if constexpr (kQuotientByDouble) {
    NarrowDivision result{};
    if (DivideByDouble(x, d, result)) return result;
  }
  // One library call, not a second for the remainder: it is below d, so its
  // low 64 bits, wrapping, are exact.
  const auto quotient = static_cast<std::uint64_t>(x / d);
  return {quotient, static_cast<std::uint64_t>(x) - quotient * d};
#endif
}

// |v| for 64-bit values, exact for every one.
constexpr std::uint64_t Abs(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}
