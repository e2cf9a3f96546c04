#include "Win32Control.h"

#include "Win32Error.h"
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

Win32Control::Win32Control(Kind kind, native::ControlEvents& events, HWND form, FormLayout& layout, Win32Control* frame)
    : kind_(kind), events_(events), layout_(layout), frame_(frame) {
  const WindowKind window = WindowKindOf(kind, frame && frame->item_.parts.empty());
  item_.hwnd = CreateWindowExW(window.exStyle, window.windowClass.c_str(), L"",
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | window.style, 0, 0, 0, 0, form, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!item_.hwnd) throw Win32Error("CreateWindowEx");
  SetWindowLongPtrW(item_.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Without a limit of its own an edit control stops at 32767 characters.
  if (kind == Kind::Edit) SendMessageW(item_.hwnd, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
  if (kind == Kind::Edit) field_ = std::make_unique<EditField>(item_.hwnd, events_);
  item_.fitsText = kind == Kind::Label;
  if (kind == Kind::Image) view_ = std::make_unique<ImageView>(item_.hwnd, events);
  layout_.Add(item_);
  if (!frame_) return;
  // New children come last in the z-order: the frame moves after its new item.
  item_.inFrame = true;
  frame_->item_.parts.push_back(item_.hwnd);
  SetWindowPos(frame_->hwnd(), item_.hwnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  layout_.Place(frame_->item_);
}

Win32Control::~Win32Control() {
  layout_.Remove(item_);
  if (frame_) std::erase(frame_->item_.parts, item_.hwnd);
  if (IsWindow(item_.hwnd)) DestroyWindow(item_.hwnd);  // gone already when the form's window went first
  if (item_.hfont) DeleteObject(item_.hfont);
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
void Win32Control::SetText(const std::string& text) { SetWindowTextUtf8(item_.hwnd, text); }

void Win32Control::SetBounds(const native::Bounds& bounds) {
  item_.bounds = bounds;
  layout_.Place(item_);
}

void Win32Control::SetTextSize(const native::TextSize& size) {
  item_.textSize = SIZE{size.width, size.height};
  layout_.Place(item_);
}

void Win32Control::SetTabStop(bool tabStop) {
  const LONG style = GetWindowLongW(item_.hwnd, GWL_STYLE);
  SetWindowLongW(item_.hwnd, GWL_STYLE, tabStop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}

void Win32Control::SetChecked(bool checked) {
  SendMessageW(item_.hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32Control::Checked() const { return SendMessageW(item_.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The system names an edit control after the label right before it in the
// z-order, so the label moves there; the tab order keeps it there.
void Win32Control::SetLabelFor(native::Control* target) {
  if (!target) return;
  HWND before = GetWindow(static_cast<Win32Control*>(target)->hwnd(), GW_HWNDPREV);
  if (before != item_.hwnd)
    SetWindowPos(item_.hwnd, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Control::ShowBitmap(const TBitmap* bitmap) {
  if (IsWindow(item_.hwnd)) view_->ShowBitmap(bitmap);
}

void Win32Control::SetDescriptionProvider(std::function<std::string()> provider) {
  view_->SetDescriptionProvider(std::move(provider));
}
