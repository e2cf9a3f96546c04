/*
 * Converts bounds given at 96 dpi to device pixels, takes off the scroll position and moves the
 * controls' windows there. A change of size, extent or position goes through UpdateScrollBars,
 * which clamps the scroll position and moves the controls again if it shifted. Fonts are made once
 * per face, height and dpi and shared between items. Items are held by pointer and not owned, so
 * one must be removed before it is destroyed. Attach has to come before Start, as the scroll bars
 * need the form's window.
 */
#include "FormLayout.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

#include "Layout.h"
#include "Win32Convert.h"

// MeasureText puts the previous font back each time, so none of these is still selected when
// deleted.
FormLayout::~FormLayout() {
  if (measure_) DeleteDC(measure_);
  for (const auto& entry : fonts_) DeleteObject(entry.second.font);
}

FormLayout::FormLayout() : dpi_(static_cast<int>(GetDpiForSystem())) {}

bool FormLayout::Attach(HWND form) {
  form_ = form;
  const int dpi = static_cast<int>(GetDpiForWindow(form));
  if (dpi == dpi_) return false;
  setDpi(dpi);
  return true;
}

void FormLayout::setDpi(int dpi) {
  dpi_ = dpi;
  // Fonts are made at dpi_, so it is set first. The old ones are dropped last, since windows show
  // them until they are given new ones.
  for (LayoutItem* item : items_) ApplyFont(*item, item->font);
  dropFonts();
}

void FormLayout::Start() {
  started_ = true;
  UpdateScrollBars();
}

void FormLayout::Remove(const LayoutItem& item) { std::erase(items_, &item); }

// The controls' extent in device pixels, scroll position aside.
SIZE FormLayout::extent() const { return SIZE{DevicePixels(extent_.cx, Ratio()), DevicePixels(extent_.cy, Ratio())}; }

void FormLayout::SetExtent(int width, int height) {
  extent_ = SIZE{width, height};
  UpdateScrollBars();
}

// Scroll bars while the client area is smaller than the controls. Showing
// one narrows the client area for the other, hence the second round.
void FormLayout::UpdateScrollBars() {
  if (!started_) return;
  const SIZE wanted = extent();
  const POINT before = scroll_;
  for (int round = 0; round < 2; ++round) {
    RECT client;
    GetClientRect(form_, &client);
    const LONG visible[2] = {client.right, client.bottom};
    const LONG full[2] = {wanted.cx, wanted.cy};
    LONG* position[2] = {&scroll_.x, &scroll_.y};
    const int bar[2] = {SB_HORZ, SB_VERT};
    // A position past the end is pulled back: with 1000 pixels of controls and 600 visible it may
    // reach 400; once 800 are visible, it falls to 200.
    for (int i = 0; i < 2; ++i) {
      *position[i] = std::clamp(*position[i], 0L, std::max(0L, full[i] - visible[i]));
      // The range counts from 0 and includes its end, so 1000 pixels give a maximum of 999. With a
      // page of 600 the furthest position is then 400.
      const Bar wantedBar{full[i] > visible[i], static_cast<int>(full[i]) - 1,
                          static_cast<UINT>(std::max(0L, visible[i])), static_cast<int>(*position[i])};
      // A bar that is hidden and stays so needs nothing.
      if (wantedBar == bars_[i] || (!wantedBar.scrolls && !bars_[i].scrolls)) continue;
      // Stored before the call: showing or hiding a bar resizes the client area, and the resulting
      // WM_SIZE can come back here through Handle. The nested call then finds the bar up to date.
      bars_[i] = wantedBar;
      SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, wantedBar.max, wantedBar.page,
                      wantedBar.position, 0};
      SetScrollInfo(form_, bar[i], &info, TRUE);
    }
  }
  if (before.x != scroll_.x || before.y != scroll_.y) placeAll();
}

void FormLayout::scrollTo(int bar, int position) {
  LONG& pos = bar == SB_HORZ ? scroll_.x : scroll_.y;
  if (pos == position) return;
  // Set before the update, which therefore sees no change of its own and does not move the
  // controls; placeAll below does.
  pos = position;
  UpdateScrollBars();
  placeAll();
}

RECT FormLayout::frameRect(const LayoutItem& item) const {
  const double ratio = Ratio();
  // At 144 dpi the ratio is 1.5: left 10 and width 100 become 15 and 150, and a scroll position of
  // 40 puts the left edge at -25. Size is converted apart from position, so scrolling never alters
  // it.
  RECT device{DevicePixels(item.bounds.left, ratio) - scroll_.x, DevicePixels(item.bounds.top, ratio) - scroll_.y, 0,
              0};
  device.right = device.left + DevicePixels(item.bounds.width, ratio);
  device.bottom = device.top + DevicePixels(item.bounds.height, ratio);
  // A label's text was measured in device pixels, so its size is not scaled again.
  if (item.fitsText) {
    device.right = device.left + item.textSize.cx;
    device.bottom = device.top + item.textSize.cy;
  }
  return device;
}

// A frame's items share its height below its caption evenly, like a column
// of equal rows, with narrow insets so that a text has the frame's width.
RECT FormLayout::PlaceOf(const LayoutItem& item) const {
  if (!item.frame) return frameRect(item);
  const RECT frame = frameRect(*item.frame);
  const double ratio = Ratio();
  const std::vector<const LayoutItem*>& parts = item.frame->parts;
  // An item that names a frame must be among that frame's parts, as its index decides its row and
  // their count divides the height.
  const auto index = static_cast<int>(std::find(parts.begin(), parts.end(), &item) - parts.begin());
  const int count = static_cast<int>(parts.size());
  const int top = frame.top + DevicePixels(15, ratio);
  const int bottom = frame.bottom - DevicePixels(2, ratio);
  // Multiplying before dividing makes each row end where the next begins, with the remainder
  // spread. At 96 dpi a frame from 0 to 77 leaves 15 to 75; the second of three items gets 35 to
  // 55.
  return RECT{frame.left + DevicePixels(8, ratio), top + (bottom - top) * index / count,
              frame.right - DevicePixels(2, ratio), top + (bottom - top) * (index + 1) / count};
}

void FormLayout::place(const LayoutItem& c) const {
  // An item in a frame moves with the frame, so placing it by itself moves nothing.
  if (c.frame) return;
  const auto move = [](const LayoutItem& item, const RECT& r) {
    if (item.hwnd)
      SetWindowPos(item.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  };
  move(c, PlaceOf(c));
  for (const LayoutItem* part : c.parts) move(*part, PlaceOf(*part));
}

void FormLayout::placeAll() {
  for (const LayoutItem* item : items_) place(*item);
  InvalidateRect(form_, nullptr, TRUE);
}

void FormLayout::Place(const LayoutItem& item) {
  place(item);
  UpdateScrollBars();
}

FormLayout::MadeFont& FormLayout::made(const native::Font& font, int dpi) const {
  // Colour is not part of the key, so items differing in colour alone share a font. The reference
  // stays valid as more fonts are added, since map entries do not move.
  MadeFont& made = fonts_[{font.face, {font.height, dpi}}];
  if (!made.font) made.font = CreateLayoutFont(font, dpi);
  return made;
}

void FormLayout::dropFonts() {
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    // The innermost second is the dpi the font was made at.
    if (it->first.second.second == dpi_) {
      ++it;
      continue;
    }
    DeleteObject(it->second.font);
    it = fonts_.erase(it);
  }
}

// A font's line height is the same for every text: asked once.
native::TextSize FormLayout::MeasureText(const native::Font& font, const std::string& text) const {
  if (!measure_) measure_ = CreateCompatibleDC(nullptr);
  MadeFont& made = this->made(font, dpi_);
  HGDIOBJ old = SelectObject(measure_, made.font);
  const std::wstring wide = ToWide(text);
  SIZE size{0, 0};
  GetTextExtentPoint32W(measure_, wide.c_str(), static_cast<int>(wide.size()), &size);
  // Negative means not measured yet. An empty text still gets this height, with a width of 0.
  if (made.lineHeight < 0) {
    TEXTMETRICW metrics;
    GetTextMetricsW(measure_, &metrics);
    made.lineHeight = static_cast<int>(metrics.tmHeight);
  }
  SelectObject(measure_, old);
  return {static_cast<int>(size.cx), made.lineHeight};
}

// A colour of its own is the form's to paint (WM_CTLCOLORSTATIC): a window
// only repaints for it.
void FormLayout::ApplyFont(LayoutItem& item, const native::Font& font) {
  // Compared before the new font overwrites the old one.
  const bool recoloured = item.font.color != font.color;
  item.font = font;
  HFONT shown = made(font, dpi_).font;
  const bool refonted = shown != item.hfont;
  item.hfont = shown;
  // Without a window the font is just kept in the item, for when the window is made.
  if (!item.hwnd) return;
  if (refonted)
    SendMessageW(item.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(item.hfont), TRUE);
  else if (recoloured)
    InvalidateRect(item.hwnd, nullptr, TRUE);
}

bool FormLayout::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: UpdateScrollBars(); return true;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL: {
      const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
      // The bar as it was last given, which a hidden one has not been.
      const Bar& shown = bars_[bar == SB_HORZ ? 0 : 1];
      // The furthest position: maximum 999 and page 600 give 400. A bar that does not scroll has
      // 0, which pins the position there.
      const int last = shown.scrolls ? shown.max - static_cast<int>(shown.page) + 1 : 0;
      int position = bar == SB_HORZ ? scroll_.x : scroll_.y;
      const int line = DevicePixels(16, Ratio());
      // A full notch moves 48 pixels at 96 dpi and 72 at 144. Multiplying first lets a fine
      // wheel's quarter notch of 30 still move 12. Rolling away from the user is positive and
      // scrolls up.
      if (message == WM_MOUSEWHEEL)
        position -= DevicePixels(48, Ratio()) * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      else
        switch (LOWORD(wParam)) {
          case SB_LINEUP: position -= line; break;
          case SB_LINEDOWN: position += line; break;
          case SB_PAGEUP: position -= static_cast<int>(shown.page); break;
          case SB_PAGEDOWN: position += static_cast<int>(shown.page); break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: {
            // Asked of the bar because the message carries just 16 bits of the position.
            SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(form_, bar, &info);
            position = info.nTrackPos;
            break;
          }
          case SB_TOP: position = 0; break;
          case SB_BOTTOM: position = last; break;
          default: break;
        }
      scrollTo(bar, std::clamp(position, 0, std::max(0, last)));
      return true;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another density: layout and fonts follow, the
      // window takes the size the system suggests.
      setDpi(HIWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(form_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      // Needed even when the scroll position stays the same: UpdateScrollBars moves controls only
      // when that changes, but here their bounds convert differently.
      placeAll();
      UpdateScrollBars();
      return true;
    }
    default: return false;
  }
}
