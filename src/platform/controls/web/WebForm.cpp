#include "WebForm.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "FontRules.h"
#include "Layout.h"
#include "WebControl.h"
#include "WebDom.h"
#include "WebEvents.h"


namespace {

bool holding = false;
bool prerendering = false;
std::vector<WebForm*>& Held() {
  static std::vector<WebForm*> held;
  return held;
}

// In small pieces into room made once, as MarkupElement's html.
std::string Lines(const std::vector<std::pair<std::string, std::string>>& styles) {
  std::string out;
  out.reserve(16384);
  for (const auto& [id, text] : styles) {
    out += id;
    out += '\t';
    out += text;
    out += '\n';
  }
  return out;
}

// The elements of the markup (html, its styles by id, lines of "id\tcss"), as
// numbers of the page's table (WebDom.h) in the order of ids: made anew and
// appended to parent (mode 2; 0: the document's body) or kept out of the page (0); a form's client
// (1) takes the place of what the page shows before the program runs (its
// element "zeichnen"), or is the window the page holds there when that
// carries the key, of which only what the browser measures is set (then it
// returns 1, and leaves the presses the page noted meanwhile, a line "id
// type" each, for TakeText). One call for a whole form.
// clang-format off
EM_JS(int, Build, (int parent, int mode, const char* key, const char* html, const char* styles,
                    const char* measured, const char* ids, int* handles), {
  if (!Module.zeichnenNodes) Module.zeichnenNodes = [null];
  const nodes = Module.zeichnenNodes;
  const lines = (p) => UTF8ToString(p).split("\n").filter((l) => l !== "").map((l) => l.split("\t"));
  const place = mode === 1 ? document.getElementById("zeichnen") : null;
  const written = place ? place.querySelector("[data-zeichnen-layout]") : null;
  let root = null;
  let set = lines(styles);
  if (written && written.getAttribute("data-zeichnen-layout") === UTF8ToString(key)) {
    root = written;
    set = lines(measured);
  } else {
    if (written) console.warn("Zeichnen: another window, made anew");
    const template = document.createElement("template");
    template.innerHTML = UTF8ToString(html);
    root = template.content.firstElementChild;
  }
  const found = new Map([root, ...root.querySelectorAll("[id], [data-zeichnen]")]
                            .map((e) => [e.id || e.dataset.zeichnen, e]));
  for (const pair of set) found.get(pair[0]).style.cssText += pair[1];
  UTF8ToString(ids).split(" ").forEach((id, i) => {
    const element = found.get(id);
    if (!element) throw new Error("Zeichnen: no element " + id);
    HEAP32[(handles >> 2) + i] = nodes.push(element) - 1;
  });
  if (mode === 2) (parent ? nodes[parent] : document.body).append(root);
  if (mode === 1 && root !== written) {
    if (place) place.replaceChildren(root);
    else document.body.append(root);
  }
  // What the user pressed before the program ran, noted by the page's script.
  const early = mode === 1 && typeof zeichnenTakeEarly === "function" ? zeichnenTakeEarly() : [];
  if (root !== written) return 0;
  const text = early.map((press) => press.id + " " + press.type + "\n").join("");
  const size = lengthBytesUTF8(text) + 1;
  stringToUTF8(text, Module._zeichnen_text_buffer(size), size);
  return 1;
});

// A form whose elements were made out of the page, into it.
EM_JS(void, PlaceClient, (int client), {
  const element = Module.zeichnenNodes[client];
  if (element.parentNode) return;
  const place = document.getElementById("zeichnen");
  if (place) place.replaceChildren(element);
  else document.body.append(element);
});

// A field the user is typing in keeps the focus.
EM_JS(void, FocusUnlessWithin, (int client, int target), {
  if (!Module.zeichnenNodes[client].contains(document.activeElement)) Module.zeichnenNodes[target].focus();
});

// FNV-1a: a short name for a long text (the two, one after the other), the
// same on every build of it.
std::string Hash(const std::string& text, const std::string& more) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::string* part : {&text, &more}) {
    for (const char c : *part) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
  return out;
}
// clang-format on

}  // namespace

WebForm::WebForm() : client_("div") {
  client_.setStyle("position", "relative");
  client_.setStyle("overflow", "hidden");
  client_.setStyle("display", "none");
  nodes_.push_back(&client_);
  replayHandler_ = WebEvents::Add([this] { replayNext(); }, WebEvents::Source::Program);
}

WebForm::~WebForm() {
  WebEvents::Remove(replayHandler_);
  Held().erase(std::remove(Held().begin(), Held().end(), this), Held().end());
  client_.remove();
}

// The page has no windows to close: nothing asks the form to close.
std::unique_ptr<native::Form> native::MakeForm(FormEvents&, Application*) { return std::make_unique<WebForm>(); }

std::unique_ptr<native::Control> WebForm::MakeControl(native::Kind kind, native::ControlEvents& events,
                                                      native::Control* frame) {
  auto control = std::make_unique<WebControl>(kind, events, *this, static_cast<WebControl*>(frame));
  if (client_.live()) livenAdded();
  return control;
}

void WebForm::added(WebControl& control) {
  controls_.push_back(&control);
  control.visitNodes([this](WebNode& node) { adopting(node); });
}

void WebForm::adopting(WebNode& node) { nodes_.push_back(&node); }

void WebForm::removed(WebControl& control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
  control.visitNodes(
      [this](WebNode& node) { nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), &node), nodes_.end()); });
  if (focus_ == &control.focusNode()) focus_ = nullptr;
}

WebNode* WebForm::nodeOf(const MarkupElement* markup) {
  for (WebNode* node : nodes_)
    if (&node->markup() == markup) return node;
  return nullptr;
}

void WebForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (shown_ && !prerendering) SetDocumentTitle(caption_);
}

// The bounds are the window's outer ones; the page shows its client area
// alone, as large as the Windows build's is at 96 dpi: the outer size less a
// frame of 4 pixels on each side and a caption bar of 19 above.
void WebForm::SetBounds(const native::Bounds& bounds) {
  client_.setStyle("width", Pixels(std::max(0, bounds.width - 2 * kFrame)));
  client_.setStyle("height", Pixels(std::max(0, bounds.height - kCaptionBar - 2 * kFrame)));
}

void WebForm::SetColor(TColor color) { client_.setStyle("background-color", CssColor(color)); }

// The page scrolls when it is smaller than the form.
void WebForm::Show() {
  client_.setStyle("display", "block");
  shown_ = true;
  if (prerendering) return;
  SetDocumentTitle(caption_);
  if (holding) {
    if (std::find(Held().begin(), Held().end(), this) == Held().end()) Held().push_back(this);
    return;
  }
  if (!client_.live()) {
    goLive(true);
  } else if (!placed_) {
    PlaceClient(client_.element());
    placed_ = true;
  }
}

void WebForm::Hide() {
  client_.setStyle("display", "none");
  shown_ = false;
}

void WebForm::HoldShows() { holding = true; }

void WebForm::ReleaseShows() {
  holding = false;
  std::vector<WebForm*> held;
  held.swap(Held());
  for (WebForm* form : held)
    if (form->shown_) form->Show();
}

void WebForm::SetPrerendering(bool on) { prerendering = on; }

bool WebForm::Prerendering() { return prerendering; }

double WebForm::DevicePixelRatio() {
  return prerendering ? 1.0 : PagePixelRatio();
}

std::string WebForm::layoutKey() const {
  const MarkupElement& markup = client_.markup();
  return Hash(markup.html(), Lines(markup.styleTexts(MarkupElement::Styles::Fixed)));
}

std::string WebForm::prerenderedHtml() {
  const std::string key = layoutKey();
  MarkupElement& markup = client_.markup();
  markup.setAttribute("data-zeichnen-layout", key);
  // The page's own first focus, until the program gives it.
  if (focus_) focus_->markup().setAttribute("autofocus", "");
  std::string html = markup.html();
  if (focus_) focus_->markup().removeAttribute("autofocus");
  markup.removeAttribute("data-zeichnen-layout");
  return html;
}

std::string WebForm::prerenderedCss() const { return client_.markup().css(MarkupElement::Styles::All); }

void WebForm::ensureLive() {
  if (!client_.live()) goLive(false);
}

void WebForm::goLive(bool place) {
  MarkupElement& markup = client_.markup();
  std::string ids;
  for (const WebNode* node : nodes_) ids += (ids.empty() ? "" : " ") + node->id();
  std::vector<int> handles(nodes_.size());
  const bool adopted = Build(0, place ? 1 : 0, layoutKey().c_str(), markup.html().c_str(),
                             Lines(markup.styleTexts(MarkupElement::Styles::All)).c_str(),
                             Lines(markup.styleTexts(MarkupElement::Styles::Measured)).c_str(), ids.c_str(),
                             handles.data()) != 0;
  // Presses in another window than the program's may have meant anything.
  const std::string early = adopted ? TakeText() : std::string();
  for (std::size_t i = 0; i < nodes_.size(); ++i) nodes_[i]->adopt(handles[i]);
  placed_ = place;
  for (WebControl* control : controls_) control->wentLive();
  WebEvents::Wire();
  if (focus_) {
    FocusUnlessWithin(client_.element(), focus_->element());
    focus_ = nullptr;
  }
  for (std::size_t at = 0; at < early.size();) {
    std::size_t end = early.find('\n', at);
    if (end == std::string::npos) end = early.size();
    const std::string line = early.substr(at, end - at);
    at = end + 1;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    const std::string id = line.substr(0, blank);
    const std::string type = line.substr(blank + 1);
    for (WebControl* control : controls_) {
      if (control->focusNode().id() != id) continue;
      if (const int handler = control->earlyHandler(type); handler != 0) replay_.push_back(handler);
    }
  }
  if (!replay_.empty()) WebEvents::Soon(replayHandler_);
}

// One at a time, each once the one before has returned: one may open a
// message, and what comes while it is open the page drops.
void WebForm::replayNext() {
  if (replay_.empty()) return;
  const int handler = replay_.front();
  replay_.pop_front();
  WebEvents::Dispatch(handler);
  if (!replay_.empty()) WebEvents::Soon(replayHandler_);
}

void WebForm::livenAdded() {
  std::vector<WebNode*> fresh;
  for (WebNode* node : nodes_)
    if (!node->live()) fresh.push_back(node);
  for (WebNode* top : fresh) {
    if (top->live()) continue;
    WebNode* parent = nodeOf(top->markup().parent());
    if (!parent || !parent->live()) continue;
    // The subtree's nodes, in the form's order.
    std::vector<WebNode*> inside;
    for (WebNode* node : fresh) {
      for (const MarkupElement* at = &node->markup(); at; at = at->parent()) {
        if (at == &top->markup()) {
          inside.push_back(node);
          break;
        }
      }
    }
    MakeInPage(parent->element(), *top, inside);
  }
  for (WebControl* control : controls_)
    if (control->node().live() && !control->listening()) control->wentLive();
  WebEvents::Wire();
}

void WebForm::MakeInPage(int parent, WebNode& top, const std::vector<WebNode*>& nodes) {
  std::string ids;
  for (const WebNode* node : nodes) ids += (ids.empty() ? "" : " ") + node->id();
  std::vector<int> handles(nodes.size());
  Build(parent, 2, "", top.markup().html().c_str(), Lines(top.markup().styleTexts(MarkupElement::Styles::All)).c_str(),
        "", ids.c_str(), handles.data());
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i]->adopt(handles[i]);
}

// Tab follows the document's order: the listed controls' elements go first,
// in order (a radio item with its frame), the others after them.
void WebForm::SetTabOrder(const std::vector<native::Control*>& order) {
  std::vector<const MarkupElement*> listed;
  for (native::Control* control : order) {
    auto* web = static_cast<WebControl*>(control);
    if (web->kind() == native::Kind::RadioItem) continue;
    listed.push_back(&web->node().markup());
    client_.append(web->node());
  }
  const std::vector<MarkupElement*> before = client_.markup().children();
  for (MarkupElement* child : before) {
    if (std::find(listed.begin(), listed.end(), child) != listed.end()) continue;
    if (WebNode* node = nodeOf(child)) client_.append(*node);
  }
}

void WebForm::Focus(native::Control& control) {
  WebNode& target = static_cast<WebControl&>(control).focusNode();
  if (target.live())
    FocusNode(target.element());
  else
    focus_ = &target;
}

// A page may name any face; the browser has it when a text in it differs
// from the generic faces it would fall back to. Ahead of a page, none.
// A page may name any face; the browser has it when a text in it differs
// from the generic faces it would fall back to. Ahead of a page, none. Asked
// for one, the backend asks the page for the faces that would be asked for
// after it as well, in one call.
bool WebForm::HasScalableFace(const std::string& face) const {
  if (prerendering) return false;
  // A handful of faces: a list, which costs less code than a map.
  static std::vector<std::pair<std::string, bool>> known;
  const auto find = [](const std::string& name) {
    return std::find_if(known.begin(), known.end(), [&name](const auto& each) { return each.first == name; });
  };
  if (const auto found = find(face); found != known.end()) return found->second;
  std::vector<std::string> asked{face};
  for (const std::string& each : SubstituteFaces(face))
    if (find(each) == known.end() && std::find(asked.begin(), asked.end(), each) == asked.end()) asked.push_back(each);
  const std::vector<bool> present = FacesDifferFromGeneric(asked);
  for (std::size_t i = 0; i < asked.size(); ++i) known.emplace_back(asked[i], present[i]);
  return present[0];
}

native::TextSize WebForm::MeasureText(const native::Font& font, const std::string& text) const {
  if (prerendering) return {};
  const double ratio = DevicePixelRatio();
  const int pixels = std::max(1, DevicePixels(font.height, ratio));
  double width = 0;
  double height = 0;
  // The form's other texts are likely to be measured in the font next.
  std::vector<std::string> likely;
  for (const WebControl* control : controls_)
    if (!control->markupText().empty()) likely.push_back(control->markupText());
  MeasureCss(Pixels(pixels) + " " + CssFontFamily(font.face), text, likely, width, height);
  if (height < 0) height = 1.15 * pixels;  // no font box in this browser
  return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

// The page is the window; the user works in the shown form that holds the focus.
bool WebForm::IsActive() const {
  return shown_ && client_.live() && HoldsFocus(client_.element());
}

int WebForm::client() const {
  const_cast<WebForm*>(this)->ensureLive();
  return client_.element();
}
