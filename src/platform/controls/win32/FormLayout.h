#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Native.h"

// A control's window as its form's layout places it. Until the window is
// made (null), what it is to have is kept here.
struct LayoutItem {
  HWND hwnd = nullptr;
  native::Bounds bounds;  // at 96 dpi
  bool fitsText = false;  // a label: its size is textSize, in device pixels
  SIZE textSize{0, 0};
  // A radio item's frame, which places it.
  const LayoutItem* frame = nullptr;
  // A frame's radio items, stacked in it in this order.
  std::vector<const LayoutItem*> parts;
  native::Font font;
  HFONT hfont = nullptr;  // at the form's dpi; the layout's
};

// Places a form's controls at the form's dpi, less its scroll position, and
// gives them their fonts at that dpi. The form scrolls while its client
// area is smaller than the controls. Before the form is first shown nothing
// is placed: the windows are made at their places then (Start).
class FormLayout {
 public:
  // Until the form's window exists, at the system's dpi: a window made on
  // the main monitor has it.
  FormLayout();
  FormLayout(const FormLayout&) = delete;
  FormLayout& operator=(const FormLayout&) = delete;
  ~FormLayout();

  // From when the form's window exists; true when its dpi is not the one
  // laid out for until then (the fonts follow at once).
  bool Attach(HWND form);
  // The windows are made: from now on they are placed, and the scroll bars set.
  void Start();

  int Dpi() const { return dpi_; }
  double Ratio() const { return dpi_ / 96.0; }

  void Add(LayoutItem& item) { items_.push_back(&item); }
  void Remove(const LayoutItem& item);
  // Where the item's window belongs, in device pixels of the client area.
  RECT PlaceOf(const LayoutItem& item) const;
  // Places the item at its bounds; the scroll range follows.
  void Place(const LayoutItem& item);
  // The window, when there is one, takes the font at once.
  void ApplyFont(LayoutItem& item, const native::Font& font);
  // The text in the font, at the form's dpi.
  native::TextSize MeasureText(const native::Font& font, const std::string& text) const;
  // What the controls take up at 96 dpi; the form scrolls while it is smaller.
  void SetExtent(int width, int height);
  void UpdateScrollBars();

  // The form's messages of size, scrolling and dpi; false for any other.
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // What a scroll bar was last given. Set only when it changes, and not at
  // all while nothing scrolls: the start of a form that did not scroll set
  // them 12 times.
  struct Bar {
    bool scrolls = false;
    int max = 0;
    UINT page = 0;
    int position = 0;
    bool operator==(const Bar&) const = default;
  };
  struct MadeFont {
    HFONT font = nullptr;
    int lineHeight = -1;  // measured when first needed
  };

  SIZE extent() const;
  RECT frameRect(const LayoutItem& item) const;
  void place(const LayoutItem& item) const;
  void placeAll();
  void scrollTo(int bar, int position);
  void setDpi(int dpi);
  // One font of a face and height at a dpi for all controls that show it.
  MadeFont& made(const native::Font& font, int dpi) const;
  // Fonts at another dpi than the form's, once no control shows them.
  void dropFonts();

  HWND form_ = nullptr;
  bool started_ = false;
  int dpi_ = 96;
  POINT scroll_{0, 0};
  Bar bars_[2];  // horizontal, vertical
  SIZE extent_{0, 0};
  std::vector<LayoutItem*> items_;
  mutable std::map<std::pair<std::string, std::pair<int, int>>, MadeFont> fonts_;  // face, (height, dpi)
  mutable HDC measure_ = nullptr;  // a memory DC: measuring needs no window's
};
