/*
 * Drives the form's window with queued Win32 messages and reads back what its controls show.
 * Clicks and keys are posted to a control's window, then Pump dispatches until the queue is empty,
 * so the program has reacted when the call returns. A message dialog opened meanwhile holds Pump
 * inside its modal loop, where the thread hooks of DialogAnswerer record the dialog and post the
 * key that should close it. The hooks are in place before the form is created and stay until it is
 * destroyed. RunFromEventLoop runs a caller's steps from timer messages.
 */
#include "WindowDriver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <map>
#include <set>

#include "FormCreation.h"
#include "TApplication.h"
#include "Win32Access.h"
#include "Win32Convert.h"
#include "WindowSystem.h"

namespace {

// Handles what is queued, as the application's loop would: keyboard
// navigation first. A message dialog opened on the way runs its own loop
// inside, where the dialog answerer below acts.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (HandleDialogKeys(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Packs the lParam of a key message: repeat count 1 in the low word, the scan code from bit 16,
// the extended flag in bit 24, and for a release bits 30 and 31, which say that the key was down
// and is going up. Return with scan code 0x1C gives 0x001C0001 pressed and 0xC01C0001 released.
LPARAM KeyData(UINT scanCode, bool extended, bool up) {
  LPARAM data = 1 | static_cast<LPARAM>(scanCode << 16);
  if (extended) data |= 1 << 24;
  if (up) data |= static_cast<LPARAM>(0xC0000000u);
  return data;
}

// Only queues the two messages. The caller pumps afterwards or, when a dialog is being answered,
// the dialog's own loop takes them.
void PostKey(HWND to, UINT key, bool extended = false) {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  PostMessageW(to, WM_KEYDOWN, key, KeyData(scan, extended, false));
  PostMessageW(to, WM_KEYUP, key, KeyData(scan, extended, true));
}

// A left click at a point of the window's client area, as the mouse sends it.
void PostClick(HWND to, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(to, WM_MOUSEMOVE, 0, at);
  PostMessageW(to, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(to, WM_LBUTTONUP, 0, at);
  Pump();
}

RECT ClientRectOf(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return r;
}

std::wstring ClassOf(HWND w) {
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  return name;
}

// Answers every message dialog of this thread: once the dialog is up,
// records what it shows and sends it the answering key. A dialog the key
// did not close is ended after ten seconds, and stays marked as not closed.
class DialogAnswerer {
 public:
  // Hook procedures are static and get no user data, so they find the answerer through current_;
  // there can be just one at a time. Both hooks are bound to the constructing thread.
  DialogAnswerer() {
    current_ = this;
    hook_ = SetWindowsHookExW(WH_CBT, &DialogAnswerer::Hook, nullptr, GetCurrentThreadId());
    filter_ = SetWindowsHookExW(WH_MSGFILTER, &DialogAnswerer::Filter, nullptr, GetCurrentThreadId());
  }
  ~DialogAnswerer() {
    UnhookWindowsHookEx(filter_);
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }

  DialogKey key = DialogKey::Return;
  std::vector<SeenDialog> seen;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (current_) {
      auto window = reinterpret_cast<HWND>(wParam);
      // Activated, the dialog may not be filled in yet: it is read once its
      // own loop runs, from the first message that loop takes.
      if (code == HCBT_ACTIVATE && ClassOf(window) == L"#32770" && !current_->open_.count(window)) {
        // Stores an index and not a pointer, because seen may reallocate when a later dialog is
        // added. The entry also keeps a second activation of the same window from making another
        // record.
        current_->open_[window] = current_->seen.size();
        current_->seen.emplace_back();
        current_->unread_.insert(window);
        // Gives the dialog's loop a message to take at once, so that Filter is called even when
        // nothing else is queued.
        PostMessageW(window, WM_NULL, 0, 0);
      }
      if (code == HCBT_DESTROYWND) current_->destroyed(window);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // Sees every message a dialog's modal loop takes, before the loop handles it.
  static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam) {
    if (current_ && code == MSGF_DIALOGBOX && !current_->unread_.empty()) {
      const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
      // The message may be for a button or another child, so the dialog is found as its root
      // window. Erasing it from unread_ succeeds just once, which keeps it from being answered
      // twice.
      HWND dialog = GetAncestor(msg.hwnd, GA_ROOT);
      if (current_->unread_.erase(dialog)) current_->answer(dialog);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static void CALLBACK GiveUp(HWND dialog, UINT, UINT_PTR, DWORD) {
    KillTimer(dialog, kGiveUpTimer);
    // The mark has to be set before the dialog ends, because destroyed reads it to decide whether
    // the key did the closing.
    if (current_) current_->forced_.insert(dialog);
    EndDialog(dialog, IDOK);
  }

  void answer(HWND dialog) {
    auto it = open_.find(dialog);
    if (it == open_.end()) return;
    SeenDialog& record = seen[it->second];
    record.caption = WindowText(dialog);
    HICON errorIcon = LoadIconW(nullptr, IDI_ERROR);
    HWND child = nullptr;
    while ((child = FindWindowExW(dialog, child, nullptr, nullptr))) {
      const std::wstring kind = ClassOf(child);
      const LONG style = GetWindowLongW(child, GWL_STYLE);
      if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        if (icon && IsWindowVisible(child)) {
          record.hasIcon = true;
          record.errorIcon = icon == errorIcon;
        }
      } else if (kind == L"Static" && (GetDlgCtrlID(child) & 0xFFFF) == 0xFFFF) {
        record.text = WindowText(child);  // the message box's text
      } else if (kind == L"Button" && IsWindowVisible(child)) {
        record.buttons.push_back(WindowText(child));
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) record.defaultButton = record.buttons.back();
      }
    }
    // The key arrives once the dialog's own loop runs.
    HWND target = GetDlgItem(dialog, IDOK);
    if (!target) target = dialog;
    // Return and the keypad's Enter share VK_RETURN and differ in the extended flag alone, so
    // Enter passes true.
    if (key == DialogKey::Escape) PostKey(target, VK_ESCAPE);
    else PostKey(target, VK_RETURN, key == DialogKey::Enter);
    SetTimer(dialog, kGiveUpTimer, 10000, &DialogAnswerer::GiveUp);
  }

  // Called for every window destroyed on the thread; those not in open_ are ignored. A dialog
  // counts as closed when it had been read, and so answered, and the timer did not force it. Its
  // handle then leaves all three containers, since Windows may give the same value to a later
  // window.
  void destroyed(HWND window) {
    auto it = open_.find(window);
    if (it == open_.end()) return;
    seen[it->second].closed = forced_.count(window) == 0 && unread_.count(window) == 0;
    unread_.erase(window);
    forced_.erase(window);
    open_.erase(it);
  }

  static constexpr UINT_PTR kGiveUpTimer = 0x5A45;
  static inline DialogAnswerer* current_ = nullptr;
  HHOOK hook_ = nullptr;
  HHOOK filter_ = nullptr;
  std::set<HWND> unread_;
  std::map<HWND, std::size_t> open_;
  std::set<HWND> forced_;
};

// GetWindowRect gives screen coordinates; mapping two points converts both corners. With the
// parent's client area at (100, 50), a child from (110, 80) to (185, 105) becomes 10, 30, 85, 55.
TRect RectIn(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return TRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

struct WindowDriver::Impl {
  DialogAnswerer answerer;
  bool shown = false;
};

// impl_ comes first so that the hooks can already answer a dialog opened while the form is
// created. The queue is emptied before shown is recorded; Shown returns that one result and does
// not follow later changes.
WindowDriver::WindowDriver() : impl_(std::make_unique<Impl>()) {
  // The figure list is program-wide; two clears empty both of its halves.
  figurenliste.clear();
  figurenliste.clear();
  Application->SetTitle("Zeichnen");
  form_ = std::make_unique<TForm1>(nullptr);
  RunCreateEvent(*form_);
  form_->Show();
  HWND window = WindowOf(*form_);
  SetForegroundWindow(window);
  Pump();
  impl_->shown = IsWindowVisible(window) && !IsIconic(window);
}

WindowDriver::~WindowDriver() {
  // The form goes while the hooks still work, and Pump handles what its destruction left queued;
  // impl_ is destroyed after this body.
  form_.reset();
  Pump();
}

bool WindowDriver::Shown() const { return impl_->shown; }

// Replaces the whole content: the click gives the field the focus, the selection covers all text,
// and Delete removes it before the new characters are queued. An empty text therefore just clears
// the field. A character outside the basic plane takes two WM_CHAR messages, one for each
// surrogate.
void WindowDriver::Type(TEdit& field, const std::string& text) {
  HWND edit = WindowOf(field);
  const RECT r = ClientRectOf(edit);
  PostClick(edit, r.right / 2, r.bottom / 2);
  SendMessageW(edit, EM_SETSEL, 0, -1);  // what select-all does
  PostKey(edit, VK_DELETE, true);
  Pump();
  // Each UTF-16 unit as a character message, the way a keyboard layout
  // delivers it; queued all at once, as fast typing queues them.
  for (wchar_t c : ToWide(text)) PostMessageW(edit, WM_CHAR, c, 1);
  Pump();
}

void WindowDriver::Paste(TEdit& field, const std::string& text) { field.SetText(text); }

void WindowDriver::Click(TButton& button) {
  HWND w = WindowOf(button);
  const RECT r = ClientRectOf(w);
  PostClick(w, r.right / 2, r.bottom / 2);
}

void WindowDriver::ChooseItem(TRadioGroup& group, int index) {
  // No click can uncheck a radio button, so a negative index is set through the group. An index
  // past the last item throws std::out_of_range from at().
  if (index < 0) {
    group.SetItemIndex(-1);
    return;
  }
  HWND item = PartsOf(group).at(static_cast<std::size_t>(index));
  const RECT r = ClientRectOf(item);
  PostClick(item, 8, r.bottom / 2);
}

int WindowDriver::ItemNamed(const TRadioGroup& group, const std::string& caption) const {
  const std::vector<std::string> items = Items(group);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == caption) return static_cast<int>(i);
  return -1;
}

void WindowDriver::PressTab() {
  HWND focus = GetFocus();
  PostKey(focus ? focus : WindowOf(*form_), VK_TAB);
  Pump();
}

// mingw-w64's g++ 12 at -O3 reports a -Wrestrict overlap in libstdc++'s
// operator+(const char*, std::string&&) that cannot happen (a known false
// positive of g++ 12); only here, where the warning is reported.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::string WindowDriver::Focused() const {
  // The result is empty without a focused window of this thread, and the window's class in
  // parentheses when it belongs to none of the listed controls or their parts.
  HWND focus = GetFocus();
  if (!focus) return {};
  const TForm1& f = *form_;
  const TControl* controls[] = {f.btnZeichne, f.btnLoeschen, f.btnWiderrufen, f.edtX, f.edtY,
                                f.edtBreite,  f.edtHoehe,   f.zeichenflaeche, f.rbgFigur};
  for (const TControl* control : controls) {
    if (focus == WindowOf(*control)) return control->Name();
    for (HWND part : PartsOf(*control))
      if (focus == part) return control->Name() + "/" + WindowText(part);
  }
  return "(" + FromWide(ClassOf(focus)) + ")";
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

std::string WindowDriver::Caption() const { return WindowText(WindowOf(*form_)); }

TRect WindowDriver::Frame() const {
  RECT r;
  GetWindowRect(WindowOf(*form_), &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

TColor WindowDriver::Color() const {
  // A pixel of the client area where no control is, as painted.
  HWND window = WindowOf(*form_);
  UpdateWindow(window);
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, 2, 2);
  ReleaseDC(window, dc);
  // COLORREF keeps red in the lowest byte, TColor in the highest of three: 0x563412 becomes
  // 0x123456.
  return static_cast<TColor>(GetRValue(c)) << 16 | static_cast<TColor>(GetGValue(c)) << 8 | GetBValue(c);
}

TRect WindowDriver::Bounds(const TControl& control) const { return RectIn(WindowOf(*form_), WindowOf(control)); }

int WindowDriver::FontPixels(const TControl& control) const {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(WindowOf(control), WM_GETFONT, 0, 0));
  LOGFONTW info{};
  if (!font || !GetObjectW(font, sizeof info, &info)) return 0;
  // A negative lfHeight gives the character height, a positive one the cell height; the sign is
  // dropped, so -13 is reported as 13.
  return info.lfHeight < 0 ? -info.lfHeight : info.lfHeight;
}

bool WindowDriver::EnterPresses(const TButton& button) const {
  HWND w = WindowOf(button);
  const bool isDefault = (GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  const LRESULT defId = SendMessageW(WindowOf(*form_), DM_GETDEFID, 0, 0);
  return isDefault || (HIWORD(defId) == DC_HASDEFID && LOWORD(defId) == GetDlgCtrlID(w));
}

std::string WindowDriver::Text(const TEdit& field) const { return WindowText(WindowOf(field)); }

std::vector<std::string> WindowDriver::Items(const TRadioGroup& group) const {
  std::vector<std::string> captions;
  for (HWND item : PartsOf(group)) captions.push_back(WindowText(item));
  return captions;
}

int WindowDriver::SelectedItem(const TRadioGroup& group) const {
  const std::vector<HWND>& items = PartsOf(group);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
  return -1;
}

const TBitmap* WindowDriver::Surface() const { return form_->zeichenflaeche->Picture(); }

std::unique_ptr<TBitmap> WindowDriver::ShownSurface() const {
  HWND view = WindowOf(*form_->zeichenflaeche);
  RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const RECT r = ClientRectOf(view);
  const int width = r.right;
  const int height = r.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height stores the top row first. Rows of 32-bit pixels need no padding, so in a
  // view 200 wide pixel (3, 2) is at index 2 * 200 + 3 = 403.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(view);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, section);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  // GDI may batch drawing; the bits must not be read before the copy has finished.
  GdiFlush();
  auto bitmap = std::make_unique<TBitmap>(width, height);
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap->SetPixel(x, y, pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)] & 0xFFFFFFu);
  // A bitmap still selected into a device context cannot be deleted. Deleting it also frees bits,
  // so the pixels are copied before.
  SelectObject(memory, old);
  DeleteObject(section);
  DeleteDC(memory);
  ReleaseDC(view, screen);
  return bitmap;
}

namespace {

// The steps of RunFromEventLoop, each run from a timer message of its own.
struct StepRun {
  const std::vector<std::function<void()>>* steps = nullptr;
  std::size_t next = 0;
  bool done = false;
};
StepRun* running = nullptr;

void CALLBACK RunStep(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (!running) return;
  StepRun& run = *running;
  // Completion takes a message of its own: two steps need three timer messages, the third finding
  // next equal to 2 and setting done.
  if (run.next == run.steps->size()) {
    run.done = true;
    return;
  }
  (*run.steps)[run.next++]();
  // Armed after the step has returned, so the next step cannot start inside a modal loop that this
  // one opened.
  SetTimer(nullptr, 0, 0, &RunStep);
}

}  // namespace

bool WindowDriver::RunFromEventLoop(const std::vector<std::function<void()>>& steps) {
  StepRun run;
  run.steps = &steps;
  StepRun* outer = running;
  running = &run;
  SetTimer(nullptr, 0, 0, &RunStep);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!run.done && std::chrono::steady_clock::now() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Pump();
  }
  // run is a local, so the pointer must not outlive this call; restoring outer lets a step start a
  // nested run.
  running = outer;
  return run.next == steps.size() && run.done;
}

void WindowDriver::AnswerDialogsWith(DialogKey key) { impl_->answerer.key = key; }

const std::vector<SeenDialog>& WindowDriver::Dialogs() const { return impl_->answerer.seen; }

namespace {

class NoWindowLeft : public ::testing::Environment {
 public:
  void TearDown() override {
    std::vector<std::string> windows;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM list) -> BOOL {
      const std::wstring kind = ClassOf(w);
      if (kind == ClassName(L"Form") || kind == L"#32770")
        reinterpret_cast<std::vector<std::string>*>(list)->push_back(FromWide(kind) + " '" + WindowText(w) + "'");
      return TRUE;
    }, reinterpret_cast<LPARAM>(&windows));
    EXPECT_TRUE(windows.empty()) << windows.size() << " windows were never destroyed, the first "
                                 << (windows.empty() ? std::string() : windows.front());
  }
};

}  // namespace

void ExpectNoWindowLeftAfterTheTests() {
  // A static initialiser runs once, so repeated calls add one environment only. GoogleTest expects
  // it before the tests are run.
  static const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new NoWindowLeft);  // owned by GoogleTest
    return true;
  }();
  (void)registered;
}

// Win32 has no warning to drop.
QuietDialogWarnings::QuietDialogWarnings() = default;

QuietDialogWarnings::~QuietDialogWarnings() = default;
