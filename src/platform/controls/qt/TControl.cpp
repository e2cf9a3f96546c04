#include "TControl.h"

#include <QPointer>
#include <QWidget>

#include "QtAccess.h"
#include "QtConvert.h"
#include "TForm.h"

std::unique_ptr<TControl::Impl> NativeControl(std::unique_ptr<QWidget> widget) {
  auto impl = std::make_unique<TControl::Impl>();
  impl->widget = widget.release();  // owned by its Qt parent as soon as the control has one
  return impl;
}

TControl::TControl(TForm& parent, std::unique_ptr<Impl> impl) : TComponent(&parent), impl_(std::move(impl)) {
  impl_->widget->setParent(ClientOf(parent));
  impl_->widget->show();
}

TControl::~TControl() {
  delete impl_->widget.data();  // null when the form went first
}

QWidget* WidgetOf(const TControl& control) { return control.impl().widget.data(); }

void TControl::SetBounds(int left, int top, int width, int height) {
  WidgetOf(*this)->setGeometry(left, top, width, height);
}

void TControl::SetFont(const TFont& font) { ApplyFont(*WidgetOf(*this), font); }
