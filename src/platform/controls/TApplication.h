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

 private:
  void adoptForm(std::unique_ptr<TForm> form);

  struct Runtime;
  std::unique_ptr<Runtime> runtime_;
  std::string title_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
};

extern TApplication* Application;
