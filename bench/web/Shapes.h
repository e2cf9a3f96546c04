// The shapes of the benchmark's canvas rows, the same in every build, and how
// our canvas draws them: canvas-times and the browser page share them.
#pragma once

#include <cstdint>
#include <vector>

class TCanvas;

struct Box {
  std::int64_t left, top, right, bottom;
};

// Sides from 1 to 800 on a log scale, centred anywhere on the 600 x 400 surface.
std::vector<Box> MixedBoxes(std::uint64_t seed, int count);
// Sides from 5 to 250, centred anywhere on the surface.
std::vector<Box> CentredBoxes(std::uint64_t seed, int count);
// Ellipses of half axes about `scale` whose outline crosses the surface, so
// that an arc of them shows.
std::vector<Box> CrossingBoxes(std::uint64_t seed, int count, double scale);

// Lines from x0, y0 to x1, y1, four numbers a line, as the program draws them.
void Lines(TCanvas& canvas, const std::vector<std::int64_t>& points);
void Ellipses(TCanvas& canvas, const std::vector<Box>& boxes);
