#include "TEdit.h"

#include "Win32Access.h"
#include "Win32Convert.h"

TEdit::TEdit(TForm& parent)
    : TControl(parent, NativeControl(parent, L"EDIT", ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP | WS_GROUP,
                                     WS_EX_CLIENTEDGE)) {
  // Without a limit of its own an edit control stops at 32767 characters.
  SendMessageW(WindowOf(*this), EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
}

std::string TEdit::Text() const { return WindowText(WindowOf(*this)); }

void TEdit::SetText(const std::string& text) { SetWindowTextUtf8(WindowOf(*this), text); }
