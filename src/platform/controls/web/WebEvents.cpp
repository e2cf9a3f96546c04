#include "WebEvents.h"

#include <emscripten/emscripten.h>

#include <unordered_map>
#include <utility>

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

void WebEvents::Soon(int id) { emscripten::val::global("queueMicrotask")(Callback(id)); }

void WebEvents::SetMessageOpen(bool open) { messageOpen = open; }

void WebEvents::Dispatch(int id) {
  const auto found = Handlers().find(id);
  if (found == Handlers().end()) return;  // its control is gone
  if (messageOpen && found->second.source == Source::Input) return;
  // A copy: the handler may remove itself.
  const std::function<void()> call = found->second.call;
  call();
}
