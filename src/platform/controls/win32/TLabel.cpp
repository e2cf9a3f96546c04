#include "TLabel.h"

#include <vector>

#include "Win32Access.h"
#include "Win32Convert.h"

// SS_NOPREFIX: the caption is plain text, an & in it is shown as it is.
TLabel::TLabel(TForm& parent) : TControl(parent, NativeControl(parent, L"STATIC", SS_LEFT | SS_NOPREFIX | WS_GROUP)) {
  impl().fitsText = true;
}

void TLabel::SetCaption(const std::string& caption) {
  SetWindowTextUtf8(WindowOf(*this), caption);
  Relayout(*this);
}

std::string TLabel::Caption() const { return WindowText(WindowOf(*this)); }

// The system names an edit control after the label right before it in the
// z-order, so the label moves there and stays there when the tab order is set.
void TLabel::SetFocusControl(TControl* control) {
  HWND label = WindowOf(*this);
  if (focusControl_) std::erase(focusControl_->impl().labels, label);
  focusControl_ = control;
  if (!control) return;
  control->impl().labels.push_back(label);
  HWND target = WindowOf(*control);
  HWND before = GetWindow(target, GW_HWNDPREV);
  if (before != label) SetWindowPos(label, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
