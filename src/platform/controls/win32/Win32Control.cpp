#include "Win32Control.h"

#include <algorithm>

#include "Win32Error.h"
#include "Win32Form.h"
#include "WindowSystem.h"

using native::Kind;

namespace {

struct WindowKind {
  std::wstring windowClass;
  DWORD style;
  DWORD exStyle;
};

// A push button is never the default one: Enter must not press a button
// that merely has the focus. SS_NOPREFIX: a caption is plain text, an & in
// it is shown as it is.
WindowKind WindowKindOf(Kind kind, bool firstItem) {
  switch (kind) {
    case Kind::Button: return {L"BUTTON", BS_PUSHBUTTON | WS_GROUP, 0};
    case Kind::Edit: return {L"EDIT", ES_AUTOHSCROLL | ES_LEFT | WS_GROUP, WS_EX_CLIENTEDGE};
    case Kind::Label: return {L"STATIC", SS_LEFT | SS_NOPREFIX | WS_GROUP, 0};
    case Kind::GroupFrame: return {L"BUTTON", BS_GROUPBOX | WS_GROUP, 0};
    case Kind::RadioItem: return {L"BUTTON", BS_AUTORADIOBUTTON | (firstItem ? WS_GROUP : 0u), 0};
    case Kind::Image: break;
  }
  return {ImageView::WindowClass(), 0, 0};
}

}  // namespace

Win32Control::Win32Control(Kind kind, native::ControlEvents& events, Win32Form& form, FormLayout& layout,
                           Win32Control* frame)
    : kind_(kind),
      events_(events),
      form_(form),
      layout_(layout),
      frame_(frame),
      firstItem_(frame && frame->items_.empty()) {
  item_.fitsText = kind == Kind::Label;
  if (kind == Kind::Image) view_ = std::make_unique<ImageView>(events);
  layout_.Add(item_);
  if (frame_) {
    item_.frame = &frame_->item_;
    frame_->items_.push_back(this);
    frame_->item_.parts.push_back(&item_);
  }
  form_.Added(*this);
  if (!frame_) return;
  // The frame comes after its new item; its items share its rows anew.
  form_.PlaceAfter(*frame_, this);
  layout_.Place(frame_->item_);
}

Win32Control::~Win32Control() {
  layout_.Remove(item_);
  form_.Removed(*this);
  if (frame_) {
    std::erase(frame_->items_, this);
    std::erase(frame_->item_.parts, &item_);
  }
  if (item_.hwnd && IsWindow(item_.hwnd)) DestroyWindow(item_.hwnd);  // gone already when the form's window went first
}

// New children come last in the z-order.
void Win32Control::makeWindow() {
  const WindowKind window = WindowKindOf(kind_, firstItem_);
  const RECT place = layout_.PlaceOf(item_);
  // A field's text goes through the field's own handling, below.
  const std::wstring text = kind_ == Kind::Edit ? std::wstring() : ToWide(text_);
  item_.hwnd = CreateWindowExW(window.exStyle, window.windowClass.c_str(), text.c_str(),
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | window.style | (tabStop_ ? WS_TABSTOP : 0u),
                               place.left, place.top, place.right - place.left, place.bottom - place.top, form_.hwnd(),
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!item_.hwnd) throw Win32Error("CreateWindowEx");
  SetWindowLongPtrW(item_.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (item_.hfont) SendMessageW(item_.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(item_.hfont), FALSE);
  if (checked_) SendMessageW(item_.hwnd, BM_SETCHECK, BST_CHECKED, 0);
  if (kind_ == Kind::Edit) {
    // Without a limit of its own an edit control stops at 32767 characters.
    SendMessageW(item_.hwnd, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    field_ = std::make_unique<EditField>(item_.hwnd, events_);
    if (!text_.empty()) SetWindowTextUtf8(item_.hwnd, text_);
  }
  if (view_) view_->Attach(item_.hwnd);
  text_.clear();
}

HWND Win32Control::hwnd() const {
  // The window is the control's state made visible, not a change of it.
  if (!item_.hwnd) const_cast<Win32Control*>(this)->makeWindow();
  return item_.hwnd;
}

std::vector<HWND> Win32Control::parts() const {
  std::vector<HWND> windows;
  windows.reserve(items_.size());
  for (const Win32Control* item : items_) windows.push_back(item->hwnd());
  return windows;
}

void Win32Control::Command(WORD code) {
  if (code != BN_CLICKED) return;
  if (kind_ == Kind::Button) events_.Clicked();
  if (kind_ == Kind::RadioItem) events_.CheckChanged();
}

bool Win32Control::EnterPressed() {
  if (kind_ != Kind::Button) return false;
  events_.EnterPressed();
  return true;
}

Win32Control* Win32Control::Of(HWND hwnd) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  wchar_t name[256] = {};
  if (!root || root == hwnd || !GetClassNameW(root, name, 256) || ClassName(L"Form") != name) return nullptr;
  return reinterpret_cast<Win32Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The system's accessibility layer names a window after its text: an
// image, which paints no text, is named so too.
void Win32Control::SetText(const std::string& text) {
  if (item_.hwnd)
    SetWindowTextUtf8(item_.hwnd, text);
  else
    text_ = text;
}

std::string Win32Control::Text() const { return item_.hwnd ? WindowText(item_.hwnd) : text_; }

void Win32Control::SetBounds(const native::Bounds& bounds) {
  item_.bounds = bounds;
  layout_.Place(item_);
}

void Win32Control::SetTextSize(const native::TextSize& size) {
  item_.textSize = SIZE{size.width, size.height};
  layout_.Place(item_);
}

void Win32Control::SetTabStop(bool tabStop) {
  tabStop_ = tabStop;
  if (!item_.hwnd) return;
  const LONG style = GetWindowLongW(item_.hwnd, GWL_STYLE);
  SetWindowLongW(item_.hwnd, GWL_STYLE, tabStop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}

void Win32Control::SetChecked(bool checked) {
  checked_ = checked;
  if (item_.hwnd) SendMessageW(item_.hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32Control::Checked() const {
  return item_.hwnd ? SendMessageW(item_.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED : checked_;
}

// The system names an edit control after the label right before it in the
// z-order, so the label moves there; the tab order keeps it there.
void Win32Control::SetLabelFor(native::Control* target) {
  if (target) form_.PlaceBefore(*this, *static_cast<Win32Control*>(target));
}

void Win32Control::SetDescriptionProvider(std::function<std::string()> provider) {
  view_->SetDescriptionProvider(std::move(provider));
}
