#pragma once

#include <utility>

// The exception display for the exception being handled, captioned with the
// application's title (none while there is no application object). Never
// throws.
void ShowEscapedException() noexcept;

// Runs an event handler for the toolkit, which must never see an exception
// (it would end the program): whatever escapes goes to the exception display
// and the event loop carries on.
template <class Handler>
void RunGuarded(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    ShowEscapedException();
  }
}
