#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QResource>
#include <QTest>
#include <QTimer>

#include "DialogWatcher.h"
#include "Formling_u.h"
#include "GuiMain.h"
#include "QtAccess.h"
#include "TApplication.h"
#include "TimeScale.h"

namespace {

// The entry point itself, in the test's process, whose main() only makes the
// application object: the names and the title are the program's own.
TEST(StartTest, RunsTheWindowUnderTheProgramsOwnNamesUntilItIsClosed) {
  ASSERT_EQ(Application->Title(), "") << "the test's main must leave the title to the program";
  DialogWatcher watcher;
  bool shown = false;
  QString caption;
  // A message, then closed the way a window manager closes a window, once the loop runs.
  QTimer::singleShot(0, [&] {
    ASSERT_NE(Form1, nullptr);
    QWidget* window = WidgetOf(*Form1);
    shown = QTest::qWaitForWindowExposed(window, ScaledMs(std::chrono::seconds(5)));
    caption = window->windowTitle();
    QTest::mouseClick(WidgetOf(*Form1->btnZeichne), Qt::LeftButton);  // the start texts are no numbers
    window->close();
  });
  GuiMain();
  EXPECT_TRUE(shown);
  EXPECT_EQ(caption, QString::fromUtf8("Zeichenfläche"));
  EXPECT_EQ(Application->Title(), "Zeichnen");
  EXPECT_EQ(QCoreApplication::applicationName(), "Zeichnen");
  EXPECT_EQ(Application->ProgramName(), "zeichnen");
  EXPECT_EQ(QGuiApplication::desktopFileName(), "zeichnen");
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].caption, "Zeichnen");
  EXPECT_EQ(watcher.seen()[0].text, "    Eingabefehler    ");
  EXPECT_EQ(Application->MainForm(), Form1);
  EXPECT_NE(Form1->zeichenflaeche->Picture(), nullptr) << "the create event did not run";
  // Every window shows the embedded icon, pixel for pixel.
  const QImage icon = QGuiApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(icon, QImage(QStringLiteral(ICON_FILE)).convertToFormat(QImage::Format_ARGB32));
}

// Read as it is stored: compressed, it took zstd's decoder, about 0.2 MiB
// resident, at every start.
TEST(StartTest, TheEmbeddedIconIsReadWithoutDecompressing) {
  const QResource icon(QStringLiteral(":/MAINICON"));
  ASSERT_TRUE(icon.isValid());
  EXPECT_EQ(icon.compressionAlgorithm(), QResource::NoCompression);
}

}  // namespace
