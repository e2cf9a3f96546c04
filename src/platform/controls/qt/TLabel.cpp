#include "TLabel.h"

#include <QLabel>

#include "QtAccess.h"
#include "QtConvert.h"

TLabel::TLabel(TForm& parent) : TControl(parent, NativeControl(std::make_unique<QLabel>())) {
  auto* label = WidgetAs<QLabel>(*this);
  label->setTextFormat(Qt::PlainText);
  label->setAutoFillBackground(false);
  label->setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetCaption(const std::string& caption) {
  auto* label = WidgetAs<QLabel>(*this);
  label->setText(ToQString(caption));
  label->adjustSize();
}

std::string TLabel::Caption() const { return FromQString(WidgetAs<QLabel>(*this)->text()); }

// As the label's buddy the control takes its accessible name from the
// caption, and gets the labelled-by relation.
void TLabel::SetFocusControl(TControl* control) {
  focusControl_ = control;
  WidgetAs<QLabel>(*this)->setBuddy(control ? WidgetOf(*control) : nullptr);
}
