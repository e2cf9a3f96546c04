#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Native.h"

// A control's window as its form's layout places it.
struct LayoutItem {
  HWND hwnd = nullptr;
  native::Bounds bounds;  // at 96 dpi
  bool fitsText = false;  // a label: its size is textSize, in device pixels
  SIZE textSize{0, 0};
  bool inFrame = false;  // a radio item, placed by its frame
  // A frame's radio items, stacked in it in this order.
  std::vector<HWND> parts;
  native::Font font;
  HFONT hfont = nullptr;  // at the form's dpi; owned by the control
};

// Places a form's controls at the form's dpi, less its scroll position, and
// gives them their fonts at that dpi. The form scrolls while its client
// area is smaller than the controls.
class FormLayout {
 public:
  // From when the form's window exists.
  void Attach(HWND form);

  int Dpi() const { return dpi_; }
  double Ratio() const { return dpi_ / 96.0; }

  void Add(LayoutItem& item) { items_.push_back(&item); }
  void Remove(const LayoutItem& item);
  // Places the item at its bounds; the scroll range follows.
  void Place(LayoutItem& item);
  void ApplyFont(LayoutItem& item, const native::Font& font) const;
  // The text in the font, at the form's dpi.
  native::TextSize MeasureText(const native::Font& font, const std::string& text) const;
  // What the controls take up at 96 dpi; the form scrolls while it is smaller.
  void SetExtent(int width, int height);
  void UpdateScrollBars();

  // The form's messages of size, scrolling and dpi; false for any other.
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  SIZE extent() const;
  void place(const LayoutItem& item) const;
  void placeAll();
  void scrollTo(int bar, int position);

  HWND form_ = nullptr;
  int dpi_ = 96;
  POINT scroll_{0, 0};
  SIZE extent_{0, 0};
  std::vector<LayoutItem*> items_;
};
