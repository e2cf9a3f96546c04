/*
 * Runs a form's window: it lays out, scrolls and colours the controls, passes their notifications
 * on and handles keyboard focus. FormProc stores the Impl in the window's user data at creation
 * and sends later messages to handle. Positions are kept at 96 dpi and turned into device pixels
 * when a control is placed, so a change of dpi or scroll position means placing the controls
 * again. Fonts have to be applied before placing, because a control that fits its text is measured
 * with its font.
 */
#include "TForm.h"

#include <windowsx.h>

#include <algorithm>

#include "FormCreation.h"
#include "Layout.h"
#include "TApplication.h"
#include "Win32Access.h"
#include "Win32Convert.h"
#include "Win32Form.h"

struct TForm::Impl {
  explicit Impl(TForm& owner) : form(owner) {}
  ~Impl() {
    // The window goes before the brush it paints with. It still sends messages to handle while
    // being destroyed, which works because the members are alive until this body ends.
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
    if (brush) DeleteObject(brush);
  }

  TForm& form;
  HWND hwnd = nullptr;
  TFont font;
  TColor color = cl3DLight;
  HBRUSH brush = nullptr;
  int dpi = 96;
  POINT scroll{0, 0};
  HWND lastFocus = nullptr;  // given back when the window is activated again

  double ratio() const { return dpi / 96.0; }

  template <class Visit>
  void eachControl(Visit&& visit) const {
    for (const auto& control : form.controls_) visit(control->impl());
  }

  // The controls' extent in device pixels, scroll position aside.
  SIZE extent() const {
    SIZE size{0, 0};
    eachControl([&](const TControl::Impl& c) {
      // The right edge is scaled as one sum: left 300 and width 100 at 144 dpi give 400 * 1.5 =
      // 600. Without controls the extent stays 0 by 0.
      size.cx = std::max(size.cx, static_cast<LONG>(DevicePixels(c.left + c.width, ratio())));
      size.cy = std::max(size.cy, static_cast<LONG>(DevicePixels(c.top + c.height, ratio())));
    });
    return size;
  }

  // Scroll bars while the client area is smaller than the controls. Showing
  // one narrows the client area for the other, hence the second round.
  void updateScrollBars() {
    const SIZE wanted = extent();
    const POINT before = scroll;
    for (int round = 0; round < 2; ++round) {
      RECT client;
      GetClientRect(hwnd, &client);
      const LONG visible[2] = {client.right, client.bottom};
      const LONG full[2] = {wanted.cx, wanted.cy};
      LONG* position[2] = {&scroll.x, &scroll.y};
      const int bar[2] = {SB_HORZ, SB_VERT};
      for (int i = 0; i < 2; ++i) {
        *position[i] = std::clamp(*position[i], 0L, std::max(0L, full[i] - visible[i]));
        // The range is inclusive, hence the -1. With 600 pixels of controls in a client area of
        // 400, the range is 0 to 599 and the page 400, so the last position is 599 - 400 + 1 =
        // 200. A page that covers the whole range makes Windows hide the bar.
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(full[i]) - 1,
                        static_cast<UINT>(std::max(0L, visible[i])), static_cast<int>(*position[i]), 0};
        SetScrollInfo(hwnd, bar[i], &info, TRUE);
      }
    }
    // Controls carry the scroll position in their own coordinates, so they move only if clamping
    // changed it.
    if (before.x != scroll.x || before.y != scroll.y) placeAll();
  }

  // Takes a position in device pixels. It is stored first, because updateScrollBars both clamps it
  // and shows it on the bar.
  void scrollTo(int bar, int position) {
    LONG& pos = bar == SB_HORZ ? scroll.x : scroll.y;
    if (pos == position) return;
    pos = position;
    updateScrollBars();
    placeAll();
  }

  void place(TControl::Impl& c) const {
    // Scaled first, then scrolled, as the scroll position is in device pixels already: left 100 at
    // 144 dpi, scrolled by 30, lands at 150 - 30 = 120.
    RECT device{DevicePixels(c.left, ratio()) - scroll.x, DevicePixels(c.top, ratio()) - scroll.y, 0, 0};
    device.right = device.left + DevicePixels(c.width, ratio());
    device.bottom = device.top + DevicePixels(c.height, ratio());
    if (c.fitsText) {
      HDC dc = GetDC(c.hwnd);
      // A new DC holds the system font, so the control's own is selected for measuring and the old
      // one put back before the DC is released.
      HGDIOBJ old = SelectObject(dc, c.hfont);
      std::wstring text = ToWide(WindowText(c.hwnd));
      SIZE size{0, 0};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      TEXTMETRICW metrics;
      GetTextMetricsW(dc, &metrics);
      SelectObject(dc, old);
      ReleaseDC(c.hwnd, dc);
      device.right = device.left + size.cx;
      // The height comes from the font and not from the text, so an empty caption still keeps one
      // line's height.
      device.bottom = device.top + metrics.tmHeight;
    }
    SetWindowPos(c.hwnd, nullptr, device.left, device.top, device.right - device.left, device.bottom - device.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The parts are siblings of the control and do not move with it; they get its final rectangle
    // in the form's device pixels.
    if (c.placeParts) c.placeParts(device, dpi);
  }

  void placeAll() {
    eachControl([&](TControl::Impl& c) { place(c); });
    // Erases too: the form does not clip its children, and its background shows inside group boxes
    // and where controls have moved away.
    InvalidateRect(hwnd, nullptr, TRUE);
  }

  void applyFont(TControl::Impl& c) const {
    // Windows keep using the handle they were given, so the old font is deleted only after the
    // control and its parts have the new one.
    HFONT old = c.hfont;
    c.hfont = CreateLayoutFont(c.ownFont ? c.font : font, dpi);
    SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(c.hfont), TRUE);
    for (HWND part : c.parts) SendMessageW(part, WM_SETFONT, reinterpret_cast<WPARAM>(c.hfont), TRUE);
    if (old) DeleteObject(old);
  }

  // A font handle carries no colour, so the form asks for it here whenever a control is about to
  // paint.
  TColor textColour(const TControl::Impl& c) const { return c.ownFont ? c.font.Color : font.Color; }

  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
};

namespace {

constexpr wchar_t kFormClass[] = L"ZeichnenForm";

TForm::Impl* FormOf(HWND hwnd) { return reinterpret_cast<TForm::Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

TControl::Impl* ControlOf(HWND hwnd) {
  return reinterpret_cast<TControl::Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE brings the Impl passed to CreateWindowExW. Messages that come before it, such as
  // WM_GETMINMAXINFO, find no Impl and get the default handling.
  if (message == WM_NCCREATE) {
    auto* impl = static_cast<TForm::Impl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    impl->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl));
  }
  TForm::Impl* impl = FormOf(hwnd);
  if (!impl) return DefWindowProcW(hwnd, message, wParam, lParam);
  return impl->handle(message, wParam, lParam);
}

void RegisterFormClass() {
  // The static registers the class once for all forms. A failure is remembered as well, so every
  // later form throws too.
  static const bool registered = [] {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = instance;
    // The program's icon is its resource MAINICON; test programs have none.
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kFormClass;
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) throw Win32Error("RegisterClassEx");
}

}  // namespace

LRESULT TForm::Impl::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Labels, the group frame and the radio items show the form's colour.
      auto dc = reinterpret_cast<HDC>(wParam);
      if (const TControl::Impl* c = ControlOf(reinterpret_cast<HWND>(lParam))) {
        SetTextColor(dc, ToColorRef(textColour(*c)));
      }
      SetBkColor(dc, ToColorRef(color));
      SetBkMode(dc, TRANSPARENT);
      // The system paints with this brush but does not own it; it stays the form's to delete.
      return reinterpret_cast<LRESULT>(brush);
    }
    case WM_COMMAND:
      // Enter in a field sends IDOK without a control: the form has no default button.
      if (lParam) {
        auto from = reinterpret_cast<HWND>(lParam);
        // The sending window is passed along, so a control made of several windows can tell which
        // one was used.
        if (TControl::Impl* c = ControlOf(from); c && c->command) c->command(from, HIWORD(wParam));
      }
      return 0;
    case WM_SIZE:
      updateScrollBars();
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      GetScrollInfo(hwnd, bar, &info);
      int position = info.nPos;
      const int line = DevicePixels(16, ratio());
      // The horizontal codes have the same values as the vertical ones (SB_LINELEFT is SB_LINEUP),
      // so one switch serves both bars.
      switch (LOWORD(wParam)) {
        case SB_LINEUP: position -= line; break;
        case SB_LINEDOWN: position += line; break;
        case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
        case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
        case SB_THUMBTRACK:
        // Read from the scroll info because the message itself carries only 16 bits of the
        // position.
        case SB_THUMBPOSITION: position = info.nTrackPos; break;
        case SB_TOP: position = info.nMin; break;
        case SB_BOTTOM: position = info.nMax; break;
        default: break;
      }
      // The last position that still fills the page: for a range up to 599 and a page of 400 it is
      // 200, which is also where SB_BOTTOM ends up.
      position = std::clamp(position, 0, std::max(0, info.nMax - static_cast<int>(info.nPage) + 1));
      scrollTo(bar, position);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      GetScrollInfo(hwnd, SB_VERT, &info);
      // One notch is WHEEL_DELTA, 120, and moves 48 pixels at 96 dpi. Multiplying first keeps the
      // small steps of fine wheels: 48 * 30 / 120 is 12, while 30 / 120 alone would be 0. Turning
      // away from the user is positive and scrolls up, hence the subtraction below.
      const int step = DevicePixels(48, ratio()) * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      const int position = std::clamp(info.nPos - step, 0, std::max(0, info.nMax - static_cast<int>(info.nPage) + 1));
      scrollTo(SB_VERT, position);
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another density: layout and fonts follow, the
      // window takes the size the system suggests.
      dpi = HIWORD(wParam);
      // Relies on the new dpi being stored already, and comes before placeAll, which measures
      // fitted text with these fonts.
      eachControl([&](TControl::Impl& c) { applyFont(c); });
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      placeAll();
      updateScrollBars();
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Only a child of this form is remembered; the focus may already be elsewhere.
        if (focus && IsChild(hwnd, focus)) lastFocus = focus;
      } else if (lastFocus && IsWindow(lastFocus)) {
        SetFocus(lastFocus);
        // The default handling would move the focus to the form itself.
        return 0;
      }
      break;
    case WM_CLOSE:
      // Closing only hides; the application decides what closing its main form means.
      ShowWindow(hwnd, SW_HIDE);
      // Ends the message loop; the hidden window lives on until the form is destroyed.
      if (Application && Application->MainForm() == &form) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TForm::TForm(TComponent* Owner) : TComponent(Owner), impl_(std::make_unique<Impl>(*this)) {
  RegisterFormClass();
  // Made before the window, so that handle has a brush for whatever arrives during creation.
  impl_->brush = CreateSolidBrush(ToColorRef(impl_->color));
  // Not WS_CLIPCHILDREN: the group box paints only its frame and caption,
  // the form's background shows inside.
  CreateWindowExW(0, kFormClass, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), impl_.get());
  // FormProc sets hwnd during WM_NCCREATE, so the return value is not needed.
  if (!impl_->hwnd) throw Win32Error("CreateWindowEx");
  // Known only once the window is on a monitor; until then the layout counts with 96.
  impl_->dpi = static_cast<int>(GetDpiForWindow(impl_->hwnd));
}

TForm::~TForm() {
  controls_.clear();  // before the window that parents theirs
}

HWND WindowOf(const TForm& form) { return form.impl().hwnd; }

int DpiOf(const TForm& form) { return form.impl().dpi; }

void PlaceControl(TControl::Impl& control) {
  TForm::Impl& form = control.form->impl();
  form.place(control);
  // The control may now reach further than before, or less far, so the scroll range is worked out
  // again.
  form.updateScrollBars();
}

void ApplyControlFont(TControl::Impl& control) { control.form->impl().applyFont(control); }

void TForm::SetCaption(const std::string& caption) { SetWindowTextUtf8(impl_->hwnd, caption); }

std::string TForm::Caption() const { return WindowText(impl_->hwnd); }

void TForm::SetBounds(int left, int top, int width, int height) {
  const double ratio = impl_->ratio();
  // The size is that of the whole window, frame and title bar included, not of the client area.
  SetWindowPos(impl_->hwnd, nullptr, DevicePixels(left, ratio), DevicePixels(top, ratio), DevicePixels(width, ratio),
               DevicePixels(height, ratio), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetColor(TColor color) {
  impl_->color = color;
  if (impl_->brush) DeleteObject(impl_->brush);
  impl_->brush = CreateSolidBrush(ToColorRef(color));
  InvalidateRect(impl_->hwnd, nullptr, TRUE);
}

void TForm::SetFont(const TFont& font) {
  impl_->font = font;
  impl_->eachControl([&](TControl::Impl& c) {
    // A control with a font of its own keeps it.
    if (!c.ownFont) impl_->applyFont(c);
  });
}

namespace {

// Tab visits the children in their z-order, so the tab order becomes the
// z-order; a control's labels and parts (the radio items) come right before
// it, and controls outside the tab order come last. Returns the window to focus first.
HWND ApplyTabOrder(const std::vector<TControl*>& order) {
  // Each window goes right behind the one before. A field with a label, then a group with two
  // radio items, gives: label, field, first item, second item, group.
  HWND previous = HWND_TOP;
  HWND first = nullptr;
  const auto raise = [&previous](HWND w) {
    SetWindowPos(w, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = w;
  };
  for (TControl* control : order) {
    const TControl::Impl& c = control->impl();
    for (HWND label : c.labels) raise(label);
    for (HWND part : c.parts) {
      raise(part);
      // Labels are never candidates; of the parts and controls, the first with WS_TABSTOP is
      // taken.
      if (!first && (GetWindowLongW(part, GWL_STYLE) & WS_TABSTOP)) first = part;
    }
    raise(c.hwnd);
    if (!first && (GetWindowLongW(c.hwnd, GWL_STYLE) & WS_TABSTOP)) first = c.hwnd;
  }
  return first;
}

}  // namespace

void TForm::Show() {
  ShowWindow(impl_->hwnd, SW_SHOWNORMAL);
  UpdateWindow(impl_->hwnd);
  // Later calls leave the z-order alone, and the focus comes back through WM_ACTIVATE.
  if (!shown_) {
    shown_ = true;
    impl_->updateScrollBars();
    if (HWND first = ApplyTabOrder(tabOrder())) {
      SetFocus(first);
      // Kept as well, so the next activation has a control to return to.
      impl_->lastFocus = first;
    }
  }
}

// Sent, not posted: the form is hidden by the time this returns, just as after a click on its
// close button.
void TForm::Close() { SendMessageW(impl_->hwnd, WM_CLOSE, 0, 0); }

bool HandleDialogKeys(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  WCHAR name[32] = {};
  // A longer class name is cut to 31 characters and cannot match, so other top-level windows keep
  // their keys.
  if (!root || !GetClassNameW(root, name, 32) || std::wstring(name) != kFormClass) return false;
  // True means the message was used for navigation and must not be translated or dispatched again.
  return IsDialogMessageW(root, &msg) != FALSE;
}
