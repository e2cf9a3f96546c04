#include "TImage.h"

#include <algorithm>
#include <cstdint>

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
    // Only the part to repaint, in bitmap pixels.
    const qreal ratio = devicePixelRatioF();
    const QRect wanted = QRectF(QRectF(event->rect()).topLeft() * ratio, QRectF(event->rect()).size() * ratio)
                             .toAlignedRect()
                             .intersected(QRect(0, 0, bitmap.Width(), bitmap.Height()));
    if (wanted.isEmpty()) return;
    // The bitmap's pixels carry no alpha, and Qt's RGB32 wants it set. They
    // go through a few rows at a time of a small image that stays: a copy of
    // the whole part at every paint would touch as much memory again as the
    // bitmap (960 KB for the first frame, each page a fault).
    if (strip_.width() != bitmap.Width()) {
      strip_ = QImage(bitmap.Width(), std::max(1, kStripBytes / (4 * bitmap.Width())), QImage::Format_RGB32);
    }
    strip_.setDevicePixelRatio(ratio);
    QPainter painter(this);
    for (int top = wanted.top(); top <= wanted.bottom(); top += strip_.height()) {
      const int rows = std::min(strip_.height(), wanted.bottom() + 1 - top);
      for (int y = 0; y < rows; ++y) {
        const std::uint32_t* source = bitmap.ScanLine(top + y) + wanted.left();
        auto* target = reinterpret_cast<QRgb*>(strip_.scanLine(y));
        for (int x = 0; x < wanted.width(); ++x) target[x] = 0xFF000000u | source[x];
      }
      painter.drawImage(QPointF(wanted.left(), top) / ratio, strip_, QRect(0, 0, wanted.width(), rows));
    }
  }

 private:
  // About as much as the first level of cache holds.
  static constexpr int kStripBytes = 32 * 1024;

  const TBitmap* bitmap_ = nullptr;
  QImage strip_;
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
