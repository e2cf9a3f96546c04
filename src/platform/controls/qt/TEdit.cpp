/*
 * A single-line text field whose text lives in the Qt widget and is converted at each call.
 */
#include "TEdit.h"

#include <QLineEdit>
#include <limits>

#include "QtAccess.h"
#include "QtConvert.h"

TEdit::TEdit(TForm& parent) : TControl(parent, NativeControl(std::make_unique<QLineEdit>())) {
  auto* edit = WidgetAs<QLineEdit>(*this);
  // QLineEdit would otherwise cut text off at 32767 characters.
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setFocusPolicy(Qt::StrongFocus);
}

std::string TEdit::Text() const { return FromQString(WidgetAs<QLineEdit>(*this)->text()); }

void TEdit::SetText(const std::string& text) { WidgetAs<QLineEdit>(*this)->setText(ToQString(text)); }
