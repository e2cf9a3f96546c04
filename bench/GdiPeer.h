#pragma once

#include <map>
#include <string>
#include <vector>

#include "Harness.h"
#include "Surfaces.h"

// Where the GDI peer is: a Windows program built with mingw-w64, run under
// wine in a prefix of its own.
struct GdiPeer {
  std::string program;  // empty when mingw-w64 was missing at configure time
  std::string prefix;   // the WINEPREFIX, made on first use
  std::string skip;     // why it is not run at all here, or empty
};

struct GdiPass {
  double seconds = 0;  // median of a pass over the group
  long black = 0;      // black pixels that one pass leaves on a white surface
};

struct GdiTimes {
  std::string unavailable;  // why the peer cannot run here; then no times
  std::map<std::string, GdiPass> kinds;  // "lines", "rectangles", "ellipses"
};

// Draws each group through GDI in the peer's own process. Throws NotMeasured
// when the peer is there but fails.
GdiTimes RunGdiPeer(const GdiPeer& peer, const Repeats& repeats, const std::vector<Segment>& lines,
                    const std::vector<Box>& rectangles, const std::vector<Box>& ellipses);
