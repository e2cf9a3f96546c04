#include "WebEvents.h"

#include <emscripten/emscripten.h>

#include <deque>
#include <unordered_map>
#include <utility>

using emscripten::EM_VAL;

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

// Resumes the nested loop's caller when the promise settles (1) or an event
// is held (0), whichever comes first.
// clang-format off
EM_ASYNC_JS(int, AwaitSettledOrHeld, (EM_VAL promise), {
  const settled = Emval.toValue(promise);
  return await new Promise((resolve) => {
    Module.zeichnenWakeNestedLoop = () => resolve(0);
    settled.then(() => resolve(1), () => resolve(1));
  });
});

EM_JS(void, ListenForKeyDown, (EM_VAL target, const char* key, int id), {
  const name = UTF8ToString(key);
  Emval.toValue(target).addEventListener("keydown", (event) => {
    if (event.key !== name || event.isComposing) return;
    event.preventDefault();
    Module._zeichnen_dispatch(id);
  });
});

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

// The export bound to the handler's number; an event listener's own argument
// (the event) comes after it and is not passed on.
emscripten::val WebEvents::Callback(int id) {
  return emscripten::val::module_property("_zeichnen_dispatch")
      .call<emscripten::val>("bind", emscripten::val::null(), id);
}

void WebEvents::Listen(const emscripten::val& target, const char* type, int id) {
  target.call<void>("addEventListener", emscripten::val(type), Callback(id));
}

void WebEvents::ListenForKey(const emscripten::val& target, const char* key, int id) {
  ListenForKeyDown(target.as_handle(), key, id);
}

void WebEvents::ListenOnce(const emscripten::val& target, const char* type, int id) {
  emscripten::val once = emscripten::val::object();
  once.set("once", true);
  target.call<void>("addEventListener", emscripten::val(type), Callback(id), once);
}

void WebEvents::Soon(int id) { emscripten::val::global("queueMicrotask")(Callback(id)); }

void WebEvents::SetMessageOpen(bool open) { messageOpen = open; }

int WebEvents::RunNestedLoop(const emscripten::val& settled) {
  int ran = 0;
  for (;;) {
    holding = true;
    const bool done = AwaitSettledOrHeld(settled.as_handle()) != 0;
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
