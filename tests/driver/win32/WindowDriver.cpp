#include "WindowDriver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>

#include "FormCreation.h"
#include "TApplication.h"
#include "TimeScale.h"
#include "Win32Access.h"
#include "Win32Convert.h"
#include "Win32Input.h"
#include "WindowSystem.h"

struct WindowDriver::Impl {
  DialogAnswers answers;
  bool shown = false;
};

WindowDriver::WindowDriver() : impl_(std::make_unique<Impl>()) {
  // The figure list is program-wide; a fresh one, not its own clear (which
  // is under test), empties it.
  figurenliste = Figurenliste();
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
  form_.reset();
  Pump();
}

bool WindowDriver::Shown() const { return impl_->shown; }

void WindowDriver::Type(TEdit& field, const std::string& text) {
  HWND edit = WindowOf(field);
  const RECT r = ClientRectOf(edit);
  PostClick(edit, r.right / 2, r.bottom / 2);
  SendMessageW(edit, EM_SETSEL, 0, -1);  // what select-all does
  PostKey(edit, VK_DELETE, true);
  Pump();
  PostText(edit, text);
}

void WindowDriver::Paste(TEdit& field, const std::string& text) { field.SetText(text); }

void WindowDriver::Click(TButton& button) {
  HWND w = WindowOf(button);
  const RECT r = ClientRectOf(w);
  PostClick(w, r.right / 2, r.bottom / 2);
}

void WindowDriver::ChooseItem(TRadioGroup& group, int index) {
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

std::string WindowDriver::Focused() const {
  HWND focus = GetFocus();
  if (!focus) return {};
  const TForm1& f = *form_;
  const TControl* controls[] = {f.btnZeichne, f.btnLoeschen, f.btnWiderrufen,  f.edtX,    f.edtY,
                                f.edtBreite,  f.edtHoehe,    f.zeichenflaeche, f.rbgFigur};
  for (const TControl* control : controls) {
    if (focus == WindowOf(*control)) return control->Name();
    for (HWND part : PartsOf(*control))
      if (focus == part) return control->Name() + "/" + WindowText(part);
  }
  // Appended, not "(" + std::string&&, which g++ 12 for Windows misreports (-Wrestrict).
  std::string unknown = "(";
  unknown += FromWide(ClassOf(focus));
  unknown += ")";
  return unknown;
}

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
  return static_cast<TColor>(GetRValue(c)) << 16 | static_cast<TColor>(GetGValue(c)) << 8 | GetBValue(c);
}

TRect WindowDriver::Bounds(const TControl& control) const { return RectIn(WindowOf(*form_), WindowOf(control)); }

int WindowDriver::FontPixels(const TControl& control) const {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(WindowOf(control), WM_GETFONT, 0, 0));
  LOGFONTW info{};
  if (!font || !GetObjectW(font, sizeof info, &info)) return 0;
  return info.lfHeight < 0 ? -info.lfHeight : info.lfHeight;
}

bool WindowDriver::EnterPresses(const TButton& button) const {
  HWND w = WindowOf(button);
  const bool isDefault = (GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  const LRESULT defId = SendMessageW(WindowOf(*form_), DM_GETDEFID, 0, 0);
  return isDefault || (HIWORD(defId) == DC_HASDEFID && LOWORD(defId) == GetDlgCtrlID(w));
}

std::string WindowDriver::Text(const TEdit& field) const { return WindowText(WindowOf(field)); }

std::vector<std::string> WindowDriver::Items(const TRadioGroup& group) const { return ItemCaptions(group); }

int WindowDriver::SelectedItem(const TRadioGroup& group) const { return CheckedItemOf(group); }

const TBitmap* WindowDriver::Surface() const { return form_->zeichenflaeche->Picture(); }

std::unique_ptr<TBitmap> WindowDriver::ShownSurface() const {
  HWND view = WindowOf(*form_->zeichenflaeche);
  RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return ScreenOf(view);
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
  if (run.next == run.steps->size()) {
    run.done = true;
    return;
  }
  (*run.steps)[run.next++]();
  SetTimer(nullptr, 0, 0, &RunStep);
}

}  // namespace

bool WindowDriver::RunFromEventLoop(const std::vector<std::function<void()>>& steps) {
  StepRun run;
  run.steps = &steps;
  StepRun* outer = running;
  running = &run;
  SetTimer(nullptr, 0, 0, &RunStep);
  const auto end = std::chrono::steady_clock::now() + Scaled(std::chrono::seconds(20));
  while (!run.done && std::chrono::steady_clock::now() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Pump();
  }
  running = outer;
  return run.next == steps.size() && run.done;
}

void WindowDriver::AnswerDialogsWith(DialogKey key) { impl_->answers.AnswerWith(key); }

const std::vector<SeenDialog>& WindowDriver::Dialogs() const { return impl_->answers.Seen(); }

namespace {

class NoWindowLeft : public ::testing::Environment {
 public:
  void TearDown() override {
    std::vector<std::string> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM list) -> BOOL {
          const std::wstring kind = ClassOf(w);
          if (kind == ClassName(L"Form") || kind == L"#32770")
            reinterpret_cast<std::vector<std::string>*>(list)->push_back(FromWide(kind) + " '" + WindowText(w) + "'");
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    EXPECT_TRUE(windows.empty()) << windows.size() << " windows were never destroyed, the first "
                                 << (windows.empty() ? std::string() : windows.front());
  }
};

}  // namespace

void ExpectNoWindowLeftAfterTheTests() {
  static const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new NoWindowLeft);  // owned by GoogleTest
    return true;
  }();
  (void)registered;
}

// Win32 has no warning to drop.
QuietDialogWarnings::QuietDialogWarnings() = default;

QuietDialogWarnings::~QuietDialogWarnings() = default;
