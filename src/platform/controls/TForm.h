#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TColor.h"
#include "TComponent.h"
#include "TControl.h"
#include "TFont.h"

// A top-level window whose controls sit at fixed pixel positions. Resizing
// moves nothing; a window smaller than its controls scrolls.
class TForm : public TComponent {
 public:
  explicit TForm(TComponent* Owner);
  ~TForm() override;

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  // The outer size, frame included, at 96 pixels per inch.
  void SetBounds(int left, int top, int width, int height);
  void SetColor(TColor color);
  void SetFont(const TFont& font);

  // Shows the window; the first time, the first control in the tab order
  // takes the keyboard focus.
  void Show();
  void Close();

  // Run by the application once construction has completed.
  TNotifyEvent OnCreate;

  // The native window and what the shared rules keep of it; defined inside
  // the library.
  struct Impl;
  Impl& impl() const { return *impl_; }

 protected:
  // Creates a control owned by this form; it lives as long as the form.
  template <class T>
  T* CreateControl(std::string name) {
    auto control = std::make_unique<T>(*this);
    control->SetName(std::move(name));
    T* raw = control.get();
    controls_.push_back(std::move(control));
    return raw;
  }

 private:
  // The controls that take part in the tab order, in that order; equal
  // orders keep the order of creation.
  std::vector<TControl*> tabOrder() const;

  std::unique_ptr<Impl> impl_;
  std::vector<std::unique_ptr<TControl>> controls_;
  bool shown_ = false;
};
