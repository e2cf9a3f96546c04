#include "Dialogs.h"

#include "MessageDialog.h"
#include "TApplication.h"

void ShowMessage(const std::string& text) { ShowMessageDialog(ApplicationTitle(), text, MessageIcon::None); }
