#include "Win32Form.h"

#include <algorithm>

#include "Layout.h"
#include "Win32Control.h"
#include "Win32Convert.h"
#include "Win32Error.h"
#include "WindowSystem.h"

namespace {

Win32Control* ControlOf(HWND hwnd) { return reinterpret_cast<Win32Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// The form comes back (activated, shown or restored) while the application
// is minimised: the application first, so the form is not left minimised
// inside it; then the form itself.
void RestoreApplication(HWND form) {
  HWND application = GetWindow(form, GW_OWNER);
  if (!application || !IsIconic(application)) return;
  ShowWindow(application, SW_SHOWNOACTIVATE);
  if (IsIconic(form)) ShowWindow(form, SW_RESTORE);
}

}  // namespace

Win32Form::Win32Form(native::FormEvents& events, HWND owner) : events_(events), owner_(owner) {
  brush_ = CreateSolidBrush(ToColorRef(color_));
}

HWND Win32Form::hwnd() const {
  // The window is the form's state made visible, not a change of it.
  if (!hwnd_) const_cast<Win32Form*>(this)->makeWindow();
  return hwnd_;
}

// Not WS_CLIPCHILDREN: the group box paints only its frame and caption, the
// form's background shows inside. Made on another monitor than the main
// one, the window may have another dpi than laid out for: it is placed again.
void Win32Form::makeWindow() {
  const RECT at = placed_ ? deviceBounds() : RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
  const int width = placed_ ? at.right - at.left : CW_USEDEFAULT;
  const int height = placed_ ? at.bottom - at.top : CW_USEDEFAULT;
  CreateWindowExW(0, RegisteredClass(L"Form", Proc, CS_HREDRAW | CS_VREDRAW).c_str(), ToWide(caption_).c_str(),
                  WS_OVERLAPPEDWINDOW, at.left, at.top, width, height, owner_, nullptr, GetModuleHandleW(nullptr),
                  this);
  if (!hwnd_) throw Win32Error("CreateWindowEx");
  caption_.clear();
  if (!layout_.Attach(hwnd_)) return;
  if (placed_) place();
  events_.DensityChanged();
}

Win32Form::~Win32Form() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  if (brush_) DeleteObject(brush_);
}

LRESULT CALLBACK Win32Form::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = WindowObject<Win32Form>(hwnd, message, lParam);
  if (!form) return DefWindowProcW(hwnd, message, wParam, lParam);
  form->hwnd_ = hwnd;
  return form->handle(message, wParam, lParam);
}

LRESULT Win32Form::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (layout_.Handle(message, wParam, lParam)) {
    if (message == WM_DPICHANGED) events_.DensityChanged();
    return 0;
  }
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush_);
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      auto dc = reinterpret_cast<HDC>(wParam);
      if (const Win32Control* c = ControlOf(reinterpret_cast<HWND>(lParam)))
        SetTextColor(dc, ToColorRef(c->textColor()));
      SetBkColor(dc, ToColorRef(color_));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(brush_);
    }
    case WM_COMMAND:
      // Enter in a field sends IDOK without a control: the form has no default button.
      if (lParam) {
        if (Win32Control* c = ControlOf(reinterpret_cast<HWND>(lParam))) c->Command(HIWORD(wParam));
      }
      return 0;
    case WM_SHOWWINDOW:
      // Hidden with the minimised application, the form's window would leave
      // the window manager, which maps it anyway when it is activated, black;
      // minimised, it stays there, and activating it restores it (below).
      if (lParam == SW_PARENTCLOSING) {
        ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
        return 0;
      }
      if (wParam) RestoreApplication(hwnd_);
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) RestoreApplication(hwnd_);
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else if (lastFocus_ && IsWindow(lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      // The form and the application are minimised and restored together:
      // the task bar button is the application's.
      if (HWND application = GetWindow(hwnd_, GW_OWNER)) {
        const WPARAM command = wParam & 0xFFF0;
        if (command == SC_MINIMIZE && !IsIconic(application)) ShowWindow(application, SW_SHOWMINNOACTIVE);
        if (command == SC_RESTORE) RestoreApplication(hwnd_);
      }
      break;
    case WM_CLOSE:
      // What closing means is the shared form's to say; the window is not destroyed.
      events_.CloseRequested();
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

std::unique_ptr<native::Control> Win32Form::MakeControl(native::Kind kind, native::ControlEvents& events,
                                                        native::Control* frame) {
  return std::make_unique<Win32Control>(kind, events, *this, layout_, static_cast<Win32Control*>(frame));
}

void Win32Form::Added(Win32Control& control) {
  if (started_)
    control.hwnd();
  else
    zOrder_.push_back(&control);
}

void Win32Form::Removed(Win32Control& control) { std::erase(zOrder_, &control); }

void Win32Form::PlaceAfter(Win32Control& control, Win32Control* after) {
  if (started_) {
    HWND w = control.hwnd();
    HWND previous = after ? after->hwnd() : nullptr;
    if (GetWindow(w, GW_HWNDPREV) != previous)
      SetWindowPos(w, previous ? previous : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  std::erase(zOrder_, &control);
  const auto at = after ? std::find(zOrder_.begin(), zOrder_.end(), after) + 1 : zOrder_.begin();
  zOrder_.insert(at, &control);
}

void Win32Form::PlaceBefore(Win32Control& control, Win32Control& next) {
  if (started_) {
    HWND before = GetWindow(next.hwnd(), GW_HWNDPREV);
    if (before != control.hwnd())
      SetWindowPos(control.hwnd(), before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  const auto at = std::find(zOrder_.begin(), zOrder_.end(), &next);
  if (at != zOrder_.begin() && *(at - 1) == &control) return;
  std::erase(zOrder_, &control);
  zOrder_.insert(std::find(zOrder_.begin(), zOrder_.end(), &next), &control);
}

void Win32Form::SetCaption(const std::string& caption) {
  if (hwnd_)
    SetWindowTextUtf8(hwnd_, caption);
  else
    caption_ = caption;
}

void Win32Form::SetBounds(const native::Bounds& b) {
  bounds_ = b;
  placed_ = true;
  if (hwnd_) place();
}

RECT Win32Form::deviceBounds() const {
  const double ratio = layout_.Ratio();
  const int left = DevicePixels(bounds_.left, ratio);
  const int top = DevicePixels(bounds_.top, ratio);
  return RECT{left, top, left + DevicePixels(bounds_.width, ratio), top + DevicePixels(bounds_.height, ratio)};
}

void Win32Form::place() {
  const RECT at = deviceBounds();
  SetWindowPos(hwnd_, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::SetColor(TColor color) {
  color_ = color;
  if (brush_) DeleteObject(brush_);
  brush_ = CreateSolidBrush(ToColorRef(color));
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

// The first time, the controls' windows are made in their z-order, each at
// the bottom: one asked for before is moved there.
void Win32Form::Show() {
  HWND window = hwnd();
  if (!started_) {
    started_ = true;
    for (Win32Control* control : zOrder_) {
      if (control->HasWindow())
        SetWindowPos(control->hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      else
        control->hwnd();
    }
    zOrder_.clear();
    layout_.Start();
  }
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  layout_.UpdateScrollBars();
}

// Tab visits the children in their z-order, so the tab order becomes the
// z-order; controls outside it come last.
void Win32Form::SetTabOrder(const std::vector<native::Control*>& order) {
  Win32Control* previous = nullptr;
  for (native::Control* control : order) {
    auto* c = static_cast<Win32Control*>(control);
    PlaceAfter(*c, previous);
    previous = c;
  }
}

void Win32Form::Focus(native::Control& control) {
  HWND w = static_cast<Win32Control&>(control).hwnd();
  SetFocus(w);
  lastFocus_ = w;
}
