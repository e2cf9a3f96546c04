/*
 * Ties the program's forms to the native application and its event loop. Name, title and main form
 * are kept here as well, so they can be set before Initialize makes the native side. Run needs
 * both Initialize and a form first, and returns at once without them.
 */
#include "TApplication.h"

#include "FormCreation.h"
#include "TApplicationImpl.h"
#include "TFormImpl.h"

TApplication* Application = nullptr;

std::string ApplicationTitle() { return Application ? Application->Title() : std::string(); }

FormHost* CurrentFormHost() { return Application ? &Application->impl() : nullptr; }

void TApplication::Impl::CloseRequested() {
  if (TForm* main = application.MainForm()) main->Close();
}

void TApplication::Impl::FormClosed(const TForm& form) {
  // Outside Run there is no loop to end, and closing another form leaves it running.
  if (running && &form == application.MainForm()) native->Quit();
}

TApplication::TApplication() : TComponent(nullptr), impl_(std::make_unique<Impl>(*this)) {}

TApplication::~TApplication() {
  forms_.clear();  // while the toolkit is still up
  impl_.reset();
}

void TApplication::SetProgramName(const std::string& name) {
  programName_ = name;
  if (impl_->native) impl_->native->SetProgramName(name);
}

void TApplication::Initialize() {
  if (impl_->native) return;
  impl_->native = native::MakeApplication(programName_, *impl_);
  if (!title_.empty()) impl_->native->SetTitle(title_);
  // A form created before Initialize could not be announced in adoptForm, so it is done here.
  if (mainForm_) impl_->native->SetMainForm(*mainForm_->impl().native);
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  if (impl_->native) impl_->native->SetTitle(title);
}

void TApplication::adoptForm(std::unique_ptr<TForm> form) {
  TForm& created = *form;
  forms_.push_back(std::move(form));
  if (!mainForm_) {
    mainForm_ = &created;
    if (impl_->native) impl_->native->SetMainForm(*created.impl().native);
  }
  // Runs last, when the form is already owned and CreateForm has set the caller's pointer, so the
  // handler can use both.
  RunCreateEvent(created);
}

void TApplication::Run() {
  if (!mainForm_ || !impl_->native) return;
  impl_->running = true;
  impl_->native->Run([this] { mainForm_->Show(); });
  impl_->running = false;
}

void TApplication::ShowException(const Exception& e) { ShowErrorText(e.Message()); }

void TApplication::ShowErrorText(const std::string& text) {
  native::ShowModalMessage(title_, text, native::MessageIcon::Error, TForm::Impl::MessageOwner());
}
