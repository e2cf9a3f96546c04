#include "TImage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace {

// Paints the bitmap 1:1 in device pixels.
class ImageView : public QWidget {
 public:
  explicit ImageView(const std::unique_ptr<TBitmap>& bitmap) : bitmap_(bitmap) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!bitmap_) return;
    const TBitmap& bitmap = *bitmap_;
    // The bitmap's pixels carry no alpha; Qt's RGB32 wants it set.
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
      const std::uint32_t* source = bitmap.ScanLine(y);
      auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < bitmap.Width(); ++x) target[x] = 0xFF000000u | source[x];
    }
    image.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image);
  }

 private:
  const std::unique_ptr<TBitmap>& bitmap_;
};

// Screen readers see the surface as a picture, not as an empty panel.
QAccessibleInterface* AccessibleImage(const QString&, QObject* object) {
  auto* view = dynamic_cast<ImageView*>(object);
  return view ? new QAccessibleWidget(view, QAccessible::Graphic) : nullptr;  // Qt owns it
}

int DevicePixels(int logical, qreal ratio) {
  return static_cast<int>(std::lround(logical * ratio));
}

}  // namespace

TImage::TImage(TForm& parent) : TControl(parent, std::make_unique<ImageView>(bitmap_)) {
  static const bool factoryInstalled = (QAccessible::installFactory(AccessibleImage), true);
  (void)factoryInstalled;
}

TImage::~TImage() = default;

int TImage::Width() const { return DevicePixels(widget()->width(), widget()->devicePixelRatioF()); }

int TImage::Height() const { return DevicePixels(widget()->height(), widget()->devicePixelRatioF()); }

TCanvas& TImage::Canvas() {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>(Width(), Height());
    QWidget* view = widget();
    bitmap_->Canvas().OnChange = [view] { view->update(); };
  }
  return bitmap_->Canvas();
}
