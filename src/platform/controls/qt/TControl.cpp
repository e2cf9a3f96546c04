#include "TControl.h"

#include <QPointer>
#include <QWidget>

#include "QtAccess.h"
#include "QtConvert.h"
#include "TForm.h"

struct TControl::Handle {
  QPointer<QWidget> widget;
};

TControl::TControl(TForm& parent, std::unique_ptr<QWidget> widget)
    : TComponent(&parent), handle_(std::make_unique<Handle>()) {
  widget->setParent(parent.client());
  widget->show();
  handle_->widget = widget.release();  // now owned by its Qt parent as well
}

TControl::~TControl() {
  delete handle_->widget.data();  // null when the form went first
}

QWidget* TControl::widget() const { return handle_->widget.data(); }

QWidget* WidgetOf(const TControl& control) { return control.widget(); }

void TControl::SetBounds(int left, int top, int width, int height) {
  widget()->setGeometry(left, top, width, height);
}

void TControl::SetFont(const TFont& font) { ApplyFont(*widget(), font); }
