#pragma once

#include <memory>

#include "FormHost.h"
#include "Native.h"
#include "TApplication.h"

// The shared side of the application: the native application, and the rule
// that closing the main form ends Run.
struct TApplication::Impl final : native::ApplicationEvents, FormHost {
  explicit Impl(TApplication& owner) : application(owner) {}

  // Closing the program from outside closes its main form, which ends it.
  void CloseRequested() override;
  native::Application* NativeApplication() const override { return native.get(); }
  // Closing the main form ends Run.
  void FormClosed(const TForm& form) override;
  TForm* MainForm() const override { return application.MainForm(); }

  TApplication& application;
  std::unique_ptr<native::Application> native;
  bool running = false;
};
