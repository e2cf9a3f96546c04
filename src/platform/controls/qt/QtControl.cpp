#include "QtControl.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "EditField.h"
#include "ImageView.h"
#include "QtConvert.h"

using native::Kind;

namespace {

// While the program sets a check: the toggles it causes, of the item and of
// the one the group unchecks, are not the user's.
bool settingChecks = false;

// Not a default button; Enter on it, which Qt's buttons outside a dialog let
// pass, is reported for the shared button to answer.
class PushButton final : public QPushButton {
 public:
  PushButton(QWidget* parent, native::ControlEvents& events) : QPushButton(parent), events_(events) {
    setAutoDefault(false);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->accept();
      events_.EnterPressed();
      return;
    }
    QPushButton::keyPressEvent(event);
  }

 private:
  native::ControlEvents& events_;
};

}  // namespace

QtControl::QtControl(Kind kind, native::ControlEvents& events, QWidget& client, QtControl* frame) : kind_(kind) {
  switch (kind) {
    case Kind::Button: {
      auto* button = new PushButton(&client, events);  // owned by its parent, as every widget here
      QObject::connect(button, &QPushButton::clicked, button, [&events] { events.Clicked(); });
      widget_ = button;
      break;
    }
    case Kind::Edit: widget_ = new EditField(&client, events); break;
    case Kind::Label: {
      auto* label = new QLabel(&client);
      label->setTextFormat(Qt::PlainText);
      label->setAutoFillBackground(false);
      widget_ = label;
      break;
    }
    case Kind::GroupFrame: {
      auto* box = new QGroupBox(&client);
      box->setFlat(false);
      // The items share the frame's height evenly, like a column of equal rows.
      auto* column = new QVBoxLayout(box);
      column->setSpacing(0);
      // Narrow insets, so that an item's text has the width of the frame.
      column->setContentsMargins(8, 2, 2, 2);
      items_ = new QButtonGroup(box);
      items_->setExclusive(true);
      widget_ = box;
      break;
    }
    case Kind::RadioItem: {
      QWidget* box = frame->widget();
      auto* item = new QRadioButton(box);
      box->layout()->addWidget(item);
      frame->items_->addButton(item);
      QObject::connect(item, &QRadioButton::toggled, item, [&events] {
        if (!settingChecks) events.CheckChanged();
      });
      widget_ = item;
      break;
    }
    case Kind::Image: widget_ = new ImageView(&client, events); break;
  }
  widget_->setFocusPolicy(Qt::NoFocus);
  // A control made before its window shows appears with it, by then at its
  // bounds: shown now, before it has any, Qt would size it to its contents
  // in the default font, a font engine loaded for nothing. An item shows
  // with its frame.
  if (kind != Kind::RadioItem && client.isVisible()) widget_->show();
}

QtControl::~QtControl() { delete widget_.data(); }

ImageView* QtControl::view() const { return static_cast<ImageView*>(widget_.data()); }

void QtControl::SetText(const std::string& text) {
  const QString qtext = ToQString(text);
  switch (kind_) {
    case Kind::Button:
    case Kind::RadioItem: static_cast<QAbstractButton*>(widget_.data())->setText(qtext); break;
    case Kind::Edit: static_cast<EditField*>(widget_.data())->setFullText(qtext); break;
    case Kind::Label: static_cast<QLabel*>(widget_.data())->setText(qtext); break;
    case Kind::GroupFrame: static_cast<QGroupBox*>(widget_.data())->setTitle(qtext); break;
    case Kind::Image: widget_->setAccessibleName(qtext); break;
  }
}

std::string QtControl::Text() const {
  switch (kind_) {
    case Kind::Button:
    case Kind::RadioItem: return FromQString(static_cast<QAbstractButton*>(widget_.data())->text());
    case Kind::Edit: return static_cast<EditField*>(widget_.data())->fullText();
    case Kind::Label: return FromQString(static_cast<QLabel*>(widget_.data())->text());
    case Kind::GroupFrame: return FromQString(static_cast<QGroupBox*>(widget_.data())->title());
    case Kind::Image: break;
  }
  return FromQString(widget_->accessibleName());
}

void QtControl::SetBounds(const native::Bounds& b) {
  if (kind_ == Kind::Label)
    widget_->move(b.left, b.top);
  else
    widget_->setGeometry(b.left, b.top, b.width, b.height);
}

// Qt's widgets are placed in its pixels, the size is given in the screen's.
void QtControl::SetTextSize(const native::TextSize& size) {
  const qreal ratio = widget_->devicePixelRatioF();
  widget_->resize(static_cast<int>(std::ceil(size.width / ratio)), static_cast<int>(std::ceil(size.height / ratio)));
}

void QtControl::SetFont(const native::Font& font) { ApplyFont(*widget_, font); }

// Tab passes a radio item by, but a click or the arrow keys still focus it.
void QtControl::SetTabStop(bool tabStop) {
  const Qt::FocusPolicy passed = kind_ == Kind::RadioItem ? Qt::ClickFocus : Qt::NoFocus;
  widget_->setFocusPolicy(tabStop ? Qt::StrongFocus : passed);
}

void QtControl::SetChecked(bool checked) {
  auto* item = static_cast<QAbstractButton*>(widget_.data());
  if (item->isChecked() == checked) return;
  // An exclusive group refuses to uncheck its last button.
  QButtonGroup* group = item->group();
  if (group) group->setExclusive(checked);
  settingChecks = true;
  item->setChecked(checked);
  settingChecks = false;
  if (group) group->setExclusive(true);
}

// As the label's buddy the control takes its accessible name from the
// caption, and gets the labelled-by relation.
void QtControl::SetLabelFor(native::Control* target) {
  static_cast<QLabel*>(widget_.data())->setBuddy(target ? static_cast<QtControl*>(target)->widget() : nullptr);
}

void QtControl::ShowBitmap(const TBitmap* bitmap) {
  if (ImageView* v = view()) v->setBitmap(bitmap);
}

void QtControl::InvalidateRows(const TRows& rows) { view()->invalidateRows(rows); }

void QtControl::AnnounceDescriptionChanged() { view()->announceDescriptionChanged(); }

// Queued on the widget: it goes with the widget.
void QtControl::Later(std::function<void()> step) {
  QMetaObject::invokeMethod(widget_.data(), std::move(step), Qt::QueuedConnection);
}

void QtControl::SetDescriptionProvider(std::function<std::string()> provider) {
  view()->setDescriptionProvider(std::move(provider));
}
