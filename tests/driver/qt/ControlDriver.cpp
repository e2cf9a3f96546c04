/*
 * Carries out the control driver on Qt: QTest sends mouse and key events to the widgets behind the
 * controls, and the reading methods ask those same widgets. Impl holds the form and turns Qt's
 * logical pixels into device pixels by the window's ratio; Resize and Expose convert the other
 * way. Press, Type and Paste go to the focused widget, so a click or Tab has to place the focus
 * first, while Retype addresses its field itself. Screen takes what was painted last, so pending
 * paints need ProcessEvents before it.
 */
#include "ControlDriver.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QEventLoop>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdint>

#include "EditField.h"
#include "ImageView.h"
#include "QtAccess.h"
#include "QtConvert.h"
#include "TimeScale.h"
#include "Typing.h"

namespace {

// The image's pixels, without alpha, as a bitmap of the same size.
std::unique_ptr<TBitmap> BitmapOf(const QImage& image) {
  // In this format a pixel reads as 0xFFRRGGBB, whatever the source had; the mask below takes off
  // the top byte, so 0xFF102030 is stored as 0x102030.
  const QImage shown = image.convertToFormat(QImage::Format_RGB32);
  auto bitmap = std::make_unique<TBitmap>(shown.width(), shown.height());
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) bitmap->SetPixel(x, y, shown.pixel(x, y) & 0xFFFFFFu);
  return bitmap;
}

// An item's index is its place in this list. Clicking, checking, focus and bounds all take it from
// here, so their indexes agree.
QList<QRadioButton*> ItemsOf(const TRadioGroup& group) { return WidgetOf(group)->findChildren<QRadioButton*>(); }

}  // namespace

struct ControlDriver::Impl {
  explicit Impl(TForm& f) : form(f) {}
  TForm& form;
  QObject posted;  // the context of the posted steps: they go with it

  QWidget* window() const { return WidgetOf(form); }
  qreal ratio() const { return window()->devicePixelRatioF(); }
  // Rounds to the nearest pixel, halves away from zero: 13 at a ratio of 1.5 is 19.5 and gives 20.
  int device(int logical) const { return static_cast<int>(std::lround(logical * ratio())); }
  TRect device(const QRect& r) const {
    // Adds the width to the left edge because QRect::right() lies one pixel short of it. Each edge
    // is rounded by itself, so neighbours that touch still touch: at 1.5, left 3 and width 5 give
    // 5 to 12, where a width rounded alone would be 8.
    return TRect{device(r.left()), device(r.top()), device(r.left() + r.width()), device(r.top() + r.height())};
  }
  // Without a focused widget the keys go to the fallback, so QTest has a widget to send to.
  QWidget* focusOr(QWidget* fallback) const {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : fallback;
  }
};

ControlDriver::ControlDriver(TForm& form) : impl_(std::make_unique<Impl>(form)) {}

// Defined here, where Impl is complete, as the unique_ptr needs it to delete one.
ControlDriver::~ControlDriver() = default;

bool ControlDriver::Show() {
  impl_->form.Show();
  QWidget* window = impl_->window();
  window->activateWindow();
  // Gives false when the window is not exposed within five seconds, scaled for slow runs.
  return QTest::qWaitForWindowExposed(window, ScaledMs(std::chrono::seconds(5)));
}

// Qt counts 96 logical pixels to the inch here, so a ratio of 1.5 gives 144.
int ControlDriver::Dpi() const { return impl_->device(96); }

void ControlDriver::Click(const TControl& control) { QTest::mouseClick(WidgetOf(control), Qt::LeftButton); }

void ControlDriver::ClickItem(const TRadioGroup& group, int index) {
  // The index must be that of an existing item, since at() takes no other;
  // WindowDriver::ChooseItem keeps -1 away from here.
  QRadioButton* item = ItemsOf(group).at(index);
  // The radio mark is at the left end of the item, so the click goes 8 logical pixels in, at half
  // the height, and not to the middle.
  QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
}

void ControlDriver::Press(Key key) {
  // In the order of the enum Key, whose value is the index: Tab is 0 and Home is 6. A new key
  // needs its entry at the same place in both.
  static constexpr Qt::Key kKeys[] = {Qt::Key_Tab,    Qt::Key_Up,  Qt::Key_Down, Qt::Key_Space,
                                      Qt::Key_Return, Qt::Key_End, Qt::Key_Home};
  QTest::keyClick(impl_->focusOr(impl_->window()), kKeys[static_cast<int>(key)]);
}

void ControlDriver::Type(const std::string& text) { TypeText(impl_->focusOr(impl_->window()), ToQString(text)); }

void ControlDriver::Retype(const TEdit& field, const std::string& text) {
  auto* line = WidgetAs<QLineEdit>(field);
  QTest::mouseClick(line, Qt::LeftButton);
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(line, Qt::Key_Backspace);
  TypeText(line, ToQString(text));
}

void ControlDriver::Paste(const std::string& text) {
  QGuiApplication::clipboard()->setText(ToQString(text));
  QTest::keyClick(impl_->focusOr(impl_->window()), Qt::Key_V, Qt::ControlModifier);
}

void ControlDriver::ProcessEvents() {
  QApplication::sendPostedEvents();
  QApplication::processEvents();
}

void ControlDriver::WaitForEvents(int milliseconds) {
  QEventLoop loop;
  // The loop is the timer's context too, so a timer still pending when the loop ends early goes
  // with it. The quit is itself an event: a handler that runs longer delays the return.
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void ControlDriver::Post(std::function<void()> step, int milliseconds) {
  QTimer::singleShot(milliseconds, &impl_->posted, std::move(step));
}

void ControlDriver::QuitLoop() { QCoreApplication::quit(); }

void ControlDriver::Resize(int width, int height) {
  const qreal ratio = impl_->ratio();
  // Qt takes logical sizes, and the fraction is cut off: a width of 1000 at a ratio of 1.5 asks
  // for 666.
  impl_->window()->resize(static_cast<int>(width / ratio), static_cast<int>(height / ratio));
  ProcessEvents();
}

std::string ControlDriver::Text(const TControl& control) const {
  const QWidget* w = WidgetOf(control);
  // Asked before QLineEdit, so that a field that is both answers with its full text and not with
  // what the line holds. A widget of none of these kinds gives an empty string.
  if (const auto* field = dynamic_cast<const EditField*>(w)) return field->fullText();
  if (const auto* line = qobject_cast<const QLineEdit*>(w)) return FromQString(line->text());
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return FromQString(button->text());
  if (const auto* label = qobject_cast<const QLabel*>(w)) return FromQString(label->text());
  if (const auto* group = qobject_cast<const QGroupBox*>(w)) return FromQString(group->title());
  return {};
}

std::vector<std::string> ControlDriver::Items(const TRadioGroup& group) const {
  std::vector<std::string> captions;
  for (const QRadioButton* item : ItemsOf(group)) captions.push_back(FromQString(item->text()));
  return captions;
}

int ControlDriver::CheckedItem(const TRadioGroup& group) const {
  const QList<QRadioButton*> items = ItemsOf(group);
  for (qsizetype i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

bool ControlDriver::HasFocus(const TControl& control) const {
  const QWidget* focus = QApplication::focusWidget();
  const QWidget* w = WidgetOf(control);
  // A widget is not its own ancestor, so both checks are needed: the first for a plain control,
  // the second for a group whose item has the focus.
  return focus && (focus == w || w->isAncestorOf(focus));
}

int ControlDriver::FocusedItem(const TRadioGroup& group) const {
  const QList<QRadioButton*> items = ItemsOf(group);
  for (qsizetype i = 0; i < items.size(); ++i)
    if (items[i] == QApplication::focusWidget()) return static_cast<int>(i);
  return -1;
}

std::string ControlDriver::FocusedKind() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus ? focus->metaObject()->className() : "";
}

int ControlDriver::FontPixels(const TControl& control) const {
  // The font's size has to be set in pixels; Qt gives -1 here for one set in points.
  return impl_->device(WidgetOf(control)->font().pixelSize());
}

std::string ControlDriver::FontFace(const TControl& control) const {
  // QFontInfo tells the font that Qt really found, which can differ from the family asked for.
  return FromQString(QFontInfo(WidgetOf(control)->font()).family());
}

TRect ControlDriver::Bounds(const TControl& control) const {
  const QWidget* w = WidgetOf(control);
  return impl_->device(QRect(w->mapTo(ClientOf(impl_->form), QPoint(0, 0)), w->size()));
}

TRect ControlDriver::ItemBounds(const TRadioGroup& group, int index) const {
  const QWidget* item = ItemsOf(group).at(index);
  return impl_->device(QRect(item->mapTo(ClientOf(impl_->form), QPoint(0, 0)), item->size()));
}

bool ControlDriver::ScrollBarShown(bool horizontal) const {
  const auto* area = qobject_cast<const QAbstractScrollArea*>(impl_->window());
  // A window that is no scroll area has no bars to show.
  if (!area) return false;
  return (horizontal ? area->horizontalScrollBar() : area->verticalScrollBar())->isVisible();
}

std::unique_ptr<TBitmap> ControlDriver::Screen(const TImage& image) const {
  // The window's backing store, in device pixels, as last painted: no
  // paint of its own.
  QWidget* window = impl_->window();
  const QWidget* view = WidgetOf(image);
  // Needs the window shown before, which gives it its backing store. A paint device that is no
  // QImage cannot be read here, and the caller gets a bitmap of 0 by 0.
  const auto* shown = dynamic_cast<const QImage*>(window->backingStore()->paintDevice());
  if (!shown) return std::make_unique<TBitmap>(0, 0);
  const TRect part = impl_->device(QRect(view->mapTo(window, QPoint(0, 0)), view->size()));
  return BitmapOf(
      shown->copy(QRect(static_cast<int>(part.Left), static_cast<int>(part.Top),
                        static_cast<int>(part.Right - part.Left), static_cast<int>(part.Bottom - part.Top))));
}

int ControlDriver::DescriptionChanges(const TImage& image) const { return WidgetAs<ImageView>(image)->announcements(); }

void ControlDriver::Expose(const TImage& image, const TRect& part) {
  const qreal ratio = impl_->ratio();
  const auto logical = [ratio](std::int64_t device) { return static_cast<double>(device) / ratio; };
  const QRectF rect(logical(part.Left), logical(part.Top), logical(part.Right - part.Left),
                    logical(part.Bottom - part.Top));
  // Grows the part outwards to whole logical pixels, so that no device pixel of it is left out: at
  // a ratio of 1.5, device 4 to 8 is 2.67 to 5.33 and becomes 2 to 6.
  WidgetOf(image)->update(rect.toAlignedRect());
  ProcessEvents();
}

std::string ControlDriver::Caption() const {
  const QWidget* window = impl_->window();
  // The window handle has the title given to the window system; before there is a handle, only the
  // widget's own title can be read.
  return FromQString(window->windowHandle() ? window->windowHandle()->title() : window->windowTitle());
}

TRect ControlDriver::Frame() const { return impl_->device(impl_->window()->frameGeometry()); }

TColor ControlDriver::Color() const { return impl_->window()->palette().color(QPalette::Window).rgb() & 0xFFFFFFu; }

bool ControlDriver::EnterPresses(const TButton& button) const {
  const auto* push = WidgetAs<QPushButton>(button);
  // A QPushButton with the focus reacts to Enter when either holds; autoDefault is on by itself
  // only for buttons in a QDialog.
  return push->isDefault() || push->autoDefault();
}
