#pragma once

// The raster code is the same C++ on every target. Where the native build
// (g++, x86-64) and the browser build (clang for WebAssembly) want different
// code from it, the choice is made here and nowhere else, with what was
// measured for it (scripts/canvas_ab.sh for the native rows, compare.py for
// WebAssembly against native). The browser build's compiler flags for the
// graphics library are in its CMakeLists.txt.

#ifdef __wasm__

// A 64 x 64 -> 128-bit product: WebAssembly has no such instruction and calls
// a library function for each one; four 32-bit partial products summed inline
// cost less.
inline constexpr bool kNativeWideProduct = false;

// The lines shorter than 2^32 clipped in 64-bit products and quotients, apart
// from the longer ones: here each 128-bit one costs a library call or four
// multiplies.
inline constexpr bool kShortLines64 = true;

// A 128-bit dividend divided through its quotient in double precision and one
// correction where that is exact (Int128.h), not by the library's division.
// 1000 chords from 10^12, medians of 10 runs in turns: 0.508 ms against
// 0.528 ms.
inline constexpr bool kQuotientByDouble = true;

// The ellipse's step conditions in 128 bits (axes up to 2^31) settled in
// double precision first, as the wider type always is, and multiplied out
// only for the close calls: each exact product is four multiplies here.
// 200 ellipses of axes about 10^6: 6.2 -> 5.7 ms.
inline constexpr bool kRoughFirst128 = true;

// An ellipse's row drawing inlined into its walk: clang calls it otherwise.
// 4000 ellipses of 5 to 250: 8.5-8.7 ms inlined, 10.1-10.4 ms called.
#define RASTER_ELLIPSE_ROWS [[gnu::always_inline]]

// The binary search of a huge ellipse's row inlined into each search that
// uses it; clang calls it otherwise. 200 ellipses of axes about 10^6, the
// fastest of 10 runs in turns, twice: 5.14 and 5.33 ms inlined against 5.59
// and 5.75 ms called. (Inlining the row's search itself, or calling the
// step of a row, made it 15% slower.)
#define RASTER_QUADRANT_SEARCH [[gnu::always_inline]]

// A huge ellipse's step condition multiplied out in 320 bits as a call of its
// own, so that clang inlines the rough part before it. 200 ellipses of axes
// about 10^12, medians of 10 runs in turns: 6.87 ms against 7.28 ms. The same
// for the 128-bit conditions made axes about 10^6 12% slower.
#define RASTER_WIDE_EXACT [[gnu::noinline]]

#else

inline constexpr bool kNativeWideProduct = true;

// Every line within 2^62 clipped by the same code, its products and quotients
// one instruction each in 128 bits (below): a second copy for the short lines
// saved a few instructions a line but made g++ inline less of the huge
// ellipses' step conditions in the same file. Instructions (cachegrind), with
// the copy and without: 200 ellipses of axes about 10^12 1.10 x, 2000 mixed
// lines 0.98 x, 1000 chords from 10^12 against the same chords short 1.020 x
// and 1.013 x.
inline constexpr bool kShortLines64 = false;

// A 128-bit dividend whose quotient fits in 64 bits divided by one
// instruction, not by the library call g++ makes for every 128-bit division.
// The clipping of 1000 chords from 10^12 against the same chords drawn short
// (cachegrind): 1.049 x the instructions with the call, 1.020 with the
// instruction. x86-64 only.
#ifdef __x86_64__
#define RASTER_DIVIDE_128_BY_64
#endif
// Elsewhere the library's division.
inline constexpr bool kQuotientByDouble = false;

// One mul instruction gives the exact product; the rough check first costs
// more than it saves: 200 ellipses of axes about 10^6, 17% more time.
inline constexpr bool kRoughFirst128 = false;

// The row drawing as a call of its own, its fills inlined into it (flatten)
// and nowhere else. Inlined into the walk, g++ called the fills out of line
// instead: 4000 ellipses of 5 to 250 took 13% more instructions and the
// benchmark's row 0.28 x QPainter against 0.24. Forcing the fills inline
// everywhere made the lines larger: 2000 mixed lines and 10 000 rectangles
// 1-2% more instructions.
#define RASTER_ELLIPSE_ROWS [[gnu::noinline, gnu::flatten]]

// g++ chooses.
#define RASTER_QUADRANT_SEARCH
// The 320-bit step conditions inline, where they always were: left to g++
// behind a call of one more level, 200 ellipses of axes about 10^12 took 20%
// longer (medians of 6 runs in turns), and as a call of their own 27%.
#define RASTER_WIDE_EXACT [[gnu::always_inline]]

#endif
