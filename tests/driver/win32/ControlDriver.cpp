/*
 * Drives a form's Win32 controls for a test and reads back what they show. Input is posted to the
 * window that has the focus, or to the control's own window, and handled by Pump; state is then
 * asked of the windows themselves through messages, styles and pixels. Posted steps and
 * description counts lie in function-local maps because the system's callbacks carry no pointer to
 * a driver. Focus, key state and message queue belong to a thread, so the driver has to run on the
 * one that owns the form's windows.
 */
#include "ControlDriver.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "EditField.h"
#include "Win32Access.h"
#include "Win32Convert.h"
#include "Win32Input.h"

namespace {

// The posted steps by their timer, for the timer procedure.
std::map<UINT_PTR, std::function<void()>>& PostedSteps() {
  static std::map<UINT_PTR, std::function<void()>> steps;
  return steps;
}

// A timer without a window keeps firing until killed, so it is killed first and the step runs
// once. The step leaves the map before it runs: it may post further steps or pump messages itself
// without touching a dead entry.
void CALLBACK RunPosted(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  auto& steps = PostedSteps();
  const auto it = steps.find(timer);
  // KillTimer does not take back a timer message already queued, so one may still arrive for a
  // step the destructor dropped.
  if (it == steps.end()) return;
  const std::function<void()> step = std::move(it->second);
  steps.erase(it);
  step();
}

// The description changes by window, as the system hands them to a hook of
// this process; they come through its message loop.
std::map<HWND, int>& DescriptionChangesSeen() {
  static std::map<HWND, int> seen;
  return seen;
}

// Counts changes of the window's client object as a whole; those of single elements inside it are
// passed over.
void CALLBACK NoteDescriptionChange(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (object == OBJID_CLIENT && child == CHILDID_SELF) ++DescriptionChangesSeen()[window];
}

}  // namespace

struct ControlDriver::Impl {
  explicit Impl(TForm& f)
      : form(f),
        hook(SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
                             NoteDescriptionChange, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT)) {
    // The map outlives a driver, so counts start afresh here, and a window that gets a reused
    // handle inherits none.
    DescriptionChangesSeen().clear();
  }
  ~Impl() {
    if (hook) UnhookWinEvent(hook);
  }
  TForm& form;
  HWINEVENTHOOK hook;
  // Timers stay listed after they have fired; the step map tells which are still pending.
  std::vector<UINT_PTR> timers;

  HWND window() const { return WindowOf(form); }
  // GetFocus gives null when no window of this thread has the focus; the input then goes to the
  // fallback.
  HWND focusOr(HWND fallback) const {
    HWND focus = GetFocus();
    return focus ? focus : fallback;
  }
};

ControlDriver::ControlDriver(TForm& form) : impl_(std::make_unique<Impl>(form)) {}

// Pending steps are dropped so that none runs after the objects it refers to are gone. Only a
// timer whose step was still in the map is killed, as RunPosted has already ended the others.
ControlDriver::~ControlDriver() {
  for (UINT_PTR timer : impl_->timers) {
    if (PostedSteps().erase(timer)) KillTimer(nullptr, timer);
  }
  Pump();
}

bool ControlDriver::Show() {
  impl_->form.Show();
  HWND window = impl_->window();
  SetForegroundWindow(window);
  Pump();
  return IsWindowVisible(window) && !IsIconic(window);
}

int ControlDriver::Dpi() const { return DpiOf(impl_->form); }

// A client rectangle starts at (0, 0), so right and bottom are its size: a button of 75 by 25 is
// clicked at (37, 12).
void ControlDriver::Click(const TControl& control) {
  HWND w = WindowOf(control);
  const RECT r = ClientRectOf(w);
  PostClick(w, r.right / 2, r.bottom / 2);
}

// An index out of range throws from at(); a negative one turns into a huge unsigned value and
// throws too.
void ControlDriver::ClickItem(const TRadioGroup& group, int index) {
  HWND item = PartsOf(group).at(static_cast<std::size_t>(index));
  const RECT r = ClientRectOf(item);
  PostClick(item, 8, r.bottom / 2);
}

void ControlDriver::Press(Key key) {
  struct Virtual {
    UINT key;
    bool extended;
  };
  // Indexed by the value of Key, so the rows must stay in the order of that enumeration.
  static constexpr Virtual kKeys[] = {{VK_TAB, false},   {VK_UP, true},      {VK_DOWN, true},
                                      {VK_SPACE, false}, {VK_RETURN, false}, {VK_END, true},
                                      {VK_HOME, true}};
  const Virtual& v = kKeys[static_cast<int>(key)];
  PostKey(impl_->focusOr(impl_->window()), v.key, v.extended);
  Pump();
}

void ControlDriver::Type(const std::string& text) { PostText(impl_->focusOr(impl_->window()), text); }

void ControlDriver::Retype(const TEdit& field, const std::string& text) {
  HWND edit = WindowOf(field);
  const RECT r = ClientRectOf(edit);
  PostClick(edit, r.right / 2, r.bottom / 2);
  // The click has been handled by now; a click still queued would undo this selection, which is
  // sent and takes effect at once.
  SendMessageW(edit, EM_SETSEL, 0, -1);  // what select-all does
  PostKey(edit, VK_DELETE, true);
  Pump();
  PostText(edit, text);
}

// Control+V as the keyboard delivers it: the thread's key state says that
// Control is down while the keys are translated, which makes ^V of the V.
void ControlDriver::Paste(const std::string& text) {
  HWND to = impl_->focusOr(impl_->window());
  const std::wstring wide = ToWide(text);
  EditField::PutOnClipboard(impl_->window(), wide.c_str(), wide.size());
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  BYTE pressed[256];
  // The state as found stays in keys, to be put back after the paste.
  std::copy(std::begin(keys), std::end(keys), std::begin(pressed));
  pressed[VK_CONTROL] = pressed[VK_LCONTROL] = 0x80;
  SetKeyboardState(pressed);
  PostMessageW(to, WM_KEYDOWN, VK_CONTROL, 1 | static_cast<LPARAM>(MapVirtualKeyW(VK_CONTROL, MAPVK_VK_TO_VSC) << 16));
  PostKey(to, 'V');
  // The V has to be translated before the old key state returns, or it would arrive as a plain
  // letter.
  Pump();
  SetKeyboardState(keys);
  // Bits 30 and 31 mark a key that was down and is now released: with scan code 0x1D the value is
  // 0xC01D0001, against 0x001D0001 for the press.
  PostMessageW(to, WM_KEYUP, VK_CONTROL,
               static_cast<LPARAM>(0xC0000001u | (MapVirtualKeyW(VK_CONTROL, MAPVK_VK_TO_VSC) << 16)));
  Pump();
}

void ControlDriver::ProcessEvents() { Pump(); }

// The time is an upper bound: the wait ends with the first message to arrive, so a caller waiting
// for a condition has to loop.
void ControlDriver::WaitForEvents(int milliseconds) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(milliseconds), QS_ALLINPUT);
  Pump();
}

void ControlDriver::Post(std::function<void()> step, int milliseconds) {
  // The system picks the timer's id. The step can be stored after the timer starts, since
  // RunPosted is called only when this thread dispatches messages. Delays under 10 ms are raised
  // to 10.
  const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), &RunPosted);
  PostedSteps()[timer] = std::move(step);
  impl_->timers.push_back(timer);
}

void ControlDriver::QuitLoop() { PostQuitMessage(0); }

// The size is that of the whole window, frame included; the two zeros are ignored because of
// SWP_NOMOVE.
void ControlDriver::Resize(int width, int height) {
  SetWindowPos(impl_->window(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
}

std::string ControlDriver::Text(const TControl& control) const { return WindowText(WindowOf(control)); }

std::vector<std::string> ControlDriver::Items(const TRadioGroup& group) const {
  std::vector<std::string> captions;
  for (HWND item : PartsOf(group)) captions.push_back(WindowText(item));
  return captions;
}

int ControlDriver::CheckedItem(const TRadioGroup& group) const {
  const std::vector<HWND>& items = PartsOf(group);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
  return -1;
}

// A control made of several windows, such as a radio group, has the focus when one of its parts
// does.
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

std::string ControlDriver::FocusedKind() const {
  HWND focus = GetFocus();
  return focus ? FromWide(ClassOf(focus)) : std::string();
}

int ControlDriver::FontPixels(const TControl& control) const {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(WindowOf(control), WM_GETFONT, 0, 0));
  LOGFONTW info{};
  if (!font || !GetObjectW(font, sizeof info, &info)) return 0;
  // A negative height is that of the characters, a positive one that of the cell; -13 gives 13.
  return info.lfHeight < 0 ? -info.lfHeight : info.lfHeight;
}

// Asks for the face GDI really selected, which may be a substitute for the one named in the font.
std::string ControlDriver::FontFace(const TControl& control) const {
  HWND window = WindowOf(control);
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return FromWide(face);
}

TRect ControlDriver::Bounds(const TControl& control) const { return RectIn(impl_->window(), WindowOf(control)); }

TRect ControlDriver::ItemBounds(const TRadioGroup& group, int index) const {
  return RectIn(impl_->window(), PartsOf(group).at(static_cast<std::size_t>(index)));
}

bool ControlDriver::ScrollBarShown(bool horizontal) const {
  return (GetWindowLongW(impl_->window(), GWL_STYLE) & (horizontal ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

std::unique_ptr<TBitmap> ControlDriver::Screen(const TImage& image) const { return ScreenOf(WindowOf(image)); }

// Holds only changes whose events have come through the message loop, so pump before asking.
int ControlDriver::DescriptionChanges(const TImage& image) const {
  const auto found = DescriptionChangesSeen().find(WindowOf(image));
  return found == DescriptionChangesSeen().end() ? 0 : found->second;
}

void ControlDriver::Expose(const TImage& image, const TRect& part) {
  const RECT r{static_cast<LONG>(part.Left), static_cast<LONG>(part.Top), static_cast<LONG>(part.Right),
               static_cast<LONG>(part.Bottom)};
  // FALSE leaves the background unerased, so old pixels stay until the control paints over them.
  InvalidateRect(WindowOf(image), &r, FALSE);
  Pump();
}

std::string ControlDriver::Caption() const { return WindowText(impl_->window()); }

TRect ControlDriver::Frame() const {
  RECT r;
  GetWindowRect(impl_->window(), &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

TColor ControlDriver::Color() const {
  // A pixel of the client area where no control is, as painted.
  HWND window = impl_->window();
  // Paints what is still pending, or the pixel could be an outdated one.
  UpdateWindow(window);
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, 2, 2);
  ReleaseDC(window, dc);
  // COLORREF keeps red in the low byte, TColor in the high one: 0x1080F0 becomes 0xF08010.
  return static_cast<TColor>(GetRValue(c)) << 16 | static_cast<TColor>(GetGValue(c)) << 8 | GetBValue(c);
}

bool ControlDriver::EnterPresses(const TButton& button) const {
  HWND w = WindowOf(button);
  // Button types are numbers and not flags, so the whole type field is compared.
  const bool isDefault = (GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  const LRESULT defId = SendMessageW(impl_->window(), DM_GETDEFID, 0, 0);
  // Without the high-word check, a form with no default button would answer 0 and match a button
  // of id 0.
  return isDefault || (HIWORD(defId) == DC_HASDEFID && LOWORD(defId) == GetDlgCtrlID(w));
}
