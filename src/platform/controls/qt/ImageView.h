#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "TRows.h"

class TBitmap;

// Paints a bitmap 1:1 in device pixels; screen readers see a picture and
// ask its provider what it shows.
class ImageView : public QWidget {
 public:
  explicit ImageView(QWidget* parent);

  // Null while the image has no bitmap, and again once it lets go of it.
  void setBitmap(const TBitmap* bitmap);
  void setDescriptionProvider(std::function<std::string()> provider) { describe_ = std::move(provider); }
  QString description() const;
  // The bitmap changed in these rows; only they are repainted.
  void pictureChanged(const TRows& rows);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // About as much as the first level of cache holds.
  static constexpr int kStripBytes = 32 * 1024;

  const TBitmap* bitmap_ = nullptr;
  TRows pending_;  // changed since the last paint, asked for already
  QImage strip_;
  std::function<std::string()> describe_;
  bool descriptionChangePending_ = false;
};
