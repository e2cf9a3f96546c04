/*
 * Drives a form by posting messages to its windows and running the thread's message queue, then
 * reads the results from the windows themselves. Keys and text go to the window with the focus,
 * clicks to the control's own window. Delayed steps wait in one map shared by all drivers, keyed
 * by timer; each driver keeps the ids it set, so that its destructor can drop the steps that have
 * not run. Focus, timers and queue belong to a thread, so the calls must come from the one that
 * owns the form's windows.
 */
#include "ControlDriver.h"

#include <windows.h>

#include <map>

#include "Win32Access.h"
#include "Win32Convert.h"
#include "Win32Input.h"

namespace {

// The posted steps by their timer, for the timer procedure.
std::map<UINT_PTR, std::function<void()>>& PostedSteps() {
  // Shared because a timer procedure without a window is given only the timer's id, nothing that
  // leads to a driver.
  static std::map<UINT_PTR, std::function<void()>> steps;
  return steps;
}

// Runs a step once. A Windows timer repeats until it is killed, so that comes first. The step is
// moved out and erased before the call, since it may post further steps or run a message loop of
// its own, and both can change the map.
void CALLBACK RunPosted(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  auto& steps = PostedSteps();
  const auto it = steps.find(timer);
  if (it == steps.end()) return;
  const std::function<void()> step = std::move(it->second);
  steps.erase(it);
  step();
}

}  // namespace

// Keeps only a reference to the form, which must outlive the driver. Dialogs are answered for as
// long as this object exists.
struct ControlDriver::Impl {
  explicit Impl(TForm& f) : form(f) {}
  TForm& form;
  DialogAnswers answers;
  std::vector<UINT_PTR> timers;

  HWND window() const { return WindowOf(form); }
  // Without a focus the fallback is needed: a message posted to a null window goes to the thread
  // and reaches no control.
  HWND focusOr(HWND fallback) const {
    HWND focus = GetFocus();
    return focus ? focus : fallback;
  }
};

ControlDriver::ControlDriver(TForm& form) : impl_(std::make_unique<Impl>(form)) {}

ControlDriver::~ControlDriver() {
  for (UINT_PTR timer : impl_->timers) {
    // Only a step still in the map has a running timer. The id of one that has run was already
    // killed and may have been given out again.
    if (PostedSteps().erase(timer)) KillTimer(nullptr, timer);
  }
  Pump();
}

bool ControlDriver::Show() {
  impl_->form.Show();
  HWND window = impl_->window();
  // Requested before the pump, so that the messages of the activation are handled in it.
  SetForegroundWindow(window);
  Pump();
  // A minimized window still counts as visible to IsWindowVisible, hence the second test.
  return IsWindowVisible(window) && !IsIconic(window);
}

int ControlDriver::Dpi() const { return DpiOf(impl_->form); }

void ControlDriver::Click(const TControl& control) {
  HWND w = WindowOf(control);
  const RECT r = ClientRectOf(w);
  // A client area starts at (0, 0), so half of right and bottom is its middle: (40, 12) for 80 by
  // 24.
  PostClick(w, r.right / 2, r.bottom / 2);
}

void ControlDriver::ClickItem(const TRadioGroup& group, int index) {
  // An index of -1 turns into a huge unsigned number, so at() throws for it as for one past the
  // end.
  HWND item = PartsOf(group).at(static_cast<std::size_t>(index));
  const RECT r = ClientRectOf(item);
  PostClick(item, 8, r.bottom / 2);
}

void ControlDriver::Press(Key key) {
  struct Virtual {
    UINT key;
    bool extended;
  };
  // The enumerator's value picks the row, so the rows must stay in the order of Key. The arrows
  // and End are marked extended; without that they would be the keys of the numeric keypad.
  static constexpr Virtual kKeys[] = {{VK_TAB, false},   {VK_UP, true},      {VK_DOWN, true},
                                      {VK_SPACE, false}, {VK_RETURN, false}, {VK_END, true}};
  const Virtual& v = kKeys[static_cast<int>(key)];
  PostKey(impl_->focusOr(impl_->window()), v.key, v.extended);
  Pump();
}

void ControlDriver::Type(const std::string& text) { PostText(impl_->focusOr(impl_->window()), text); }

void ControlDriver::ProcessEvents() { Pump(); }

void ControlDriver::Post(std::function<void()> step, int milliseconds) {
  // With no window the system chooses the id. The step can be stored afterwards, because the
  // procedure runs only when this thread next handles messages.
  const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), &RunPosted);
  PostedSteps()[timer] = std::move(step);
  impl_->timers.push_back(timer);
}

void ControlDriver::QuitLoop() { PostQuitMessage(0); }

void ControlDriver::Resize(int width, int height) {
  // The size is that of the whole window, its frame and title bar included.
  SetWindowPos(impl_->window(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
}

std::string ControlDriver::Text(const TControl& control) const { return WindowText(WindowOf(control)); }

std::vector<std::string> ControlDriver::Items(const TRadioGroup& group) const { return ItemCaptions(group); }

int ControlDriver::CheckedItem(const TRadioGroup& group) const { return CheckedItemOf(group); }

bool ControlDriver::HasFocus(const TControl& control) const {
  HWND focus = GetFocus();
  if (!focus) return false;
  if (focus == WindowOf(control)) return true;
  for (HWND part : PartsOf(control))
    if (focus == part) return true;
  return false;
}

int ControlDriver::FocusedItem(const TRadioGroup& group) const {
  const std::vector<HWND>& items = PartsOf(group);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == GetFocus()) return static_cast<int>(i);
  return -1;
}

int ControlDriver::FontPixels(const TControl& control) const {
  // The answer is null for a control that uses the system font, which gives 0 below. A negative
  // height is the character height and a positive one the cell height; the sign is dropped, so -16
  // gives 16.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(WindowOf(control), WM_GETFONT, 0, 0));
  LOGFONTW info{};
  if (!font || !GetObjectW(font, sizeof info, &info)) return 0;
  return info.lfHeight < 0 ? -info.lfHeight : info.lfHeight;
}

TRect ControlDriver::Bounds(const TControl& control) const { return RectIn(impl_->window(), WindowOf(control)); }

TRect ControlDriver::ItemBounds(const TRadioGroup& group, int index) const {
  return RectIn(impl_->window(), PartsOf(group).at(static_cast<std::size_t>(index)));
}

bool ControlDriver::ScrollBarShown(bool horizontal) const {
  return (GetWindowLongW(impl_->window(), GWL_STYLE) & (horizontal ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

std::unique_ptr<TBitmap> ControlDriver::Screen(const TImage& image) const { return ScreenOf(WindowOf(image)); }

void ControlDriver::Expose(const TImage& image, const TRect& part) {
  const RECT r{static_cast<LONG>(part.Left), static_cast<LONG>(part.Top), static_cast<LONG>(part.Right),
               static_cast<LONG>(part.Bottom)};
  // The background is not erased, so what the image paints itself is all that changes. Paint
  // messages come once the queue has no others, and the pump lasts until then.
  InvalidateRect(WindowOf(image), &r, FALSE);
  Pump();
}

void ControlDriver::AnswerDialogsWith(DialogKey key) { impl_->answers.AnswerWith(key); }

const std::vector<SeenDialog>& ControlDriver::Dialogs() const { return impl_->answers.Seen(); }
