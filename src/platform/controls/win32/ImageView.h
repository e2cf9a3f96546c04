#pragma once

#include <windows.h>

class TBitmap;

// The image control's window class: it paints a bitmap 1:1 in device
// pixels, and the form's colour around it.
const wchar_t* ImageViewClass();

// The bitmap the view shows from now on; null for none.
void ShowBitmapIn(HWND view, const TBitmap* bitmap);
