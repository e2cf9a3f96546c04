#pragma once

#include <emscripten/val.h>

#include <functional>

// The way back from the page into C++: a handler is called through the
// exported function zeichnen_dispatch, an export and not an embind function,
// so that Asyncify can suspend the handler (a message) and resume it later.
class WebEvents {
 public:
  // Whether the handler answers the user's input, which waits while a message is open.
  enum class Source { Input, Program };

  // A handler's number, for Listen and Soon, until Remove.
  static int Add(std::function<void()> handler, Source source);
  static void Remove(int id);
  // Calls the handler on each event of the type at the target.
  static void Listen(const emscripten::val& target, const char* type, int id);
  // Calls the handler on each press of the key (its DOM name) at the target,
  // instead of the page's own answer to it.
  static void ListenForKey(const emscripten::val& target, const char* key, int id);
  // Calls it on the next such event only.
  static void ListenOnce(const emscripten::val& target, const char* type, int id);
  // Calls the handler once the running JavaScript is done (a microtask).
  static void Soon(int id);
  // While a message is open the page takes no input; should an event still
  // come, it is dropped: Asyncify cannot suspend a second handler.
  static void SetMessageOpen(bool open);

  // A nested event loop, as a desktop toolkit's: the caller waits until the
  // promise has settled, and the events that come meanwhile are held and run
  // here, on the caller's stack, in the order they came. Asyncify resumes one
  // suspended call at a time: a handler run here may still wait for its
  // message, which one called from the page while the caller waits could not.
  // Returns the number of events it ran.
  static int RunNestedLoop(const emscripten::val& settled);

  static void Dispatch(int id);

 private:
  static emscripten::val Callback(int id);
};
