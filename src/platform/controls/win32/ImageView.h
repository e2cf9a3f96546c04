#pragma once

#include <windows.h>

#include <string>

class TBitmap;

// The image control's window class: it paints a bitmap 1:1 in device
// pixels, and the form's colour around it.
std::wstring ImageViewClass();

// The bitmap the view shows from now on; null for none.
void ShowBitmapIn(HWND view, const TBitmap* bitmap);
