#include "TForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

#include "QtAccess.h"
#include "QtConvert.h"

namespace {

// The window scrolls its client area once it is smaller than the controls.
// Its size is meant frame included, but a window manager tells the frame
// only after the window is mapped: the client area is fitted once the frame
// is known, and a user's resizing or maximising is left alone.
class FormFrame : public QScrollArea {
 public:
  void keepOuterSize(const QRect& outer) {
    outer_ = outer;
    fit(frameGeometry().size() - size());
  }

 protected:
  bool event(QEvent* event) override {
    const bool handled = QScrollArea::event(event);
    const QEvent::Type type = event->type();
    if (outer_.isValid() && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)) {
      const QSize border = frameGeometry().size() - size();
      if (border_.isNull() && !border.isNull()) fit(border);
    }
    return handled;
  }

 private:
  void fit(const QSize& border) {
    border_ = border;
    resize(std::max(1, outer_.width() - border.width()), std::max(1, outer_.height() - border.height()));
    move(outer_.topLeft());
  }

  QRect outer_;
  QSize border_;
};

}  // namespace

struct TForm::Impl {
  std::unique_ptr<FormFrame> frame;
  QWidget* client = nullptr;  // owned by frame
};

TForm::TForm(TComponent* Owner) : TComponent(Owner), impl_(std::make_unique<Impl>()) {
  impl_->frame = std::make_unique<FormFrame>();
  QScrollArea& frame = *impl_->frame;
  frame.setFrameShape(QFrame::NoFrame);
  frame.setFocusPolicy(Qt::NoFocus);  // Tab cycles through the controls alone
  frame.setWidgetResizable(true);
  frame.setAutoFillBackground(true);
  auto client = std::make_unique<QWidget>();
  client->setAutoFillBackground(true);
  impl_->client = client.get();
  frame.setWidget(client.release());
  // Closing only hides; the application decides what closing its main form means.
  frame.setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() {
  controls_.clear();  // before the window that parents their widgets
}

QWidget* ClientOf(const TForm& form) { return form.impl().client; }

QWidget* WidgetOf(const TForm& form) { return form.impl().frame.get(); }

void TForm::SetCaption(const std::string& caption) { impl_->frame->setWindowTitle(ToQString(caption)); }

std::string TForm::Caption() const { return FromQString(impl_->frame->windowTitle()); }

void TForm::SetBounds(int left, int top, int width, int height) {
  impl_->frame->keepOuterSize(QRect(left, top, width, height));
}

void TForm::SetColor(TColor color) {
  for (QWidget* w : {static_cast<QWidget*>(impl_->frame.get()), impl_->frame->viewport(), impl_->client}) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    w->setPalette(palette);
  }
}

void TForm::SetFont(const TFont& font) { ApplyFont(*impl_->frame, font); }

namespace {

// A compound control (the radio group) is entered through its parts, which
// decide themselves which of them Tab stops at.
void ApplyTabOrder(const std::vector<TControl*>& order) {
  std::vector<QWidget*> chain;
  for (TControl* control : order) {
    QWidget* w = WidgetOf(*control);
    if (w->focusPolicy() & Qt::TabFocus) {
      chain.push_back(w);
      continue;
    }
    for (QWidget* part : w->findChildren<QWidget*>())
      if (part->focusPolicy() != Qt::NoFocus) chain.push_back(part);
  }
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
  if (!chain.empty()) chain.front()->setFocus(Qt::TabFocusReason);
}

}  // namespace

void TForm::Show() {
  QScrollArea& frame = *impl_->frame;
  if (!shown_) {
    QRect extent;
    for (QObject* child : impl_->client->children())
      if (auto* w = qobject_cast<QWidget*>(child)) extent |= w->geometry();
    impl_->client->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
  }
  frame.show();
  if (!shown_) {
    shown_ = true;
    ApplyTabOrder(tabOrder());
  }
}

void TForm::Close() { impl_->frame->close(); }
