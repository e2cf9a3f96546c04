#include "TLabel.h"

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
