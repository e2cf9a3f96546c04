/*
 * A tab stop whose text is held by the native control alone, so Text returns its current content.
 */
#include "TEdit.h"

#include "TControlImpl.h"

TEdit::TEdit(TForm& parent) : TControl(parent, Impl::Make(parent, native::Kind::Edit)) {
  impl().setTabStop(impl().native, true);
}

std::string TEdit::Text() const { return impl().control().Text(); }

void TEdit::SetText(const std::string& text) { impl().control().SetText(text); }
