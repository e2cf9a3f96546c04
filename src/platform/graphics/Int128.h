#pragma once

// 128-bit integers for exact products of 64-bit coordinates. __extension__
// keeps -Wpedantic quiet about the compiler built-in.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;
