#include "EditField.h"

#include <emscripten/emscripten.h>

#include <string>

#include "WebEvents.h"

using emscripten::EM_VAL;
using emscripten::val;

namespace {

// The page's paste is held back and its text queued on the field for the
// handler, which may run later, in a nested loop. Pasted data without text
// is left to the page, which takes none of it either.
// clang-format off
EM_JS(void, HoldPastes, (EM_VAL field, int handler), {
  const input = Emval.toValue(field);
  input.zeichnenPasted = [];
  input.addEventListener("paste", (event) => {
    const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    if (text === "") return;
    event.preventDefault();
    input.zeichnenPasted.push(text);
    Module._zeichnen_dispatch(handler);
  });
});

// In place of the selection, as the page's own paste: through the editing
// commands where they can, so that undo takes it back.
EM_JS(void, InsertInField, (EM_VAL field, const char* text), {
  const input = Emval.toValue(field);
  const inserted = UTF8ToString(text);
  if (document.activeElement === input && document.execCommand("insertText", false, inserted)) return;
  input.setRangeText(inserted, input.selectionStart, input.selectionEnd, "end");
});
// clang-format on

}  // namespace

EditField::EditField(const val& input, native::ControlEvents& events) : input_(input), events_(events) {
  listener_ = WebEvents::Add([this] { paste(); }, WebEvents::Source::Input);
  HoldPastes(input_.as_handle(), listener_);
}

EditField::~EditField() { WebEvents::Remove(listener_); }

void EditField::paste() {
  const val queued = input_["zeichnenPasted"];
  if (queued["length"].as<int>() == 0) return;
  const std::string taken = events_.Inserting(queued.call<val>("shift").as<std::string>());
  InsertInField(input_.as_handle(), taken.c_str());
}
