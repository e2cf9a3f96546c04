#pragma once

#include <exception>
#include <utility>

#include "Exception.h"
#include "TApplication.h"

// Runs an event handler for Qt. Qt must never see an exception (it would end
// the program), so whatever escapes goes to the exception display and the
// event loop carries on.
template <class Handler>
void RunGuarded(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (const Exception& e) {
    Application->ShowException(e);
  } catch (const std::exception& e) {
    Application->ShowErrorText(e.what());
  } catch (...) {
    Application->ShowErrorText("Unbekannter Fehler");
  }
}
