/*
 * Converts text between UTF-8 and UTF-16 for the Win32 calls and answers questions about fonts.
 * Both window text functions go through the two converters, so callers handle UTF-8 alone. The
 * font check asks the system once per face and remembers the answer, while font creation makes a
 * new handle at each call.
 */
#include "Win32Convert.h"

#include <algorithm>
#include <map>
#include <utility>

#include "Layout.h"

std::wstring ToWide(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures. With an explicit size no terminator is counted: the two bytes of
  // "é" give length 1.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string FromWide(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // GetWindowTextW also writes a terminator, hence the extra character; the length may be an
  // overestimate, so the text is cut to what was copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied));
  return FromWide(text);
}

void SetWindowTextUtf8(HWND window, const std::string& text) { SetWindowTextW(window, ToWide(text).c_str()); }

namespace {

int CALLBACK NoteScalable(const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM found) {
  // TrueType and OpenType alike; only bitmap fonts say RASTER_FONTTYPE.
  if (!(type & RASTER_FONTTYPE)) *reinterpret_cast<bool*>(found) = true;
  // Nonzero keeps the enumeration going.
  return 1;
}

}  // namespace

// Raster fonts of the old desktop (its "MS Sans Serif" is one) would look
// coarse at any size but their own.
bool HasScalableFont(const std::string& name) {
  static std::map<std::wstring, bool> known;
  const std::wstring face = ToWide(name);
  // An empty face would match every font; LF_FACESIZE (32) includes the terminator, so 31
  // characters still fit.
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  auto it = known.find(face);
  if (it != known.end()) return it->second;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  face.copy(query.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &query, NoteScalable, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  known.emplace(face, found);
  return found;
}

// The character height, as CreateFont takes a negative one.
HFONT CreateLayoutFont(const native::Font& font, int dpi) {
  // At least 1, because CreateFontW takes height 0 as a request for its default size.
  const int height = std::max(1, DevicePixels(font.height, dpi / 96.0));
  return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                     CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, ToWide(font.face).c_str());
}
