#pragma once

#include <string>
#include <vector>

#include "Harness.h"

// Lines, ellipses, far and huge ones, and the fill: our canvas against
// QPainter, against itself nearby, and against std::fill.
std::vector<Row> CanvasRows(const Repeats& repeats);

// Long lines and rectangles, as a user of the canvas would compare them:
// against QPainter and a plain line loop.
std::vector<Row> PeerRows(const Repeats& repeats);

// Undo of many figures against drawing them one by one; needs the
// application object.
std::vector<Row> UndoRows(const Repeats& repeats);

struct StartPrograms {
  std::string program;  // the real program's binary
  std::string minimal;  // one empty window, built in the same tree
};

// Start-up time and resident memory of both, on the offscreen platform and,
// where Xvfb is installed, on X.
std::vector<Row> StartRows(const Repeats& repeats, const StartPrograms& programs);
