#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include "Native.h"
#include "WebDom.h"
#include "WebEvents.h"
#include "WebForm.h"

using emscripten::EM_VAL;
using emscripten::val;

namespace {

// Resumes the suspended caller once the dialog has closed. Awaiting a promise
// is what C++ cannot do itself; so is looking at a key. Enter presses "OK"
// wherever the focus is: a click on the page behind takes it off the button.
// clang-format off
EM_ASYNC_JS(void, WaitUntilClosed, (EM_VAL dialog), {
  const element = Emval.toValue(dialog);
  if (!element.open) return;
  const enter = (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    element.close();
  };
  document.addEventListener("keydown", enter, true);
  await new Promise((resolve) => element.addEventListener("close", resolve, {once: true}));
  document.removeEventListener("keydown", enter, true);
});
// clang-format on

}  // namespace

// A modal dialog (showModal: the page behind takes no input), centred in the
// viewport whatever element holds it, labelled with the caption; it is part
// of its owner's element. Its one button has the focus: Enter
// presses it, and Escape cancels the dialog, which closes it too.
void native::ShowModalMessage(const std::string& caption, const std::string& text, MessageIcon icon, Form* owner) {
  val dialog = CreateElement("dialog");
  dialog.call<void>("setAttribute", val("aria-label"), caption);
  if (icon == MessageIcon::Error) dialog.call<void>("setAttribute", val("role"), val("alertdialog"));
  SetStyle(dialog, "fontFamily", "Arial, \"Liberation Sans\", sans-serif");
  SetStyle(dialog, "fontSize", "13px");
  SetStyle(dialog, "textAlign", "center");
  val message = CreateElement("p");
  message.set("textContent", text);
  SetStyle(message, "whiteSpace", "pre-wrap");
  SetStyle(message, "margin", "8px 16px 16px");
  val ok = CreateElement("button");
  ok.set("type", "button");
  ok.set("textContent", "OK");
  ok.set("autofocus", true);
  SetStyle(ok, "minWidth", "75px");
  ok.call<void>("addEventListener", val("click"), dialog["close"].call<val>("bind", dialog));
  dialog.call<void>("append", message, ok);
  (owner ? static_cast<WebForm*>(owner)->client() : val::global("document")["body"]).call<void>("append", dialog);
  dialog.call<void>("showModal");
  ok.call<void>("focus");
  WebEvents::SetMessageOpen(true);
  WaitUntilClosed(dialog.as_handle());
  WebEvents::SetMessageOpen(false);
  dialog.call<void>("remove");
}
