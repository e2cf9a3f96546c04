#pragma once

#include <memory>

#include "TComponent.h"
#include "TFont.h"

class TForm;

// A control placed on a form at a fixed pixel position. It owns its native
// control, whose parent is the form's client area.
class TControl : public TComponent {
 public:
  ~TControl() override;

  // Pixels at 96 pixels per inch, relative to the form's client area; they
  // are scaled on screens of another density.
  void SetBounds(int left, int top, int width, int height);
  // Without a font of its own a control takes its form's.
  void SetFont(const TFont& font);
  // Controls that take the keyboard focus are visited by Tab in rising order.
  void SetTabOrder(int order) { tabOrder_ = order; }
  int TabOrder() const { return tabOrder_; }

  // The native control and what the shared rules keep of it; defined inside the library.
  struct Impl;
  Impl& impl() const { return *impl_; }

 protected:
  TControl(TForm& parent, std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
  int tabOrder_ = -1;
};
