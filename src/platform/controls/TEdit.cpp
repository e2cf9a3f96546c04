#include "TEdit.h"

#include "TControlImpl.h"

namespace {

// What a one-line field takes of an insertion: the text up to its first line
// break (CR, LF or CR LF alike), as the edit control of the platform the
// program was made for does with a paste.
std::string UpToFirstLineBreak(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

TEdit::TEdit(TForm& parent) : TControl(parent, Impl::Make(parent, native::Kind::Edit)) {
  impl().setTabStop(impl().native, true);
  // A lambda, not the function's pointer: the pointer's type information
  // would pull the runtime's catch code for pointers into the browser build.
  impl().inserting = [](const std::string& text) { return UpToFirstLineBreak(text); };
}

std::string TEdit::Text() const { return impl().control().Text(); }

void TEdit::SetText(const std::string& text) { impl().control().SetText(text); }
