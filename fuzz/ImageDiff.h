#pragma once

#include "Image.h"

// Prints to stderr where two images of the same size differ: the first 20
// differing pixels with their colours, their number, and for images up to
// 64 x 64 expected, actual and the differing pixels side by side.
void PrintImageDiff(const Image& expected, const Image& actual);
