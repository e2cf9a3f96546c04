#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Exception.h"
#include "TComponent.h"
#include "TForm.h"

// The one application object, made by the platform before the program's
// entry point runs (see GuiMain.h). It owns the forms it creates; the first
// one is the main form, and closing it ends Run.
class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // The program's name as the desktop knows it: the name of its desktop
  // entry and the first part of its window class. Set it before Initialize.
  void SetProgramName(const std::string& name);
  const std::string& ProgramName() const { return programName_; }

  void Initialize();
  // The name the desktop shows for the program, and the caption of its dialogs.
  void SetTitle(const std::string& title);
  const std::string& Title() const { return title_; }

  // Constructs a T owned by the application into reference, then runs its
  // create event. If the constructor throws, reference stays as it was.
  template <class T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>(this);
    reference = form.get();
    adoptForm(std::move(form));
  }

  TForm* MainForm() const { return mainForm_; }

  // Shows the main form, then handles events until it is closed.
  void Run();

  // The exception display: modal, with an error icon and one OK button.
  void ShowException(const Exception& e);
  void ShowErrorText(const std::string& text);

  // The native application and what the shared rules keep of it; defined
  // inside the library.
  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  void adoptForm(std::unique_ptr<TForm> form);

  std::unique_ptr<Impl> impl_;
  std::string programName_;
  std::string title_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

// The caption of the program's messages: the application's title, or none
// while there is no application object.
std::string ApplicationTitle();
