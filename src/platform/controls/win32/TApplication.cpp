/*
 * Sets up the process and runs the main form's message loop. Initialize comes before the first
 * window, as DPI awareness has to be settled by then, and before Run, which otherwise returns at
 * once.
 */
#include "TApplication.h"

#include <windows.h>
#include <commctrl.h>

#include "EventGuard.h"
#include "Win32Access.h"
#include "Win32Form.h"

struct TApplication::Impl {
  bool initialized = false;
};

TApplication::TApplication() : TComponent(nullptr), impl_(std::make_unique<Impl>()) {}

// The forms go while the other members still exist.
TApplication::~TApplication() { forms_.clear(); }

void TApplication::SetProgramName(const std::string& name) { programName_ = name; }

void TApplication::Initialize() {
  if (impl_->initialized) return;
  impl_->initialized = true;
  // The manifest asks for this already; programs without it (the tests) ask here.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

void TApplication::SetTitle(const std::string& title) { title_ = title; }

void TApplication::Run() {
  if (!mainForm_ || !impl_->initialized) return;
  mainForm_->Show();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Keys used for navigation must not be dispatched a second time.
    if (HandleDialogKeys(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
