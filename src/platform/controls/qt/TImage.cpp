#include "TImage.h"

#include <algorithm>
#include <cstdint>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "Layout.h"
#include "QtAccess.h"
#include "QtConvert.h"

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

  void setDescriptionProvider(std::function<std::string()> provider) { describe_ = std::move(provider); }
  QString description() const { return describe_ ? ToQString(describe_()) : QString(); }

  // Drawing happens in the middle of a command, before the command has
  // finished changing what the description tells: screen readers are told
  // once the command is done, once however many drawing calls it made.
  void pictureChanged() {
    update();
    if (!describe_ || descriptionChangePending_) return;
    descriptionChangePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          descriptionChangePending_ = false;
          QAccessibleEvent event(this, QAccessible::DescriptionChanged);
          QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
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
  std::function<std::string()> describe_;
  bool descriptionChangePending_ = false;
};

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

TImage::TImage(TForm& parent) : TControl(parent, NativeControl(std::make_unique<ImageView>())) {
  static const bool factoryInstalled = (QAccessible::installFactory(AccessibleImageFactory), true);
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
  bitmap_->Canvas().OnChange = [view] { view->pictureChanged(); };
}

void TImage::SetAccessibleName(const std::string& name) { WidgetOf(*this)->setAccessibleName(ToQString(name)); }

void TImage::SetDescriptionProvider(std::function<std::string()> provider) {
  WidgetAs<ImageView>(*this)->setDescriptionProvider(std::move(provider));
}
