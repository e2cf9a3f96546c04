#pragma once

#include <memory>

#include "Native.h"
#include "TApplication.h"

// The shared side of the application: the native application, and the rule
// that closing the main form ends Run.
struct TApplication::Impl final : native::ApplicationEvents {
  explicit Impl(TApplication& owner) : application(owner) {}

  // Closing the program from outside closes its main form, which ends it.
  void CloseRequested() override;
  // Told by every form that closes.
  void FormClosed(const TForm& form) const;

  TApplication& application;
  std::unique_ptr<native::Application> native;
  bool running = false;
};
