#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <initializer_list>
#include <utility>

#include "Native.h"
#include "WebDom.h"
#include "WebEvents.h"
#include "WebForm.h"

using emscripten::EM_VAL;
using emscripten::val;

namespace {

// Opens the dialog modal (showModal: the page behind takes no input) in the
// middle of what the screen shows of the page: the visual viewport, which is
// less than the layout one when the page is pinch-zoomed or wider than a
// phone's screen. It is placed inside that before it opens, so that focusing
// its button scrolls nothing, and follows it while open. Resolves once the
// dialog has closed, with the page scrolled where it was and the focus back. Awaiting a promise
// is what C++ cannot do itself; so is looking at a key. Enter presses "OK"
// wherever the focus is: a click on the page behind takes it off the button.
//
// The focus walks in steps, each in a task of its own, or the browser sends
// only the last: Orca 43 takes a focus silently when the element it last
// read has left the page's tree since, as the page behind a modal dialog
// does, and the dialog when it closes. So first the caption bar, which it
// takes silently; then the dialog, read with its caption and text; then OK,
// the dialog's autofocus. On the way back the focus goes straight to the
// control that had it, as on the desktop: a key pressed at once goes there.
// For Orca to read it, the closed dialog stays in the tree a while, unseen,
// and the page's caret moves to its caption: Firefox rebuilds the page's
// tree as a modal dialog closes, and Orca then takes the caret's place for
// its own, silently; were that the control the focus goes to (the caret
// starts before the first one), the focus would be no news.
// clang-format off
EM_ASYNC_JS(void, ShowUntilClosed, (EM_VAL dialog, EM_VAL caption, EM_VAL button), {
  const element = Emval.toValue(dialog);
  const bar = Emval.toValue(caption);
  const ok = Emval.toValue(button);
  const step = () => new Promise((resolve) => setTimeout(resolve, 250));
  const view = () => window.visualViewport ||
      {offsetLeft: 0, offsetTop: 0, width: document.documentElement.clientWidth,
       height: document.documentElement.clientHeight};
  const place = () => {
    const shown = view();
    element.style.maxWidth = Math.max(0, shown.width - 16) + "px";
    element.style.maxHeight = Math.max(0, shown.height - 16) + "px";
    const box = element.getBoundingClientRect();
    element.style.left = Math.round(shown.offsetLeft + Math.max(8, (shown.width - box.width) / 2)) + "px";
    element.style.top = Math.round(shown.offsetTop + Math.max(8, (shown.height - box.height) / 2)) + "px";
  };
  for (const gone of document.querySelectorAll("dialog[data-closed]")) gone.remove();
  const scrolled = [window.scrollX, window.scrollY];
  // The dialog would give the focus back by focusing the element as a click
  // does, which scrolls it into view: it is given back here, in place.
  const previous = document.activeElement;
  if (previous && previous !== document.body) previous.blur();
  const first = view();
  element.style.left = Math.round(first.offsetLeft + 8) + "px";
  element.style.top = Math.round(first.offsetTop + 8) + "px";
  element.showModal();
  bar.focus({preventScroll: true});
  (async () => {
    await step();
    if (element.open && document.activeElement === bar) element.focus({preventScroll: true});
    await step();
    if (element.open && document.activeElement === element) ok.focus({preventScroll: true});
  })();
  place();
  const viewport = window.visualViewport || window;
  viewport.addEventListener("resize", place);
  viewport.addEventListener("scroll", place);
  // Every way of closing ends here: the page takes input again at once.
  let finish;
  const closed = new Promise((resolve) => { finish = resolve; });
  const close = (event) => {
    if (event && event.type === "keydown" && event.key !== "Enter" && event.key !== "Escape") return;
    if (event && event.type !== "close") event.preventDefault();
    if (element.open) element.close();
    finish();
  };
  document.addEventListener("keydown", close, true);
  element.addEventListener("cancel", close);
  element.addEventListener("close", close);
  ok.addEventListener("click", () => close());
  await closed;
  document.removeEventListener("keydown", close, true);
  element.removeEventListener("cancel", close);
  element.removeEventListener("close", close);
  viewport.removeEventListener("resize", place);
  viewport.removeEventListener("scroll", place);
  element.dataset.closed = "";
  element.style.display = "block";
  element.style.opacity = "0";
  element.style.pointerEvents = "none";
  window.getSelection().collapse(bar, 0);
  if (previous && previous !== document.body && previous.isConnected) previous.focus({preventScroll: true});
  if (window.scrollX !== scrolled[0] || window.scrollY !== scrolled[1]) window.scrollTo(scrolled[0], scrolled[1]);
  setTimeout(() => element.remove(), 1000);
});
// clang-format on

val Styled(const char* tag, std::initializer_list<std::pair<const char*, const char*>> styles) {
  val element = CreateElement(tag);
  for (const auto& [property, value] : styles) SetStyle(element, property, value);
  return element;
}

}  // namespace

// The desktop's message box: a caption bar, the text as it stands (its
// blanks too), one "OK" drawn as the default button, an error icon for an
// error. Screen readers name the dialog after its caption and read the text
// as its description; it is part of its owner's element. Its one button has
// the focus: Enter presses it, and Escape cancels the dialog, which closes it
// too.
void native::ShowModalMessage(const std::string& caption, const std::string& text, MessageIcon icon, Form* owner) {
  val dialog = Styled("dialog", {{"margin", "0"},
                                 {"right", "auto"},
                                 {"bottom", "auto"},
                                 {"padding", "0"},
                                 {"minWidth", "180px"},
                                 {"boxSizing", "border-box"},
                                 {"border", "1px solid #7a7a7a"},
                                 {"boxShadow", "0 4px 16px rgba(0, 0, 0, 0.3)"},
                                 {"background", "#ffffff"},
                                 {"color", "#000000"},
                                 {"fontFamily", "Arial, \"Liberation Sans\", sans-serif"},
                                 {"fontSize", "13px"}});
  val bar = Styled("div", {{"padding", "7px 10px"},
                           {"background", "#ffffff"},
                           {"borderBottom", "1px solid #e5e5e5"},
                           {"textAlign", "left"},
                           {"whiteSpace", "nowrap"},
                           {"overflow", "hidden"},
                           {"textOverflow", "ellipsis"},
                           {"userSelect", "none"}});
  bar.set("id", NewElementId());
  bar.set("textContent", caption);
  bar.set("tabIndex", -1);
  val body = Styled("div", {{"display", "flex"}, {"alignItems", "center"}, {"padding", "18px 24px 22px 14px"}});
  if (icon == MessageIcon::Error) {
    dialog.call<void>("setAttribute", val("role"), val("alertdialog"));
    val sign = Styled("span", {{"flex", "none"},
                               {"width", "32px"},
                               {"height", "32px"},
                               {"marginRight", "12px"},
                               {"borderRadius", "50%"},
                               {"background", "#c42b1c"},
                               {"color", "#ffffff"},
                               {"fontSize", "20px"},
                               {"fontWeight", "bold"},
                               {"lineHeight", "32px"},
                               {"textAlign", "center"}});
    sign.call<void>("setAttribute", val("aria-hidden"), val("true"));
    sign.call<void>("setAttribute", val("data-icon"), val("error"));
    sign.set("textContent", "\u2715");
    body.call<void>("append", sign);
  }
  val message = Styled("p", {{"margin", "0 0 0 10px"}, {"whiteSpace", "pre-wrap"}, {"textAlign", "left"}});
  message.set("id", NewElementId());
  message.set("textContent", text);
  body.call<void>("append", message);
  val buttons = Styled("div", {{"padding", "10px 12px"}, {"background", "#f0f0f0"}, {"textAlign", "right"}});
  // The default button's frame: the accent colour, twice as thick as a plain button's.
  val ok = Styled("button", {{"minWidth", "75px"},
                             {"height", "25px"},
                             {"border", "2px solid #0078d7"},
                             {"borderRadius", "0"},
                             {"background", "#e1e1e1"},
                             {"color", "#000000"},
                             {"font", "inherit"}});
  ok.set("type", "button");
  ok.set("textContent", "OK");
  ok.set("autofocus", true);
  buttons.call<void>("append", ok);
  dialog.set("tabIndex", -1);
  dialog.call<void>("setAttribute", val("aria-labelledby"), bar["id"]);
  dialog.call<void>("setAttribute", val("aria-describedby"), message["id"]);
  dialog.call<void>("append", bar, body, buttons);
  (owner ? static_cast<WebForm*>(owner)->client() : val::global("document")["body"]).call<void>("append", dialog);
  WebEvents::SetMessageOpen(true);
  ShowUntilClosed(dialog.as_handle(), bar.as_handle(), ok.as_handle());
  WebEvents::SetMessageOpen(false);
}
