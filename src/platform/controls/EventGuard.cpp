#include "EventGuard.h"

#include <exception>
#include <new>
#include <string>

#include "Exception.h"
#include "Native.h"
#include "TApplication.h"
#include "TFormImpl.h"

void ShowEscapedException() noexcept {
  try {
    std::string text;
    try {
      throw;
    } catch (const Exception& e) {
      text = e.Message();
    } catch (const std::bad_alloc&) {
      // What it says in English ("std::bad_alloc") is no text for the user.
      text = "Nicht genügend Arbeitsspeicher.";
    } catch (const std::exception& e) {
      text = e.what();
    } catch (...) {
      text = "Unbekannter Fehler";
    }
    native::ShowModalMessage(ApplicationTitle(), text, native::MessageIcon::Error, TForm::Impl::MessageOwner());
  } catch (...) {
    // Not even the display works (no memory left): the event loop goes on all the same.
  }
}
