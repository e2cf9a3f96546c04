#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TBitmap.h"

// The reference cases in data/: operations on a surface and the bitmap they
// must produce (see data/README.md for the format).
struct RasterCase {
  std::string file;      // e.g. "lines.txt"
  std::string name;      // as written after "case"
  std::string testName;  // the name sanitised for GoogleTest, unique in its file
  int line = 0;          // of the "case" line
  std::vector<std::string> operations;
  std::vector<std::string> expected;
  std::string error;     // set when the file could not be read or parsed
};

// All cases of one file of data/; a file that cannot be read or parsed gives
// a single case with `error` set, so that the failure shows as a test.
std::vector<RasterCase> LoadRasterCases(const std::string& file);

// Replays the operations; throws std::runtime_error for a malformed
// operation or one before the first S.
std::unique_ptr<TBitmap> ReplayOperations(const std::vector<std::string>& operations);

// The expected bitmap of a case on a width x height surface: rows of '#' and
// '.' or, for lists of black runs "y: x+n ...", white with those runs black.
// Throws std::runtime_error when the rows do not fit the surface.
std::unique_ptr<TBitmap> ExpectedBitmap(const RasterCase& c, int width, int height);

void PrintTo(const RasterCase& c, std::ostream* os);
