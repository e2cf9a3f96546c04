#include "TApplication.h"

#include "FormCreation.h"
#include "MessageDialog.h"

TApplication* Application = nullptr;

std::string ApplicationTitle() { return Application ? Application->Title() : std::string(); }

void TApplication::adoptForm(std::unique_ptr<TForm> form) {
  TForm& created = *form;
  forms_.push_back(std::move(form));
  if (!mainForm_) mainForm_ = &created;
  RunCreateEvent(created);
}

void TApplication::ShowException(const Exception& e) { ShowErrorText(e.Message()); }

void TApplication::ShowErrorText(const std::string& text) { ShowMessageDialog(title_, text, MessageIcon::Error); }
