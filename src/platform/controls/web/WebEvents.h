#pragma once

#include <functional>
#include <string>

// The way back from the page into C++: a handler is called through the
// exported function zeichnen_dispatch, with its number, so that Asyncify
// can suspend the handler (a message) and resume it later.
class WebEvents {
 public:
  // Whether the handler answers the user's input, which waits while a message is open.
  enum class Source { Input, Program };

  // A handler's number, for Listen and Soon, until Remove.
  static int Add(std::function<void()> handler, Source source);
  static void Remove(int id);

  // The page's listeners are wired in one call for many: Listen and the
  // others note them, Wire hands them to the page. The targets: an element
  // (WebDom.h), the window, its visual viewport.
  enum class Target { Node, Window, VisualViewport };
  // Calls the handler on each event of the type at the target.
  static void Listen(int node, const char* type, int id, Target target = Target::Node);
  // Calls the handler on each press of the key (its DOM name) at the
  // element, instead of the page's own answer to it.
  static void ListenForKey(int node, const char* key, int id);
  // Holds the field's pastes back and queues their text on it for the
  // handler (TakePaste), which may run later, in a nested loop. Pasted data
  // without text is left to the page, which takes none of it either.
  static void HoldPastes(int node, int id);
  static void Wire();
  // The oldest text a field's paste left, or false.
  static bool TakePaste(int node, std::string& text);
  // Calls the handler once the running JavaScript is done (a microtask).
  static void Soon(int id);
  // While a message is open the page takes no input; should an event still
  // come, it is dropped: Asyncify cannot suspend a second handler.
  static void SetMessageOpen(bool open);

  // A nested event loop, as a desktop toolkit's: the caller waits until the
  // promise (an entry of the page's table, WebDom.h) has settled, and the
  // events that come meanwhile are held and run here, on the caller's
  // stack, in the order they came. Asyncify resumes one suspended call at a
  // time: a handler run here may still wait for its message, which one
  // called from the page while the caller waits could not. Returns the
  // number of events it ran.
  static int RunNestedLoop(int settled);

  static void Dispatch(int id);
};
