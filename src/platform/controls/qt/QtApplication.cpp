#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <memory>

#include "Native.h"
#include "QtConvert.h"

namespace {

// The native application on Qt: QApplication. Qt has no window of the
// application's own, so nothing closes the program from outside its forms.
class QtApplication final : public native::Application {
 public:
  explicit QtApplication(const std::string& programName) : name_(programName) {
    argv_[0] = name_.data();
    app_ = std::make_unique<QApplication>(argc_, argv_);
    // Dialogs and the main form are separate top-level windows; closing the
    // main form must end the loop even while another window is around.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!name_.empty()) SetProgramName(name_);
    // A program may embed its icon, an XPM, as the resource MAINICON; every
    // window without an icon of its own shows it. Given the format, Qt need not
    // look the name up in the MIME database to learn it.
    if (QFile::exists(QStringLiteral(":/MAINICON")))
      QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/MAINICON"), "XPM")));
  }

  // The desktop entry is named after the program, as is the first part of
  // the X window class; Wayland takes this as the application id.
  void SetProgramName(const std::string& name) override { QGuiApplication::setDesktopFileName(ToQString(name)); }

  // The application name, not the display name: Qt would append the display
  // name to every window title.
  void SetTitle(const std::string& title) override { QCoreApplication::setApplicationName(ToQString(title)); }

  void SetMainForm(native::Form&) override {}

  void Run(const std::function<void()>& started) override {
    started();
    QApplication::exec();
  }

  void Quit() override { QCoreApplication::quit(); }

 private:
  // Qt keeps references to these for the application's whole life. The
  // program reads no command line, so Qt gets none either; the program's
  // name stands where the program file would.
  int argc_ = 1;
  std::string name_;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> app_;
};

}  // namespace

std::unique_ptr<native::Application> native::MakeApplication(const std::string& programName, ApplicationEvents&) {
  return std::make_unique<QtApplication>(programName);
}
