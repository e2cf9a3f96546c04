#include "ImageView.h"

#include <algorithm>
#include <cstdint>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

#include "QtConvert.h"
#include "TBitmap.h"

namespace {

// Screen readers see the surface as a picture, not as an empty panel, and
// ask the provider what it shows each time they read it.
class AccessibleImage : public QAccessibleWidget {
 public:
  explicit AccessibleImage(ImageView* view) : QAccessibleWidget(view, QAccessible::Graphic) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description) return static_cast<const ImageView*>(widget())->description();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* AccessibleImageFactory(const QString&, QObject* object) {
  auto* view = dynamic_cast<ImageView*>(object);
  return view ? new AccessibleImage(view) : nullptr;  // Qt owns it
}

}  // namespace

ImageView::ImageView(QWidget* parent, native::ControlEvents& events) : QWidget(parent), events_(events) {
  static const bool factoryInstalled = (QAccessible::installFactory(AccessibleImageFactory), true);
  (void)factoryInstalled;
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageView::setBitmap(const TBitmap* bitmap) {
  bitmap_ = bitmap;
  update();
}

QString ImageView::description() const { return describe_ ? ToQString(describe_()) : QString(); }

void ImageView::invalidateRows(const TRows& rows) {
  const qreal ratio = devicePixelRatioF();
  update(QRectF(0, rows.Top / ratio, width(), (rows.Bottom - rows.Top) / ratio).toAlignedRect());
}

void ImageView::announceDescriptionChanged() {
  ++announcements_;
  QAccessibleEvent event(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
}

void ImageView::paintEvent(QPaintEvent* event) {
  events_.Painted();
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
