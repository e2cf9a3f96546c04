#include "TRadioGroup.h"

#include "Layout.h"
#include "Win32Access.h"
#include "Win32Convert.h"

// The frame is a group box; the items are radio buttons beside it on the
// form (a group box passes no notifications on), right before it in the
// z-order, so that they paint over it and Tab and the arrows find them: one
// group from the first (WS_GROUP) to the frame (WS_GROUP again).
struct TRadioGroup::Items {
  std::vector<HWND>* buttons = nullptr;  // the control's parts
};

namespace {

// Tab enters the group at its selected item (the first when none is), and
// the arrow keys move between the items.
void UpdateTabStop(const std::vector<HWND>& buttons) {
  HWND stop = nullptr;
  for (HWND b : buttons)
    if (SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED) stop = b;
  if (!stop && !buttons.empty()) stop = buttons.front();
  for (HWND b : buttons) {
    const LONG style = GetWindowLongW(b, GWL_STYLE);
    SetWindowLongW(b, GWL_STYLE, b == stop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
}

}  // namespace

TRadioGroup::TRadioGroup(TForm& parent)
    : TControl(parent, NativeControl(parent, L"BUTTON", BS_GROUPBOX | WS_GROUP)), items_(std::make_unique<Items>()) {
  items_->buttons = &impl().parts;
  // The items share the frame's height below its caption evenly, like a
  // column of equal rows, with narrow insets so that a text has the frame's width.
  impl().placeParts = [this](const RECT& frame, int dpi) {
    const std::vector<HWND>& buttons = *items_->buttons;
    if (buttons.empty()) return;
    const double ratio = dpi / 96.0;
    const int left = frame.left + DevicePixels(8, ratio);
    const int width = frame.right - DevicePixels(2, ratio) - left;
    const int top = frame.top + DevicePixels(15, ratio);
    const int bottom = frame.bottom - DevicePixels(2, ratio);
    const int count = static_cast<int>(buttons.size());
    for (int i = 0; i < count; ++i) {
      const int y0 = top + (bottom - top) * i / count;
      const int y1 = top + (bottom - top) * (i + 1) / count;
      SetWindowPos(buttons[static_cast<std::size_t>(i)], nullptr, left, y0, width, y1 - y0,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  };
  impl().command = [this](HWND, WORD code) {
    if (code == BN_CLICKED) UpdateTabStop(*items_->buttons);
  };
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::SetCaption(const std::string& caption) { SetWindowTextUtf8(WindowOf(*this), caption); }

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
  std::vector<HWND>& buttons = *items_->buttons;
  for (HWND old : buttons) DestroyWindow(old);
  buttons.clear();
  // New children come last in the z-order, in the order made.
  for (const std::string& item : items) {
    const DWORD group = buttons.empty() ? WS_GROUP : 0;
    HWND button = CreateChild(*impl().form, L"BUTTON", BS_AUTORADIOBUTTON | group, ToWide(item));
    SetWindowLongPtrW(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&impl()));
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(impl().hfont), FALSE);
    buttons.push_back(button);
  }
  if (!buttons.empty())
    SetWindowPos(WindowOf(*this), buttons.back(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateTabStop(buttons);
  Relayout(*this);
}

int TRadioGroup::ItemIndex() const {
  const std::vector<HWND>& buttons = *items_->buttons;
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (SendMessageW(buttons[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
  return -1;
}

void TRadioGroup::SetItemIndex(int index) {
  const std::vector<HWND>& buttons = *items_->buttons;
  for (std::size_t i = 0; i < buttons.size(); ++i)
    SendMessageW(buttons[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
  UpdateTabStop(buttons);
}
