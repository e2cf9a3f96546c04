/*
 * Drives real Qt widgets in this process with key events and button clicks, and times how long the
 * event queue takes to be worked off. Measure builds a fresh form for each sample and takes paste,
 * idle CPU and the next key in that order, since the later two need the pasted text in place.
 * PasteRowsOf turns the samples into medians against the bounds. MessageRow does the same for the
 * program's own window, where MessageWatch catches and closes the message box. All of it shares
 * the one clipboard, so each run puts its own text there just before pasting.
 */
#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>
#include <string>

#include "Formling_u.h"
#include "Rows.h"
#include "TEdit.h"
#include "TForm.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kIdleSeconds = 2.0;

// One field alone on a shown form, where the form gives it the focus.
class FieldForm : public TForm {
 public:
  explicit FieldForm(TComponent* Owner) : TForm(Owner) {
    SetBounds(0, 0, 200, 80);
    field = CreateControl<TEdit>("field");
    field->SetBounds(10, 10, 57, 21);
  }
  TEdit* field;
};

// User plus system time of all threads of the process so far; only the difference of two calls is
// of use.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Delivers the posted events, then handles what is pending, paints included. It returns once
// nothing is pending and does not wait for timers still to come.
void Settle() {
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
}

// A key pressed on the widget, and what it brings handled and painted.
double Press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  // sendEvent calls the handlers directly and returns when they are done, so the time holds their
  // work and the painting in Settle. The keys go to the given widget whatever has the focus.
  const Clock::time_point start = Clock::now();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
  Settle();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Paste {
  double shown = 0;  // seconds from Control+V until handled and painted
  double idle = 0;   // share of a core while the field waits with the focus
  double key = 0;    // seconds for one more key typed at its end
};

Paste Measure(std::size_t bytes) {
  FieldForm form(nullptr);
  form.Show();
  Settle();
  QWidget* field = QApplication::focusWidget();
  // The application has no focus widget while none of its windows is active. A window still
  // remembers which child would have the focus, so the first visible one that names a child is
  // used.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (!field && top->isVisible() && top->focusWidget()) field = top->focusWidget();
  if (!field) throw NotMeasured("the field did not get the focus");
  form.field->SetText("");
  // One digit per byte, so the field's size can be checked against bytes.
  QGuiApplication::clipboard()->setText(QString(static_cast<qsizetype>(bytes), u'1'));
  Paste paste;
  paste.shown = Press(field, Qt::Key_V, Qt::ControlModifier, QString());
  // Without this check a paste that did nothing would count as a very fast one.
  if (form.field->Text().size() != bytes) throw NotMeasured("the field does not hold the pasted text");
  const double cpu = CpuSeconds();
  // A running event loop sleeps between events but still serves the cursor's timer, so the CPU
  // time is what the waiting field costs. 20 ms of it over the 2 s gives 0.01.
  QEventLoop wait;
  QTimer::singleShot(std::chrono::milliseconds(static_cast<int>(kIdleSeconds * 1000)), &wait, &QEventLoop::quit);
  wait.exec();
  paste.idle = (CpuSeconds() - cpu) / kIdleSeconds;
  paste.key = Press(field, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  if (form.field->Text().size() != bytes + 1) throw NotMeasured("the key typed after the paste did not arrive");
  QGuiApplication::clipboard()->clear();
  return paste;
}

// One throwing sample gives up the whole size. Each sample waits out kIdleSeconds, so 15 samples
// take at least 30 s per size; repeats.warmups is not used here.
std::vector<Row> PasteRowsOf(const Repeats& repeats, std::size_t bytes, bool noted) {
  const std::string size = Megabytes(bytes);
  std::vector<double> shown, idle, key;
  for (int i = 0; i < repeats.samples; ++i) {
    const Paste p = Measure(bytes);
    shown.push_back(p.shown);
    idle.push_back(p.idle);
    key.push_back(p.key);
  }
  Row show = BoundRow("paste " + size + ": shown", Median(shown), kPasteShownSeconds,
                      "digits on the clipboard, Control+V into an empty field on the offscreen platform, until it "
                      "is handled and painted");
  Row wait = CoreShareRow("paste " + size + ": CPU while it waits", Median(idle), kPasteIdleShare,
                          "the process's CPU time over " + Fixed(kIdleSeconds, 0) +
                              " s of the event loop after the paste, the field focused (its cursor blinking)");
  Row type = BoundRow("paste " + size + ": a key after it", Median(key), kPasteKeySeconds,
                      "one digit typed at the end of the pasted text, until handled and painted");
  if (!noted) show.note = wait.note = type.note = "";
  return {show, wait, type};
}

// Notes the first paint of the message box with the given text and closes it,
// so that the click that opened it returns.
class MessageWatch : public QObject {
 public:
  // A filter on the application sees the events of its objects before they do, so the box need not
  // be known beforehand.
  explicit MessageWatch(QString text) : text_(std::move(text)) { qApp->installEventFilter(this); }
  ~MessageWatch() override { qApp->removeEventFilter(this); }
  std::optional<Clock::time_point> shown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box && event->type() == QEvent::Paint && !shown && box->text() == text_) {
      // Taken when the first paint event is about to reach the box; later paints leave it alone.
      shown = Clock::now();
      // The zero timer closes the box from the event loop, not in the middle of its paint event.
      // With the box as context, the call is dropped if the box is gone by then.
      QTimer::singleShot(0, box, &QMessageBox::accept);
    }
    // The event goes on to its receiver, so the box still paints as usual.
    return false;
  }

 private:
  QString text_;
};

// The program's window with the digits pasted into x; seconds from the
// click on "zeichnen" until the conversion's message is painted.
double MessageAfterPaste(std::size_t bytes) {
  TForm1 form(nullptr);
  form.FormCreate(&form);
  form.Show();
  Settle();
  QWidget* field = nullptr;
  QPushButton* button = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    for (QPushButton* b : top->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("zeichnen")) button = b;
    // The field is recognised by the text it holds at first, "edtX", so this search must come
    // before the text is emptied below.
    for (QWidget* w : top->findChildren<QWidget*>())
      if (w->inherits("QLineEdit") && w->property("text").toString() == QStringLiteral("edtX")) field = w;
  }
  if (!field || !button) throw NotMeasured("the program's window has no field edtX or no button zeichnen");
  field->setFocus();
  Settle();
  form.edtX->SetText("");
  QGuiApplication::clipboard()->setText(QString(static_cast<qsizetype>(bytes), u'1'));
  Press(field, Qt::Key_V, Qt::ControlModifier, QString());
  QGuiApplication::clipboard()->clear();
  if (form.edtX->Text().size() != bytes) throw NotMeasured("the field does not hold the pasted text");
  // Installed only now, so that a box shown earlier cannot be taken for the answer to the click.
  MessageWatch watch(QStringLiteral("    Eingabefehler    "));
  const Clock::time_point start = Clock::now();
  button->click();
  Settle();
  if (!watch.shown) throw NotMeasured("the click on zeichnen showed no \"Eingabefehler\"");
  // Up to the moment the watch noted, so closing the box and the return from the click are not in
  // it.
  return std::chrono::duration<double>(*watch.shown - start).count();
}

Row MessageRow(const Repeats& repeats, std::size_t bytes) {
  std::vector<double> seconds;
  seconds.reserve(static_cast<std::size_t>(repeats.samples));
  for (int i = 0; i < repeats.samples; ++i) seconds.push_back(MessageAfterPaste(bytes));
  return BoundRow("paste " + Megabytes(bytes) + ": the message", Median(seconds), kPasteShownSeconds,
                  "the program's window on the offscreen platform, the digits pasted into x: from the click on "
                  "zeichnen until its message box (Eingabefehler) is painted");
}

}  // namespace

// Decimal units, rounded down: 10000 gives "10 kB", 1500000 gives "1 MB".
std::string Megabytes(std::size_t bytes) {
  return bytes >= 1000000 ? std::to_string(bytes / 1000000) + " MB" : std::to_string(bytes / 1000) + " kB";
}

std::vector<Row> PasteRows(const Repeats& repeats, bool smoke) {
  std::vector<Row> rows;
  // The smoke run checks the rows can be measured, on a text a thousandth the size.
  bool noted = true;
  for (const std::size_t megabytes : {1u, 4u, 10u}) {
    const std::size_t bytes = megabytes * (smoke ? 1000u : 1000000u);
    // A size that fails leaves one failed row in place of its three, and the next size is still
    // tried.
    try {
      for (Row& row : PasteRowsOf(repeats, bytes, noted)) rows.push_back(std::move(row));
      // Cleared only after a size succeeded, so the explanations go to the first size that was
      // measured.
      noted = false;
    } catch (const std::exception& e) {
      rows.push_back(Failed("paste " + Megabytes(bytes), e.what()));
    }
  }
  const std::size_t bytes = smoke ? 10000u : 10000000u;
  // The name must match the one MessageRow builds, so that the row is called the same whether it
  // fails or not.
  rows.push_back(Guarded("paste " + Megabytes(bytes) + ": the message", [&] { return MessageRow(repeats, bytes); }));
  return rows;
}
