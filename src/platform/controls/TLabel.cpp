/*
 * Forwards a label's caption to its native control and keeps its link to the control it names.
 */
#include "TLabel.h"

#include <vector>

#include "TControlImpl.h"

TLabel::TLabel(TForm& parent) : TControl(parent, Impl::Make(parent, native::Kind::Label)) {}

void TLabel::SetCaption(const std::string& caption) { impl().setCaption(caption); }

std::string TLabel::Caption() const { return impl().control().Text(); }

void TLabel::SetFocusControl(TControl* control) {
  // Unlinking first keeps a label set twice on one control listed once.
  if (focusControl_) std::erase(focusControl_->impl().labels, this);
  focusControl_ = control;
  if (control) control->impl().labels.push_back(this);
  impl().control().SetLabelFor(control ? &control->impl().control() : nullptr);
}
