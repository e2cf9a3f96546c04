#include "TImage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "Layout.h"
#include "QtAccess.h"

namespace {

// Paints the bitmap 1:1 in device pixels.
class ImageView : public QWidget {
 public:
  ImageView() {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }

  // Null while the image has no bitmap, and again once it lets go of it.
  void setBitmap(const TBitmap* bitmap) {
    bitmap_ = bitmap;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!bitmap_) return;
    const TBitmap& bitmap = *bitmap_;
    // Only the part to repaint, in bitmap pixels; the bitmap's pixels carry
    // no alpha, and Qt's RGB32 wants it set.
    const qreal ratio = devicePixelRatioF();
    const QRect wanted = QRectF(QRectF(event->rect()).topLeft() * ratio, QRectF(event->rect()).size() * ratio)
                             .toAlignedRect()
                             .intersected(QRect(0, 0, bitmap.Width(), bitmap.Height()));
    if (wanted.isEmpty()) return;
    QImage image(wanted.size(), QImage::Format_RGB32);
    for (int y = 0; y < wanted.height(); ++y) {
      const std::uint32_t* source = bitmap.ScanLine(wanted.top() + y) + wanted.left();
      auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < wanted.width(); ++x) target[x] = 0xFF000000u | source[x];
    }
    image.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPointF(wanted.topLeft()) / ratio, image);
  }

 private:
  const TBitmap* bitmap_ = nullptr;
};

// Screen readers see the surface as a picture, not as an empty panel.
QAccessibleInterface* AccessibleImage(const QString&, QObject* object) {
  auto* view = dynamic_cast<ImageView*>(object);
  return view ? new QAccessibleWidget(view, QAccessible::Graphic) : nullptr;  // Qt owns it
}

}  // namespace

TImage::TImage(TForm& parent) : TControl(parent, NativeControl(std::make_unique<ImageView>())) {
  static const bool factoryInstalled = (QAccessible::installFactory(AccessibleImage), true);
  (void)factoryInstalled;
}

TImage::~TImage() {
  if (QWidget* view = WidgetOf(*this)) static_cast<ImageView*>(view)->setBitmap(nullptr);
}

int TImage::Width() const {
  const QWidget* view = WidgetOf(*this);
  return DevicePixels(view->width(), view->devicePixelRatioF());
}

int TImage::Height() const {
  const QWidget* view = WidgetOf(*this);
  return DevicePixels(view->height(), view->devicePixelRatioF());
}

void TImage::showBitmap() {
  auto* view = WidgetAs<ImageView>(*this);
  view->setBitmap(bitmap_.get());
  bitmap_->Canvas().OnChange = [view] { view->update(); };
}
