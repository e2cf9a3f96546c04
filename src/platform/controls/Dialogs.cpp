/*
 * Forwards to the native modal message, reading the application's title at each call.
 */
#include "Dialogs.h"

#include "Native.h"
#include "TApplication.h"

void ShowMessage(const std::string& text) {
  native::ShowModalMessage(ApplicationTitle(), text, native::MessageIcon::None);
}
