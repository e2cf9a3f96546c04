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

// An ellipse's row drawing inlined into its walk: clang calls it otherwise.
// 4000 ellipses of 5 to 250: 8.5-8.7 ms inlined, 10.1-10.4 ms called.
#define RASTER_ELLIPSE_ROWS [[gnu::always_inline]]

#else

inline constexpr bool kNativeWideProduct = true;

// The row drawing as a call of its own, all its fills inlined into it. Inlined
// into the walk, g++ called the fills out of line instead: 4000 ellipses of
// 5 to 250 took 13% more instructions and the benchmark's row 0.28 x QPainter
// against 0.24.
#define RASTER_ELLIPSE_ROWS [[gnu::noinline]]

#endif
