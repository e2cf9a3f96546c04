#include "TApplication.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

#include "EventGuard.h"
#include "QtAccess.h"
#include "QtConvert.h"

TApplication* Application = nullptr;

struct TApplication::Runtime {
  // Qt keeps references to these for the application's whole life. The
  // program reads no command line, so Qt gets none either.
  int argc = 1;
  char name[9] = "zeichnen";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
};

TApplication::TApplication() : TComponent(nullptr), runtime_(std::make_unique<Runtime>()) {}

TApplication::~TApplication() {
  forms_.clear();  // while Qt is still up
  runtime_.reset();
}

void TApplication::Initialize() {
  if (runtime_->app) return;
  runtime_->app = std::make_unique<QApplication>(runtime_->argc, runtime_->argv);
  // Dialogs and the main form are separate top-level windows; closing the
  // main form must end the loop even while another window is around.
  QApplication::setQuitOnLastWindowClosed(false);
  // The desktop entry is named after the program file, as is the first part
  // of the X window class; Wayland takes this as the application id.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(runtime_->name));
  // A program may embed its icon as the resource MAINICON; every window
  // without an icon of its own shows it.
  if (QFile::exists(QStringLiteral(":/MAINICON"))) QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  // The application name, not the display name: Qt would append the display
  // name to every window title.
  QCoreApplication::setApplicationName(ToQString(title));
}

void RunCreateEvent(TForm& form) {
  RunGuarded([&form] {
    if (form.OnCreate) form.OnCreate(&form);
  });
}

void TApplication::adoptForm(std::unique_ptr<TForm> form) {
  TForm& created = *form;
  forms_.push_back(std::move(form));
  if (!mainForm_) mainForm_ = &created;
  RunCreateEvent(created);
}

namespace {

// Ends the event loop when the main form's window closes.
class QuitOnClose : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) QCoreApplication::quit();
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void TApplication::Run() {
  if (!mainForm_ || !runtime_->app) return;
  QWidget* window = WidgetOf(*mainForm_);
  QuitOnClose quit;
  window->installEventFilter(&quit);
  mainForm_->Show();
  QApplication::exec();
  window->removeEventFilter(&quit);
}

void TApplication::ShowException(const Exception& e) { ShowErrorText(e.Message()); }

void TApplication::ShowErrorText(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, ToQString(title_), ToQString(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}
