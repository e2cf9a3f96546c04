#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "Native.h"
#include "TRows.h"

class TBitmap;

// Paints a bitmap 1:1 in device pixels; screen readers see a picture and
// ask its provider what it shows.
class ImageView : public QWidget {
 public:
  ImageView(QWidget* parent, native::ControlEvents& events);

  // Null while the image has no bitmap, and again once it lets go of it.
  void setBitmap(const TBitmap* bitmap);
  void setDescriptionProvider(std::function<std::string()> provider) { describe_ = std::move(provider); }
  QString description() const;
  // These rows are repainted; Qt adds them to what it repaints.
  void invalidateRows(const TRows& rows);
  void announceDescriptionChanged();
  // How often it was told, for tests: Qt hands the event on only while a
  // screen reader listens.
  int announcements() const { return announcements_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // About as much as the first level of cache holds.
  static constexpr int kStripBytes = 32 * 1024;

  native::ControlEvents& events_;
  const TBitmap* bitmap_ = nullptr;
  QImage strip_;
  std::function<std::string()> describe_;
  int announcements_ = 0;
};
