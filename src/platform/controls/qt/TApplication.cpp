#include "TApplication.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>

#include "QtAccess.h"
#include "QtConvert.h"

struct TApplication::Impl {
  // Qt keeps references to these for the application's whole life. The
  // program reads no command line, so Qt gets none either; the program's
  // name stands where the program file would.
  int argc = 1;
  std::string name;
  char* argv[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> app;
};

TApplication::TApplication() : TComponent(nullptr), impl_(std::make_unique<Impl>()) {}

TApplication::~TApplication() {
  forms_.clear();  // while Qt is still up
  impl_.reset();
}

void TApplication::SetProgramName(const std::string& name) {
  programName_ = name;
  // The desktop entry is named after the program, as is the first part of
  // the X window class; Wayland takes this as the application id.
  if (impl_->app) QGuiApplication::setDesktopFileName(ToQString(name));
}

void TApplication::Initialize() {
  if (impl_->app) return;
  impl_->name = programName_;
  impl_->argv[0] = impl_->name.data();
  impl_->app = std::make_unique<QApplication>(impl_->argc, impl_->argv);
  // Dialogs and the main form are separate top-level windows; closing the
  // main form must end the loop even while another window is around.
  QApplication::setQuitOnLastWindowClosed(false);
  if (!programName_.empty()) QGuiApplication::setDesktopFileName(ToQString(programName_));
  // A program may embed its icon, an XPM, as the resource MAINICON; every
  // window without an icon of its own shows it. Given the format, Qt need not
  // look the name up in the MIME database to learn it.
  if (QFile::exists(QStringLiteral(":/MAINICON")))
    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/MAINICON"), "XPM")));
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  // The application name, not the display name: Qt would append the display
  // name to every window title.
  QCoreApplication::setApplicationName(ToQString(title));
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
  if (!mainForm_ || !impl_->app) return;
  QWidget* window = WidgetOf(*mainForm_);
  QuitOnClose quit;
  window->installEventFilter(&quit);
  mainForm_->Show();
  QApplication::exec();
  window->removeEventFilter(&quit);
}
