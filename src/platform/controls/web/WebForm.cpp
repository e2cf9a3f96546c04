#include "WebForm.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "Layout.h"
#include "WebControl.h"
#include "WebDom.h"
#include "WebEvents.h"

using emscripten::EM_VAL;
using emscripten::val;

namespace {

bool holding = false;
bool prerendering = false;
std::vector<WebForm*>& Held() {
  static std::vector<WebForm*> held;
  return held;
}

// A canvas of its own, never shown: its context measures text as the page lays it out.
val& MeasuringContext() {
  static val context = CreateElement("canvas").call<val>("getContext", val("2d"));
  return context;
}

double TextWidth(const std::string& css, const std::string& text) {
  val& context = MeasuringContext();
  context.set("font", css);
  return context.call<val>("measureText", text)["width"].as<double>();
}

std::string Lines(const std::vector<std::pair<std::string, std::string>>& styles) {
  std::string out;
  for (const auto& [id, text] : styles) out += id + "\t" + text + "\n";
  return out;
}

// The elements of the markup (html, its styles by id, lines of "id\tcss"), as
// handles in the order of ids: made anew and appended to parent (mode 2) or
// kept out of the page (0); a form's client (1) takes the place of what the
// page shows before the program runs (its element "zeichnen"), or is the
// window the page holds there when that carries the key, of which only what
// the browser measures is set (then it returns 1). One call for a whole form.
// clang-format off
EM_JS(int, Build, (EM_VAL parent, int mode, const char* key, const char* html, const char* styles,
                    const char* measured, const char* ids, int* handles), {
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
    HEAP32[(handles >> 2) + i] = Emval.toHandle(element);
  });
  if (mode === 2) Emval.toValue(parent).append(root);
  if (mode === 1 && root !== written) {
    if (place) place.replaceChildren(root);
    else document.body.append(root);
  }
  return root === written ? 1 : 0;
});

// A form whose elements were made out of the page, into it.
EM_JS(void, PlaceClient, (EM_VAL client), {
  const element = Emval.toValue(client);
  if (element.parentNode) return;
  const place = document.getElementById("zeichnen");
  if (place) place.replaceChildren(element);
  else document.body.append(element);
});

// FNV-1a: a short name for a long text, the same on every build of it.
std::string Hash(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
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
  if (shown_ && !prerendering) val::global("document").set("title", caption_);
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
  val::global("document").set("title", caption_);
  if (holding) {
    if (std::find(Held().begin(), Held().end(), this) == Held().end()) Held().push_back(this);
    return;
  }
  if (!client_.live()) {
    goLive(true);
  } else if (!placed_) {
    PlaceClient(client_.element().as_handle());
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
  return prerendering ? 1.0 : val::global("window")["devicePixelRatio"].as<double>();
}

std::string WebForm::layoutKey() const {
  const MarkupElement& markup = client_.markup();
  return Hash(markup.html() + Lines(markup.styleTexts(MarkupElement::Styles::Fixed)));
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
  // What the user pressed before the program ran, noted by the page's script.
  const val take = place ? val::global("zeichnenTakeEarly") : val::undefined();
  const val early = take.isUndefined() ? val::undefined() : take();
  const bool adopted =
      Build(val::undefined().as_handle(), place ? 1 : 0, layoutKey().c_str(), markup.html().c_str(),
            Lines(markup.styleTexts(MarkupElement::Styles::All)).c_str(),
            Lines(markup.styleTexts(MarkupElement::Styles::Measured)).c_str(), ids.c_str(), handles.data()) != 0;
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    nodes_[i]->adopt(val::take_ownership(reinterpret_cast<EM_VAL>(static_cast<std::intptr_t>(handles[i]))));
  placed_ = place;
  for (WebControl* control : controls_) control->wentLive();
  if (focus_) {
    // A field the user is typing in keeps the focus.
    const val active = val::global("document")["activeElement"];
    if (!client_.element().call<bool>("contains", active)) focus_->element().call<void>("focus");
    focus_ = nullptr;
  }
  // Presses in another window than the program's may have meant anything.
  if (!adopted || early.isUndefined() || early.isNull()) return;
  const int count = early["length"].as<int>();
  for (int i = 0; i < count; ++i) {
    const std::string id = early[i]["id"].as<std::string>();
    const std::string type = early[i]["type"].as<std::string>();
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
    std::string ids;
    for (const WebNode* node : inside) ids += (ids.empty() ? "" : " ") + node->id();
    std::vector<int> handles(inside.size());
    Build(parent->element().as_handle(), 2, "", top->markup().html().c_str(),
          Lines(top->markup().styleTexts(MarkupElement::Styles::All)).c_str(), "", ids.c_str(), handles.data());
    for (std::size_t i = 0; i < inside.size(); ++i)
      inside[i]->adopt(val::take_ownership(reinterpret_cast<EM_VAL>(static_cast<std::intptr_t>(handles[i]))));
  }
  for (WebControl* control : controls_)
    if (control->node().live() && !control->listening()) control->wentLive();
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
    target.element().call<void>("focus");
  else
    focus_ = &target;
}

// A page may name any face; the browser has it when a text in it differs
// from the generic faces it would fall back to. Ahead of a page, none.
bool WebForm::HasScalableFace(const std::string& face) const {
  if (prerendering) return false;
  // A handful of faces: a list, which costs less code than a map.
  static std::vector<std::pair<std::string, bool>> known;
  for (const auto& [name, has] : known)
    if (name == face) return has;
  const std::string sample = "mmmmmmmmmmlli WQ 0123456789";
  bool present = false;
  for (const char* generic : {"monospace", "serif"})
    present = present || TextWidth("72px " + CssFontFamily(face, generic), sample) !=
                             TextWidth(std::string("72px ") + generic, sample);
  known.emplace_back(face, present);
  return present;
}

native::TextSize WebForm::MeasureText(const native::Font& font, const std::string& text) const {
  if (prerendering) return {};
  const double ratio = DevicePixelRatio();
  const int pixels = std::max(1, DevicePixels(font.height, ratio));
  val& context = MeasuringContext();
  context.set("font", Pixels(pixels) + " " + CssFontFamily(font.face));
  const val metrics = context.call<val>("measureText", text);
  const val ascent = metrics["fontBoundingBoxAscent"];
  const double height =
      ascent.isUndefined() ? 1.15 * pixels : ascent.as<double>() + metrics["fontBoundingBoxDescent"].as<double>();
  return {static_cast<int>(std::ceil(metrics["width"].as<double>())), static_cast<int>(std::ceil(height))};
}

// The page is the window; the user works in the shown form that holds the focus.
bool WebForm::IsActive() const {
  return shown_ && client_.live() && client_.element().call<bool>("contains", val::global("document")["activeElement"]);
}

val WebForm::client() const {
  const_cast<WebForm*>(this)->ensureLive();
  return client_.element();
}
