#pragma once

// What both drivers on Qt read back from widgets.
#include <QImage>
#include <QList>
#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "TBitmap.h"
#include "TRadioGroup.h"
#include "TRect.h"

class QRadioButton;

inline TRect RectOf(const QRect& r) { return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The image's pixels, without alpha, as a bitmap of the same size.
std::unique_ptr<TBitmap> BitmapOf(const QImage& image);

// The group's items, in order; their captions, and the one checked (-1 for none).
QList<QRadioButton*> ItemsOf(const TRadioGroup& group);
std::vector<std::string> ItemCaptions(const TRadioGroup& group);
int CheckedItemOf(const TRadioGroup& group);
