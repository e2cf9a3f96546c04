#include "EditField.h"

#include <emscripten/emscripten.h>

#include <string>

#include "WebEvents.h"

namespace {

// In place of the selection, as the page's own paste: through the editing
// commands where they can, so that undo takes it back.
// clang-format off
// By its length: the text may hold a NUL.
EM_JS(void, InsertInField, (int field, const char* text, int length), {
  const input = Module.zeichnenNodes[field];
  const inserted = new TextDecoder().decode(HEAPU8.subarray(text, text + length));
  if (document.activeElement === input && document.execCommand("insertText", false, inserted)) return;
  input.setRangeText(inserted, input.selectionStart, input.selectionEnd, "end");
});
// clang-format on

}  // namespace

EditField::EditField(int input, native::ControlEvents& events) : input_(input), events_(events) {
  listener_ = WebEvents::Add([this] { paste(); }, WebEvents::Source::Input);
  WebEvents::HoldPastes(input_, listener_);
}

EditField::~EditField() { WebEvents::Remove(listener_); }

void EditField::paste() {
  std::string pasted;
  if (!WebEvents::TakePaste(input_, pasted)) return;
  const std::string taken = events_.Inserting(pasted);
  InsertInField(input_, taken.data(), static_cast<int>(taken.size()));
}
