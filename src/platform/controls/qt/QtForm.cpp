#include "QtForm.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "Layout.h"
#include "QtControl.h"
#include "QtConvert.h"

// The window scrolls its client area once it is smaller than the controls.
// Its size is meant frame included, but a window manager tells the frame
// only after the window is mapped: the client area is fitted once the frame
// is known, and a user's resizing or maximising is left alone.
class FormFrame : public QScrollArea {
 public:
  explicit FormFrame(native::FormEvents& events) : events_(events) {}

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

  // Whether closing hides the window is the shared form's to say.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    events_.CloseRequested();
  }

 private:
  void fit(const QSize& border) {
    border_ = border;
    resize(std::max(1, outer_.width() - border.width()), std::max(1, outer_.height() - border.height()));
    move(outer_.topLeft());
  }

  native::FormEvents& events_;
  QRect outer_;
  QSize border_;
};

QtForm::QtForm(native::FormEvents& events) : frame_(std::make_unique<FormFrame>(events)) {
  QScrollArea& frame = *frame_;
  frame.setFrameShape(QFrame::NoFrame);
  frame.setFocusPolicy(Qt::NoFocus);  // Tab cycles through the controls alone
  frame.setWidgetResizable(true);
  frame.setAutoFillBackground(true);
  auto client = std::make_unique<QWidget>();
  client->setAutoFillBackground(true);
  client_ = client.get();
  frame.setWidget(client.release());
  frame.setAttribute(Qt::WA_DeleteOnClose, false);
}

std::unique_ptr<native::Form> native::MakeForm(FormEvents& events, Application*) {
  return std::make_unique<QtForm>(events);
}

std::unique_ptr<native::Control> QtForm::MakeControl(native::Kind kind, native::ControlEvents& events,
                                                     native::Control* frame) {
  return std::make_unique<QtControl>(kind, events, *client_, static_cast<QtControl*>(frame));
}

void QtForm::SetCaption(const std::string& caption) { frame_->setWindowTitle(ToQString(caption)); }

void QtForm::SetBounds(const native::Bounds& b) {
  static_cast<FormFrame&>(*frame_).keepOuterSize(QRect(b.left, b.top, b.width, b.height));
}

void QtForm::SetColor(TColor color) {
  for (QWidget* w : {static_cast<QWidget*>(frame_.get()), frame_->viewport(), client_}) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    w->setPalette(palette);
  }
}

// Qt's chain holds the widgets that take the focus at all.
void QtForm::SetTabOrder(const std::vector<native::Control*>& order) {
  std::vector<QWidget*> chain;
  for (native::Control* control : order)
    if (QWidget* w = static_cast<QtControl*>(control)->widget(); w->focusPolicy() != Qt::NoFocus) chain.push_back(w);
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void QtForm::Focus(native::Control& control) {
  static_cast<QtControl&>(control).widget()->setFocus(Qt::TabFocusReason);
}

// The face itself, by its name, as Win32 enumerates it: hasFamily would first
// run fontconfig's substitution rules on the name, about 1 M instructions a
// face at start-up, and a family it does not know is not scalable either.
bool QtForm::HasScalableFace(const std::string& face) const {
  return QFontDatabase::isSmoothlyScalable(ToQString(face));
}

// In the screen's pixels: the font at the height it has there.
native::TextSize QtForm::MeasureText(const native::Font& font, const std::string& text) const {
  const QFontMetricsF metrics(ToQFont(font, std::max(1, DevicePixels(font.height, frame_->devicePixelRatioF()))));
  return {static_cast<int>(std::ceil(metrics.horizontalAdvance(ToQString(text)))),
          static_cast<int>(std::ceil(metrics.height()))};
}
