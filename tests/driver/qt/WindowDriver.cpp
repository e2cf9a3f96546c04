/*
 * Puts up a fresh TForm1 on Qt, works it with synthesized mouse and key events, and reads the
 * results from its widgets. The constructor's order matters: the figure list is emptied before the
 * form exists, and the create event runs before the form is shown. Positions and font sizes are
 * handed on in Qt's own units, without conversion to device pixels. Two process-wide helpers close
 * the file: a check for widgets left after the last test, and a filter in front of Qt's message
 * handler.
 */
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>

#include "FormCreation.h"
#include "QtAccess.h"
#include "QtConvert.h"
#include "QtReadBack.h"
#include "TApplication.h"
#include "TimeScale.h"
#include "Typing.h"

struct WindowDriver::Impl {
  DialogAnswers answers;
  bool shown = false;
};

WindowDriver::WindowDriver() : impl_(std::make_unique<Impl>()) {
  // The figure list is program-wide; a fresh one, not its own clear (which
  // is under test), empties it.
  figurenliste = Figurenliste();
  Application->SetTitle("Zeichnen");
  form_ = std::make_unique<TForm1>(nullptr);
  RunCreateEvent(*form_);
  form_->Show();
  QWidget* window = WidgetOf(*form_);
  window->activateWindow();
  // Only recorded here, since a constructor has no result; a test asks Shown before it relies on
  // the window.
  impl_->shown = QTest::qWaitForWindowExposed(window, ScaledMs(std::chrono::seconds(5)));
}

// The explicit reset keeps this order even if the members are declared in another one.
WindowDriver::~WindowDriver() { form_.reset(); }  // before the watcher

bool WindowDriver::Shown() const { return impl_->shown; }

void WindowDriver::Type(TEdit& field, const std::string& text) {
  auto* line = WidgetAs<QLineEdit>(field);
  // The click gives the field the focus; Ctrl+A and Backspace then remove the old text. A field
  // that held text is therefore empty for a moment, and handlers of its changes see that state
  // too.
  QTest::mouseClick(line, Qt::LeftButton);
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(line, Qt::Key_Backspace);
  TypeText(line, ToQString(text));
}

void WindowDriver::Paste(TEdit& field, const std::string& text) { field.SetText(text); }

void WindowDriver::Click(TButton& button) { QTest::mouseClick(WidgetOf(button), Qt::LeftButton); }

void WindowDriver::ChooseItem(TRadioGroup& group, int index) {
  // Each negative index ends here, so the lookup below gets none; an index past the last item is
  // not allowed.
  if (index < 0) {
    group.SetItemIndex(-1);
    return;
  }
  QRadioButton* item = ItemsOf(group).at(index);
  QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
}

int WindowDriver::ItemNamed(const TRadioGroup& group, const std::string& caption) const {
  const std::vector<std::string> items = Items(group);
  // Compares the whole caption exactly; of two items with the same caption the first wins.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == caption) return static_cast<int>(i);
  return -1;
}

void WindowDriver::PressTab() {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : WidgetOf(*form_), Qt::Key_Tab);
}

std::string WindowDriver::Focused() const {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus) return {};
  const TForm1& f = *form_;
  const TControl* controls[] = {f.btnZeichne, f.btnLoeschen, f.btnWiderrufen,  f.edtX,    f.edtY,
                                f.edtBreite,  f.edtHoehe,    f.zeichenflaeche, f.rbgFigur};
  for (const TControl* control : controls) {
    const QWidget* w = WidgetOf(*control);
    if (focus == w) return control->Name();
    // The focus is on a child of the control, as with a radio group's items. A child that is not a
    // radio button is reported as "?".
    if (w->isAncestorOf(focus)) {
      const auto* item = qobject_cast<const QRadioButton*>(focus);
      return control->Name() + "/" + (item ? FromQString(item->text()) : std::string("?"));
    }
  }
  // A widget outside the nine controls is named by its class in parentheses, so it can't be
  // mistaken for a control's name.
  return "(" + std::string(focus->metaObject()->className()) + ")";
}

std::string WindowDriver::Caption() const {
  const QWidget* window = WidgetOf(*form_);
  // The native window exists only once Qt has created it; until then the widget's own title is
  // used.
  return FromQString(window->windowHandle() ? window->windowHandle()->title() : window->windowTitle());
}

TRect WindowDriver::Frame() const { return RectOf(WidgetOf(*form_)->frameGeometry()); }

TColor WindowDriver::Color() const { return WidgetOf(*form_)->palette().color(QPalette::Window).rgb() & 0xFFFFFFu; }

// A widget's geometry is relative to its parent, so this holds for controls placed directly on the
// client area.
TRect WindowDriver::Bounds(const TControl& control) const { return RectOf(WidgetOf(control)->geometry()); }

int WindowDriver::FontPixels(const TControl& control) const { return WidgetOf(control)->font().pixelSize(); }

bool WindowDriver::EnterPresses(const TButton& button) const {
  const auto* push = WidgetAs<QPushButton>(button);
  // The two properties QPushButton itself consults when Enter reaches it.
  return push->isDefault() || push->autoDefault();
}

std::string WindowDriver::Text(const TEdit& field) const { return FromQString(WidgetAs<QLineEdit>(field)->text()); }

std::vector<std::string> WindowDriver::Items(const TRadioGroup& group) const { return ItemCaptions(group); }

int WindowDriver::SelectedItem(const TRadioGroup& group) const { return CheckedItemOf(group); }

const TBitmap* WindowDriver::Surface() const { return form_->zeichenflaeche->Picture(); }

std::unique_ptr<TBitmap> WindowDriver::ShownSurface() const {
  // grab has the widget paint itself into a pixmap, so this shows what the paint code makes of the
  // surface, not the bitmap Surface returns.
  return BitmapOf(WidgetOf(*form_->zeichenflaeche)->grab().toImage());
}

bool WindowDriver::RunFromEventLoop(const std::vector<std::function<void()>>& steps) {
  QEventLoop loop;
  std::size_t next = 0;
  // Queues itself again only after a step has returned, so steps don't overlap even when one runs
  // a modal loop. With two steps, the third call finds next at 2 and quits; with none, the first
  // call does.
  std::function<void()> runNext = [&] {
    if (next == steps.size()) {
      loop.quit();
      return;
    }
    // next moves on before the step runs, so a step counts as run once it has started.
    steps[next++]();
    QTimer::singleShot(0, &loop, runNext);
  };
  QTimer::singleShot(0, &loop, runNext);
  // The limit can't cut a step short: a step inside its own modal loop must return before exec
  // does. Timers still pending go with the loop, their context.
  QTimer::singleShot(Scaled(std::chrono::seconds(20)), &loop, [&] { loop.quit(); });
  loop.exec();
  return next == steps.size();
}

void WindowDriver::AnswerDialogsWith(DialogKey key) { impl_->answers.AnswerWith(key); }

const std::vector<SeenDialog>& WindowDriver::Dialogs() const { return impl_->answers.Seen(); }

namespace {

class NoWidgetLeft : public ::testing::Environment {
 public:
  void TearDown() override {
    QStringList windows;
    for (const QWidget* window : QApplication::topLevelWidgets())
      windows << QString::fromLatin1(window->metaObject()->className()) + " '" + window->windowTitle() + "'";
    // allWidgets also counts children and hidden widgets; the window titles only help to find the
    // test that left them.
    EXPECT_TRUE(QApplication::allWidgets().isEmpty())
        << QApplication::allWidgets().size() << " widgets were never deleted, in the windows "
        << windows.join(QStringLiteral(", ")).toStdString();
  }
};

// One slot for the whole program, so only one QuietDialogWarnings may live at a time.
QtMessageHandler previousHandler = nullptr;

void DropSizeHintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Drops exactly this text; other messages go on to the handler that was installed before.
  if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

void ExpectNoWindowLeftAfterTheTests() {
  // The static makes repeated calls register a single check. The first call has to come before
  // RUN_ALL_TESTS.
  static const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new NoWidgetLeft);  // owned by GoogleTest
    return true;
  }();
  (void)registered;
}

QuietDialogWarnings::QuietDialogWarnings() { previousHandler = qInstallMessageHandler(&DropSizeHintWarnings); }

QuietDialogWarnings::~QuietDialogWarnings() { qInstallMessageHandler(previousHandler); }
