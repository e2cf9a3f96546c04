#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "GdiPeer.h"
#include "Harness.h"

// Lines, ellipses, far and huge ones, and the fill: our canvas against
// QPainter, against itself nearby, and against std::fill.
std::vector<Row> CanvasRows(const Repeats& repeats);

// Long lines, rectangles and ellipses, as a user of the canvas would compare
// them: against QPainter, a plain line loop and GDI.
std::vector<Row> PeerRows(const Repeats& repeats, const GdiPeer& gdi);

// Undo of many figures against drawing them one by one; needs the
// application object.
std::vector<Row> UndoRows(const Repeats& repeats);

// A long text pasted into a field, on Qt: how soon it shows, what the field
// costs while it waits, how soon a key after it shows; 1, 4 and 10 MB.
// With the digits pasted into the program's field x, how soon "zeichnen"
// shows the conversion's message; 10 MB.
std::vector<Row> PasteRows(const Repeats& repeats, bool smoke);

// The paste rows' bounds, the same on every build.
constexpr double kPasteShownSeconds = 2.0;
constexpr double kPasteKeySeconds = 0.05;  // what still feels immediate
constexpr double kPasteIdleShare = 0.01;   // of one core

// "1 MB", or "1 kB" for the smoke run's sizes.
std::string Megabytes(std::size_t bytes);

struct WinePastePrograms {
  std::string program;  // the Windows build of the program
  std::string driver;   // the Windows program that pastes into it and times it
  std::string prefix;   // the WINEPREFIX, made on first use
};

// The same rows for the Windows program under wine; the CPU while the field
// waits is that of the program's process and the wineserver. Sizes a
// thousandth as large for the smoke run.
std::vector<Row> WinePasteRows(const Repeats& repeats, const WinePastePrograms& programs, bool smoke);

struct StartPrograms {
  std::string program;  // the real program's binary
  std::string same;     // the same window on Qt Widgets alone
  std::string minimal;  // one empty window, or with --label one label
};

// Start-up time and resident memory of the program and its peers, on the offscreen platform and,
// where Xvfb is installed, on X.
std::vector<Row> StartRows(const Repeats& repeats, const StartPrograms& programs);

struct WinePrograms {
  std::string program;  // the Windows build of the program
  std::string same;     // the same window on Win32 alone
  std::string prefix;   // the WINEPREFIX, made on first use
};

// Start-up time and resident memory of the Windows program against the same
// window on Win32, both under wine with a running wineserver, on Xvfb.
std::vector<Row> WineStartRows(const Repeats& repeats, const WinePrograms& programs);
