#pragma once

#include <windows.h>

#include <string>

#include "TColor.h"
#include "TFont.h"

// The program's texts are UTF-8; Win32 takes UTF-16.
std::wstring ToWide(const std::string& text);
std::string FromWide(const std::wstring& text);
std::string WindowText(HWND window);
void SetWindowTextUtf8(HWND window, const std::string& text);

inline COLORREF ToColorRef(TColor color) {
  return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

// The font at the given dpi: the layout's face when the system has it as a
// scalable font, else its TrueType twin or a face no wider. The caller owns it.
HFONT CreateLayoutFont(const TFont& font, int dpi);
