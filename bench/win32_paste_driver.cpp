// Drives the Windows program's window from a second process under wine, as
// a user would through its messages: puts digits on the clipboard, pastes
// them into the field x with Control+V and types a digit after them, or
// presses "zeichnen" and waits for the conversion's message. Prints what it
// timed, one line each, on stdout for the benchmark; exit status 1 with a
// line "failed: ..." there when the window does not behave.
//
//   win32_paste_driver BYTES paste     shown S / (waits WAIT_MS) / key S
//   win32_paste_driver BYTES message   message S
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kBoundMs = 60000;  // for the window to come and for each answer
constexpr DWORD kWaitMs = 2000;    // the field waits, focused, while the benchmark reads the CPU time

LARGE_INTEGER frequency;

double Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

[[noreturn]] void Fail(const char* what) {
  std::printf("failed: %s\n", what);
  std::fflush(stdout);
  std::exit(1);
}

std::wstring TextOf(HWND window) {
  wchar_t text[64] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, kBoundMs, &copied);
  return text;
}

struct Find {
  const wchar_t* className;
  const wchar_t* text;
  HWND found = nullptr;
};

BOOL CALLBACK MatchChild(HWND child, LPARAM data) {
  auto& find = *reinterpret_cast<Find*>(data);
  wchar_t name[32] = {};
  GetClassNameW(child, name, 32);
  if (_wcsicmp(name, find.className) == 0 && TextOf(child) == find.text) {
    find.found = child;
    return FALSE;
  }
  return TRUE;
}

HWND ChildOf(HWND parent, const wchar_t* className, const wchar_t* text) {
  Find find{className, text};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// Handled, and everything it invalidated painted, before this returns.
void Settle(HWND form) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kBoundMs, &ignored);
  RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Send(HWND window, UINT message, WPARAM wParam) {
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutW(window, message, wParam, 0, SMTO_ABORTIFHUNG, kBoundMs, &ignored))
    Fail("the program did not answer within a minute");
}

std::size_t LengthOf(HWND field) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(field, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kBoundMs, &length);
  return length;
}

void PutOnClipboard(std::size_t count) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (count + 1) * sizeof(wchar_t));
  if (!memory) Fail("no memory for the clipboard's text");
  auto* text = static_cast<wchar_t*>(GlobalLock(memory));
  std::wmemset(text, L'1', count);
  text[count] = L'\0';
  GlobalUnlock(memory);
  if (!OpenClipboard(nullptr)) Fail("cannot open the clipboard");
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

struct Box {
  DWORD process;
  HWND found = nullptr;
};

BOOL CALLBACK MatchBox(HWND window, LPARAM data) {
  auto& box = *reinterpret_cast<Box*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == box.process && IsWindowVisible(window) && ChildOf(window, L"Static", L"    Eingabefehler    ")) {
    box.found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: win32_paste_driver BYTES paste|message");
  const std::size_t bytes = std::strtoull(argv[1], nullptr, 10);
  const bool message = std::strcmp(argv[2], "message") == 0;
  QueryPerformanceFrequency(&frequency);

  const double deadline = Now() + kBoundMs / 1000.0;
  HWND form = nullptr, field = nullptr, button = nullptr;
  while (!(form && IsWindowVisible(form) && field && button)) {
    if (Now() > deadline) Fail("the program's window did not come within a minute");
    Sleep(10);
    form = FindWindowW(nullptr, L"Zeichenfl\u00e4che");
    if (form) field = ChildOf(form, L"Edit", L"edtX");
    if (form) button = ChildOf(form, L"Button", L"zeichnen");
  }
  Settle(form);

  // The field gets the focus as a click would give it: through the program's
  // input queue, joined to ours for the moment.
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(form, &process);
  AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
  SetForegroundWindow(form);
  SetFocus(field);
  const bool focused = GetFocus() == field;
  AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
  if (!focused) Fail("the field x did not get the focus");
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_ABORTIFHUNG, kBoundMs, &ignored);
  Settle(form);
  if (LengthOf(field) != 0) Fail("the field x did not become empty");

  PutOnClipboard(bytes);
  double start = Now();
  Send(field, WM_CHAR, 0x16);  // Control+V
  Settle(form);
  const double shown = Now() - start;
  if (LengthOf(field) != bytes) Fail("the field does not hold the pasted text");

  if (message) {
    Box box{process};
    start = Now();
    PostMessageW(button, BM_CLICK, 0, 0);
    while (!box.found) {
      if (Now() > start + kBoundMs / 1000.0) Fail("the click on zeichnen showed no \"Eingabefehler\" within a minute");
      EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&box));
    }
    RedrawWindow(box.found, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::printf("message %.6f\n", Now() - start);
    std::fflush(stdout);
    PostMessageW(box.found, WM_COMMAND, IDOK, 0);
    return 0;
  }

  std::printf("shown %.6f\n", shown);
  std::fflush(stdout);
  Sleep(kWaitMs);
  start = Now();
  Send(field, WM_CHAR, L'5');
  Settle(form);
  const double key = Now() - start;
  if (LengthOf(field) != bytes + 1) Fail("the key typed after the paste did not arrive");
  std::printf("key %.6f\n", key);
  std::fflush(stdout);
  return 0;
}
