/*
 * Shows text in a native message owned by the active form, else the main form.
 */
#include "Dialogs.h"

#include "Native.h"
#include "TApplication.h"
#include "TFormImpl.h"

void ShowMessage(const std::string& text) {
  native::ShowModalMessage(ApplicationTitle(), text, native::MessageIcon::None, TForm::Impl::MessageOwner());
}
