/*
 * Lets a Qt test process run without a display, names the widgets left alive and, on request,
 * filters one known warning out of Qt's log.
 */
#include "GuiTestRun.h"

#include <QApplication>
#include <QWidget>
#include <QtGlobal>
#include <cstdlib>

#include "QtConvert.h"

// Must come before the QApplication is constructed, which reads the variable; the final 0 keeps a
// platform the environment already names.
void GuiTestRun::Begin() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

void GuiTestRun::End(int) {}

// Every widget, the windows first: their titles tell which test left them.
std::vector<std::string> GuiTestRun::WindowsLeft() {
  std::vector<std::string> left;
  for (const QWidget* window : QApplication::topLevelWidgets())
    left.push_back(std::string(window->metaObject()->className()) + " '" + FromQString(window->windowTitle()) + "'");
  for (const QWidget* widget : QApplication::allWidgets())
    if (!widget->isWindow()) left.emplace_back(widget->metaObject()->className());
  return left;
}

namespace {

QtMessageHandler previousHandler = nullptr;

void DropSizeHintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

// Calls alternate, true first: a second true would save the filter as its own predecessor, and
// forwarding would never end.
void GuiTestRun::DropDialogWarnings(bool drop) {
  if (drop)
    previousHandler = qInstallMessageHandler(&DropSizeHintWarnings);
  else
    qInstallMessageHandler(previousHandler);
}
