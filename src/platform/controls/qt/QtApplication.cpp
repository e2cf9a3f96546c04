#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Native.h"
#include "QtConvert.h"

namespace {

// While QApplication starts, Qt's messages are held: should no platform
// plugin start, Qt would print several lines and abort; the program ends
// with the shared one line instead. Else they are passed on as they came.
class StartMessages {
 public:
  explicit StartMessages(const std::string& programName) : programName_(programName) {
    held_ = this;
    previous_ = qInstallMessageHandler(&Hold);
  }
  ~StartMessages() {
    qInstallMessageHandler(previous_);
    held_ = nullptr;
    for (const Message& m : messages_) {
      const QMessageLogger logger(nullptr, 0, nullptr, m.category.c_str());
      switch (m.type) {
        case QtDebugMsg: logger.debug().noquote() << m.text; break;
        case QtInfoMsg: logger.info().noquote() << m.text; break;
        case QtWarningMsg: logger.warning().noquote() << m.text; break;
        default: logger.critical().noquote() << m.text; break;
      }
    }
  }
  StartMessages(const StartMessages&) = delete;
  StartMessages& operator=(const StartMessages&) = delete;

 private:
  struct Message {
    QtMsgType type;
    std::string category;
    QString text;
  };

  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) held_->fail(text);
    held_->messages_.push_back({type, context.category ? context.category : "", text});
  }

  // The platform's first word on it is the detail: no X display to connect
  // to, a plugin that is not there. The platforms that show windows through a
  // display server lack that; any other lacks itself.
  [[noreturn]] void fail(const QString& fatal) const {
    QString detail = fatal;
    for (const Message& m : messages_)
      if (m.category.rfind("qt.qpa", 0) == 0) {
        detail = m.text;
        break;
      }
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(u';', 0, 0);
    const bool server = platform.isEmpty() || platform.startsWith(u"xcb") || platform.startsWith(u"wayland");
    if (server && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      detail = QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    native::EndForMissing(programName_, server ? native::Missing::Display : native::Missing::Platform,
                          FromQString(detail.trimmed()));
  }

  static inline StartMessages* held_ = nullptr;
  std::string programName_;
  QtMessageHandler previous_ = nullptr;
  std::vector<Message> messages_;
};

// The native application on Qt: QApplication. Qt has no window of the
// application's own, so nothing closes the program from outside its forms.
class QtApplication final : public native::Application {
 public:
  explicit QtApplication(const std::string& programName) : name_(programName) {
    argv_[0] = name_.data();
    {
      const StartMessages start(name_);
      app_ = std::make_unique<QApplication>(argc_, argv_);
    }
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
