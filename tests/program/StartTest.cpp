#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "Formling_u.h"
#include "GuiMain.h"
#include "QtAccess.h"
#include "TApplication.h"

namespace {

TEST(StartTest, RunsTheWindowUntilItIsClosedAndReturnsZero) {
  bool shown = false;
  QString title;
  // Closed the way a window manager closes a window, once the loop runs.
  QTimer::singleShot(0, [&] {
    ASSERT_NE(Form1, nullptr);
    QWidget* window = WidgetOf(*Form1);
    shown = QTest::qWaitForWindowExposed(window);
    title = window->windowTitle();
    window->close();
  });
  EXPECT_EQ(GuiMain(), 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(title, QString::fromUtf8("Zeichenfläche"));
  EXPECT_EQ(Application->Title(), "Zeichnen");
  EXPECT_EQ(QCoreApplication::applicationName(), "Zeichnen");
  EXPECT_EQ(Application->MainForm(), Form1);
  ASSERT_NE(Form1->zeichenflaeche->Picture(), nullptr);
  EXPECT_EQ(Form1->zeichenflaeche->Picture()->Pixel(599, 399), clWhite);
}

}  // namespace
