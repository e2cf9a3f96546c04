#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <string>

#include "Rows.h"
#include "TEdit.h"
#include "TForm.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kShownGoalSeconds = 2.0;
constexpr double kKeyGoalSeconds = 0.05;  // what still feels immediate
constexpr double kIdleGoal = 0.01;        // of one core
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

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Settle() {
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
}

// A key pressed on the widget, and what it brings handled and painted.
double Press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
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
  for (QWidget* top : QApplication::topLevelWidgets())
    if (!field && top->isVisible() && top->focusWidget()) field = top->focusWidget();
  if (!field) throw NotMeasured("the field did not get the focus");
  form.field->SetText("");
  QGuiApplication::clipboard()->setText(QString(static_cast<qsizetype>(bytes), u'1'));
  Paste paste;
  paste.shown = Press(field, Qt::Key_V, Qt::ControlModifier, QString());
  if (form.field->Text().size() != bytes) throw NotMeasured("the field does not hold the pasted text");
  const double cpu = CpuSeconds();
  QEventLoop wait;
  QTimer::singleShot(std::chrono::milliseconds(static_cast<int>(kIdleSeconds * 1000)), &wait, &QEventLoop::quit);
  wait.exec();
  paste.idle = (CpuSeconds() - cpu) / kIdleSeconds;
  paste.key = Press(field, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  if (form.field->Text().size() != bytes + 1) throw NotMeasured("the key typed after the paste did not arrive");
  QGuiApplication::clipboard()->clear();
  return paste;
}

std::string Mb(std::size_t bytes) {
  return bytes >= 1000000 ? std::to_string(bytes / 1000000) + " MB" : std::to_string(bytes / 1000) + " kB";
}

// A time against its bound.
Row TimeRow(const std::string& name, double seconds, double bound, const std::string& note) {
  Row row;
  row.name = name;
  row.ours = Milliseconds(seconds);
  row.peer = Milliseconds(bound) + " bound";
  row.ratio = seconds / bound;
  row.goal = "<= 1.00";
  row.met = row.ratio <= 1.0;
  row.note = note;
  return row;
}

std::vector<Row> PasteRowsOf(const Repeats& repeats, std::size_t bytes, bool noted) {
  const std::string size = Mb(bytes);
  std::vector<double> shown, idle, key;
  for (int i = 0; i < repeats.samples; ++i) {
    const Paste p = Measure(bytes);
    shown.push_back(p.shown);
    idle.push_back(p.idle);
    key.push_back(p.key);
  }
  Row show = TimeRow("paste " + size + ": shown", Median(shown), kShownGoalSeconds,
                     "digits on the clipboard, Control+V into an empty field on the offscreen platform, until it "
                     "is handled and painted");
  Row wait;
  wait.name = "paste " + size + ": CPU while it waits";
  wait.ours = Fixed(100 * Median(idle), 1) + " % of a core";
  wait.peer = Fixed(100 * kIdleGoal, 1) + " % bound";
  wait.ratio = Median(idle);
  wait.goal = "<= " + Fixed(kIdleGoal, 2);
  wait.met = wait.ratio <= kIdleGoal;
  wait.note = "the process's CPU time over " + Fixed(kIdleSeconds, 0) +
              " s of the event loop after the paste, the field focused (its cursor blinking)";
  Row type = TimeRow("paste " + size + ": a key after it", Median(key), kKeyGoalSeconds,
                     "one digit typed at the end of the pasted text, until handled and painted");
  if (!noted) show.note = wait.note = type.note = "";
  return {show, wait, type};
}

}  // namespace

std::vector<Row> PasteRows(const Repeats& repeats, bool smoke) {
  std::vector<Row> rows;
  // The smoke run checks the rows can be measured, on a text a thousandth the size.
  bool noted = true;
  for (const std::size_t megabytes : {1u, 4u, 10u}) {
    const std::size_t bytes = megabytes * (smoke ? 1000u : 1000000u);
    try {
      for (Row& row : PasteRowsOf(repeats, bytes, noted)) rows.push_back(std::move(row));
      noted = false;
    } catch (const std::exception& e) {
      rows.push_back(Failed("paste " + Mb(bytes), e.what()));
    }
  }
  return rows;
}
