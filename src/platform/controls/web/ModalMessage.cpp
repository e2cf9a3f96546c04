#include <emscripten/emscripten.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "Native.h"
#include "WebDom.h"
#include "WebEvents.h"
#include "WebForm.h"
#include "WebNode.h"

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
EM_ASYNC_JS(void, ShowUntilClosed, (int dialog, int caption, int button), {
  const element = Module.zeichnenNodes[dialog];
  const bar = Module.zeichnenNodes[caption];
  const ok = Module.zeichnenNodes[button];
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

// The message's elements, in the order they are made in the page.
class Elements {
 public:
  WebNode& add(const char* tag, std::initializer_list<std::pair<const char*, const char*>> styles,
               bool hasId = false) {
    nodes_.push_back(std::make_unique<WebNode>(tag, hasId));
    nodes_.back()->setStyles(styles);
    return *nodes_.back();
  }
  std::vector<WebNode*> all() const {
    std::vector<WebNode*> all;
    for (const auto& node : nodes_) all.push_back(node.get());
    return all;
  }

 private:
  std::vector<std::unique_ptr<WebNode>> nodes_;
};

}  // namespace

// The desktop's message box: a caption bar, the text as it stands (its
// blanks too), one "OK" drawn as the default button, an error icon for an
// error. Screen readers name the dialog after its caption and read the text
// as its description; it is part of its owner's element. Its one button has
// the focus: Enter presses it, and Escape cancels the dialog, which closes it
// too.
void native::ShowModalMessage(const std::string& caption, const std::string& text, MessageIcon icon, Form* owner) {
  Elements made;
  WebNode& dialog = made.add("dialog", {{"margin", "0"},
                                        {"right", "auto"},
                                        {"bottom", "auto"},
                                        {"padding", "0"},
                                        {"min-width", "180px"},
                                        {"box-sizing", "border-box"},
                                        {"border", "1px solid #7a7a7a"},
                                        {"box-shadow", "0 4px 16px rgba(0, 0, 0, 0.3)"},
                                        {"background", "#ffffff"},
                                        {"color", "#000000"},
                                        {"font-family", "Arial, \"Liberation Sans\", sans-serif"},
                                        {"font-size", "13px"}});
  WebNode& bar = made.add("div",
                          {{"padding", "7px 10px"},
                           {"background", "#ffffff"},
                           {"border-bottom", "1px solid #e5e5e5"},
                           {"text-align", "left"},
                           {"white-space", "nowrap"},
                           {"overflow", "hidden"},
                           {"text-overflow", "ellipsis"},
                           {"user-select", "none"}},
                          true);
  bar.setText(caption);
  bar.setAttribute("tabindex", "-1");
  WebNode& body = made.add("div", {{"display", "flex"}, {"align-items", "center"}, {"padding", "18px 24px 22px 14px"}});
  if (icon == MessageIcon::Error) {
    dialog.setAttribute("role", "alertdialog");
    WebNode& sign = made.add("span", {{"flex", "none"},
                                      {"width", "32px"},
                                      {"height", "32px"},
                                      {"margin-right", "12px"},
                                      {"border-radius", "50%"},
                                      {"background", "#c42b1c"},
                                      {"color", "#ffffff"},
                                      {"font-size", "20px"},
                                      {"font-weight", "bold"},
                                      {"line-height", "32px"},
                                      {"text-align", "center"}});
    sign.setAttribute("aria-hidden", "true");
    sign.setAttribute("data-icon", "error");
    sign.setText("\u2715");
    body.append(sign);
  }
  WebNode& message =
      made.add("p", {{"margin", "0 0 0 10px"}, {"white-space", "pre-wrap"}, {"text-align", "left"}}, true);
  message.setText(text);
  body.append(message);
  WebNode& buttons = made.add("div", {{"padding", "10px 12px"}, {"background", "#f0f0f0"}, {"text-align", "right"}});
  // The default button's frame: the accent colour, twice as thick as a plain button's.
  WebNode& ok = made.add("button", {{"min-width", "75px"},
                                    {"height", "25px"},
                                    {"border", "2px solid #0078d7"},
                                    {"border-radius", "0"},
                                    {"background", "#e1e1e1"},
                                    {"color", "#000000"},
                                    {"font", "inherit"}});
  ok.setAttribute("type", "button");
  ok.setText("OK");
  ok.setAttribute("autofocus", "");
  buttons.append(ok);
  dialog.setAttribute("tabindex", "-1");
  dialog.setAttribute("aria-labelledby", bar.id());
  dialog.setAttribute("aria-describedby", message.id());
  dialog.append(bar);
  dialog.append(body);
  dialog.append(buttons);
  WebForm::MakeInPage(owner ? static_cast<WebForm*>(owner)->client() : 0, dialog, made.all());
  WebEvents::SetMessageOpen(true);
  ShowUntilClosed(dialog.element(), bar.element(), ok.element());
  WebEvents::SetMessageOpen(false);
}
