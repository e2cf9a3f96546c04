#pragma once

#include <windows.h>

#include <string>

#include "Native.h"
#include "TColor.h"

// The program's texts are UTF-8; Win32 takes UTF-16.
std::wstring ToWide(const std::string& text);
std::string FromWide(const std::wstring& text);
std::string WindowText(HWND window);
void SetWindowTextUtf8(HWND window, const std::string& text);

inline COLORREF ToColorRef(TColor color) {
  return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

// Whether the system has the face as a TrueType or OpenType font.
bool HasScalableFont(const std::string& face);
// The font at the given dpi. The caller owns it.
HFONT CreateLayoutFont(const native::Font& font, int dpi);
