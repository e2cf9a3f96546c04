/*
 * Copies Qt images into bitmaps and reads a radio group's items from its child widgets; an item's
 * index is its position in the order findChildren returns.
 */
#include "QtReadBack.h"

#include <QRadioButton>

#include "QtAccess.h"
#include "QtConvert.h"

std::unique_ptr<TBitmap> BitmapOf(const QImage& image) {
  // One 32-bit layout for all sources, so the mask below just strips the top byte: 0xFF102030
  // becomes 0x102030.
  const QImage shown = image.convertToFormat(QImage::Format_RGB32);
  auto bitmap = std::make_unique<TBitmap>(shown.width(), shown.height());
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) bitmap->SetPixel(x, y, shown.pixel(x, y) & 0xFFFFFFu);
  return bitmap;
}

QList<QRadioButton*> ItemsOf(const TRadioGroup& group) { return WidgetOf(group)->findChildren<QRadioButton*>(); }

std::vector<std::string> ItemCaptions(const TRadioGroup& group) {
  std::vector<std::string> captions;
  for (const QRadioButton* item : ItemsOf(group)) captions.push_back(FromQString(item->text()));
  return captions;
}

int CheckedItemOf(const TRadioGroup& group) {
  const QList<QRadioButton*> items = ItemsOf(group);
  for (qsizetype i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return static_cast<int>(i);
  return -1;
}
