#include "WebEvents.h"

#include <emscripten/emscripten.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

#include "WebDom.h"

namespace {

struct Handler {
  std::function<void()> call;
  WebEvents::Source source;
};

std::unordered_map<int, Handler>& Handlers() {
  static std::unordered_map<int, Handler> handlers;
  return handlers;
}

int nextId = 1;
bool messageOpen = false;
// While a nested loop waits, the events it will run.
bool holding = false;
std::deque<int> held;
std::string wiring;  // the listeners noted, a line each: node target mode type handler

// Resumes the nested loop's caller when the promise settles (1) or an event
// is held (0), whichever comes first.
// clang-format off
EM_ASYNC_JS(int, AwaitSettledOrHeld, (int promise), {
  const settled = Module.zeichnenNodes[promise];
  return await new Promise((resolve) => {
    Module.zeichnenWakeNestedLoop = () => resolve(0);
    settled.then(() => resolve(1), () => resolve(1));
  });
});

// Each line a listener: its target (an element's number, "window" or
// "visual"), what it listens for (an event, a key pressed, a paste) and the
// handler it calls, through the export.
EM_JS(void, WireJs, (const char* lines), {
  for (const line of UTF8ToString(lines).split("\n")) {
    if (line === "") continue;
    const [node, target, mode, type, handler] = line.split(" ");
    const at = target === "window" ? window : target === "visual" ? window.visualViewport
               : Module.zeichnenNodes[Number(node)];
    if (!at) continue;
    const id = Number(handler);
    if (mode === "key") {
      at.addEventListener("keydown", (event) => {
        if (event.key !== type || event.isComposing) return;
        event.preventDefault();
        Module._zeichnen_dispatch(id);
      });
    } else if (mode === "paste") {
      at.zeichnenPasted = [];
      at.addEventListener("paste", (event) => {
        const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
        if (text === "") return;
        event.preventDefault();
        at.zeichnenPasted.push(text);
        Module._zeichnen_dispatch(id);
      });
    } else {
      at.addEventListener(type, () => Module._zeichnen_dispatch(id));
    }
  }
});

EM_JS(int, TakePasteJs, (int node), {
  const queued = Module.zeichnenNodes[node].zeichnenPasted;
  if (!queued || queued.length === 0) return 0;
  const text = queued.shift();
  const size = lengthBytesUTF8(text) + 1;
  stringToUTF8(text, Module._zeichnen_text_buffer(size), size);
  return 1;
});

EM_JS(void, SoonJs, (int id), { queueMicrotask(() => Module._zeichnen_dispatch(id)); });

EM_JS(void, WakeNestedLoop, (), {
  if (Module.zeichnenWakeNestedLoop) Module.zeichnenWakeNestedLoop();
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zeichnen_dispatch(int id) { WebEvents::Dispatch(id); }

int WebEvents::Add(std::function<void()> handler, Source source) {
  const int id = nextId++;
  Handlers().emplace(id, Handler{std::move(handler), source});
  return id;
}

void WebEvents::Remove(int id) { Handlers().erase(id); }

namespace {

void Note(int node, WebEvents::Target target, const char* mode, const char* type, int id) {
  const char* where = target == WebEvents::Target::Window ? "window"
                      : target == WebEvents::Target::VisualViewport ? "visual" : "node";
  wiring += std::to_string(node) + " " + where + " " + mode + " " + type + " " + std::to_string(id) + "\n";
}

}  // namespace

void WebEvents::Listen(int node, const char* type, int id, Target target) { Note(node, target, "on", type, id); }

void WebEvents::ListenForKey(int node, const char* key, int id) { Note(node, Target::Node, "key", key, id); }

void WebEvents::HoldPastes(int node, int id) { Note(node, Target::Node, "paste", "paste", id); }

void WebEvents::Wire() {
  if (wiring.empty()) return;
  WireJs(wiring.c_str());
  wiring.clear();
}

bool WebEvents::TakePaste(int node, std::string& text) {
  if (TakePasteJs(node) == 0) return false;
  text = TakeText();
  return true;
}

void WebEvents::Soon(int id) { SoonJs(id); }

void WebEvents::SetMessageOpen(bool open) { messageOpen = open; }

int WebEvents::RunNestedLoop(int settled) {
  int ran = 0;
  for (;;) {
    holding = true;
    const bool done = AwaitSettledOrHeld(settled) != 0;
    holding = false;
    // One at a time from the front: a loop nested in a handler run here takes
    // the events that came before its own, as a desktop's nested loop does.
    while (!held.empty()) {
      const int id = held.front();
      held.pop_front();
      Dispatch(id);
      ++ran;
    }
    if (done) return ran;
  }
}

void WebEvents::Dispatch(int id) {
  // The page may lay text out anew between two of its events.
  ForgetMeasures();
  if (holding) {
    held.push_back(id);
    WakeNestedLoop();
    return;
  }
  const auto found = Handlers().find(id);
  if (found == Handlers().end()) return;  // its control is gone
  if (messageOpen && found->second.source == Source::Input) return;
  // A copy: the handler may remove itself.
  const std::function<void()> call = found->second.call;
  call();
}
