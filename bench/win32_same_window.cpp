// The peer of the Win32 start-up rows: the program's window written directly
// on Win32, as a Windows developer would, without our layer. The same 13
// controls with the same texts, fonts and sizes, the same manifest and icon,
// and a white 600x400 DIB section; what the program takes beyond this is what
// our layer and the program add. Cross-built with mingw-w64, run under wine.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstring>

namespace {

constexpr wchar_t kFormClass[] = L"SameWindowForm";
constexpr wchar_t kImageClass[] = L"SameWindowImage";
constexpr int kWidth = 600;
constexpr int kHeight = 400;

// Both are set in wWinMain before the form exists, because the window procedures use them as soon
// as messages arrive.
HBRUSH formBrush = nullptr;
HDC imageDc = nullptr;

// The negative height asks for the height of the characters; a positive one would include the
// internal leading and give smaller text.
HFONT Font(int pixels) {
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                     CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Microsoft Sans Serif");
}

LRESULT CALLBACK ImageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Only the invalid part is copied. Source and target share coordinates because the window is
    // as large as the bitmap.
    BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top,
           imageDc, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    EndPaint(hwnd, &ps);
    return 0;
  }
  // Claims the background is erased: the blit covers it anyway, and erasing first could flicker.
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Labels, radio buttons and the group box ask their parent for colours here. The returned
    // brush fills behind them, and the transparent mode keeps the text from painting its own
    // background. The system does not delete this brush, so one serves all requests.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(formBrush);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void Register(const wchar_t* name, WNDPROC proc, HBRUSH background, HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, L"MAINICON");
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

// A new child goes to the bottom of the z-order, so the order of the calls is also the tab order.
HWND Child(HWND form, const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle, int left, int top, int width,
           int height, HFONT font) {
  HWND child = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, left, top, width,
                               height, form, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Controls do not inherit the form's font, so each is told its own. They do not own it either:
  // it has to outlive them.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  formBrush = CreateSolidBrush(GetSysColor(COLOR_3DLIGHT));
  Register(kFormClass, FormProc, formBrush, instance);
  Register(kImageClass, ImageProc, nullptr, instance);

  // The picture: a white top-down 32-bit DIB section.
  BITMAPINFO info{{sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  // Rows of 32-bit pixels need no padding, so the picture is one block of 600 * 400 * 4 = 960000
  // bytes.
  std::memset(pixels, 0xff, std::size_t{kWidth} * kHeight * 4);
  imageDc = CreateCompatibleDC(nullptr);
  SelectObject(imageDc, bitmap);

  // Created without WS_VISIBLE, so the controls can be added before anything shows.
  HWND form = CreateWindowExW(0, kFormClass, L"Zeichenfläche", WS_OVERLAPPEDWINDOW, 160, 180, 767, 460, nullptr,
                              nullptr, instance, nullptr);
  HFONT small = Font(11);
  HFONT large = Font(13);
  SendMessageW(form, WM_SETFONT, reinterpret_cast<WPARAM>(small), FALSE);

  Child(form, kImageClass, L"", 0, 0, 136, 16, kWidth, kHeight, small);
  const struct {
    int left, top, width;
    const wchar_t* text;
  } labels[] = {{24, 149, 12, L"x: "}, {24, 184, 7, L"y"}, {6, 226, 35, L"Breite"}, {6, 257, 33, L"Höhe"}};
  for (const auto& l : labels)
    Child(form, L"STATIC", l.text, SS_LEFT | SS_NOPREFIX, 0, l.left, l.top, l.width, 16, large);
  HWND first = nullptr;
  const struct {
    int top;
    const wchar_t* text;
  } buttons[] = {{304, L"zeichnen"}, {344, L"löschen"}, {384, L"löschen widerrufen"}};
  for (const auto& b : buttons) {
    HWND button = Child(form, L"BUTTON", b.text, BS_PUSHBUTTON | WS_TABSTOP, 0, 16, b.top, 97, 25, small);
    if (!first) first = button;
  }
  const struct {
    int top;
    const wchar_t* text;
  } edits[] = {{149, L"edtX"}, {184, L"edtY"}, {222, L"edtBreite"}, {254, L""}};
  for (const auto& e : edits)
    Child(form, L"EDIT", e.text, ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP, WS_EX_CLIENTEDGE, 48, e.top, 57, 21, small);
  // The items beside the frame, before it in the z-order, as the program has them.
  const wchar_t* items[] = {L"Kreis", L"Rechteck", L"Quadrat", L"Dreieck"};
  HWND firstItem = nullptr;
  for (int i = 0; i < 4; ++i) {
    // WS_GROUP on the first item opens the radio group, and the group box created after the last
    // one closes it. Within it, checking one item clears the others and the arrow keys move
    // between them. The tops are 24 apart: 28, 52, 76, 100.
    HWND item = Child(form, L"BUTTON", items[i], BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), 0, 32,
                      8 + 20 + 24 * i, 77, 24, small);
    if (i == 0) firstItem = item;
  }
  SendMessageW(firstItem, BM_SETCHECK, BST_CHECKED, 0);
  Child(form, L"BUTTON", L"Formling", BS_GROUPBOX | WS_GROUP, 0, 24, 8, 89, 121, small);

  ShowWindow(form, show);
  // Paints the form at once instead of waiting for the message loop to reach WM_PAINT.
  UpdateWindow(form);
  // Comes after showing, since activation gives the focus to the form itself.
  SetFocus(first);
  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on failure; the comparison ends the loop on both.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Handles Tab and the arrow keys between the controls. What it has processed must not be
    // dispatched a second time.
    if (IsDialogMessageW(form, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
