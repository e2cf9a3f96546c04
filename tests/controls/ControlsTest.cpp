#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include "DialogWatcher.h"
#include "Dialogs.h"
#include "EConvertError.h"
#include "QtAccess.h"
#include "TApplication.h"
#include "TButton.h"
#include "TEdit.h"
#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TRadioGroup.h"
#include "TimeScale.h"
#include "Typing.h"

namespace {

// One control of each kind, created in an order that differs from the tab order.
class TTestForm : public TForm {
 public:
  explicit TTestForm(TComponent* Owner) : TForm(Owner) {
    SetCaption("Prüfform");
    SetBounds(10, 10, 420, 300);
    image = CreateControl<TImage>("image");
    image->SetBounds(200, 10, 40, 30);
    label = CreateControl<TLabel>("label");
    label->SetBounds(10, 10, 12, 16);
    label->SetCaption("Höhe");
    second = CreateControl<TButton>("second");
    second->SetBounds(10, 100, 80, 25);
    second->SetCaption("zweiter");
    second->SetTabOrder(1);
    edit = CreateControl<TEdit>("edit");
    edit->SetBounds(10, 40, 80, 21);
    edit->SetText("edit");
    edit->SetTabOrder(2);
    first = CreateControl<TButton>("first");
    first->SetBounds(10, 70, 80, 25);
    first->SetCaption("erster");
    first->SetTabOrder(0);
    group = CreateControl<TRadioGroup>("group");
    group->SetBounds(100, 10, 90, 120);
    group->SetCaption("Gruppe");
    group->SetItems({"A", "B", "C"});
    group->SetItemIndex(1);
    group->SetTabOrder(3);
  }

  TImage* image;
  TLabel* label;
  TButton* second;
  TEdit* edit;
  TButton* first;
  TRadioGroup* group;
};

QWidget* W(const TControl* control) { return WidgetOf(*control); }

// The application's title in these tests; the program's own is the start test's concern.
constexpr const char* kTitle = "Prüfprogramm";

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->SetTitle(kTitle);
    form = std::make_unique<TTestForm>(nullptr);
    form->Show();
    QWidget* window = WidgetOf(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, ScaledMs(std::chrono::seconds(5))));
  }
  void TearDown() override { form.reset(); }

  void Click(const TControl* control) { QTest::mouseClick(W(control), Qt::LeftButton); }

  std::unique_ptr<TTestForm> form;
};

TEST_F(ControlsTest, ClickRunsHandlerWithItsButtonAsSender) {
  std::vector<TObject*> senders;
  form->first->OnClick = [&](TObject* sender) { senders.push_back(sender); };
  Click(form->first);
  Click(form->second);  // has no handler
  Click(form->first);
  EXPECT_EQ(senders, (std::vector<TObject*>{form->first, form->first}));
}

TEST_F(ControlsTest, SpaceBarPressesTheFocusedButtonAndEnterDoesNot) {
  int clicks = 0;
  form->second->OnClick = [&](TObject*) { ++clicks; };
  W(form->second)->setFocus();
  QTest::keyClick(W(form->second), Qt::Key_Space);
  EXPECT_EQ(clicks, 1);
  QTest::keyClick(W(form->second), Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, TypingEditsTheTextAsUtf8WithoutALengthLimit) {
  auto* line = static_cast<QLineEdit*>(W(form->edit));
  line->setFocus();
  line->selectAll();
  TypeText(line, QString::fromUtf8("Größe 12"));
  EXPECT_EQ(form->edit->Text(), "Größe 12");

  const std::string longText(100000, '7');
  form->edit->SetText(longText);
  EXPECT_EQ(form->edit->Text(), longText);
  line->end(false);
  TypeText(line, QStringLiteral("8"));
  EXPECT_EQ(form->edit->Text(), longText + "8");
}

TEST_F(ControlsTest, FocusStartsOnFirstInTabOrderAndTabFollowsTheOrders) {
  auto* group = static_cast<QGroupBox*>(W(form->group));
  const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
  ASSERT_EQ(items.size(), 3);
  // Tab enters the radio group at its selected item.
  const std::vector<QWidget*> expected = {W(form->first), W(form->second), W(form->edit), items[1],
                                          W(form->first)};
  EXPECT_EQ(QApplication::focusWidget(), expected[0]);
  for (std::size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, expected[i]) << "after " << i << " Tab presses the focus is on a "
                                  << (focus ? focus->metaObject()->className() : "nothing");
  }
}

TEST_F(ControlsTest, RadioGroupSelectsOneItemOrNone) {
  EXPECT_EQ(form->group->ItemIndex(), 1);
  const QList<QRadioButton*> items = W(form->group)->findChildren<QRadioButton*>();
  QTest::mouseClick(items[2], Qt::LeftButton, {}, QPoint(8, items[2]->height() / 2));
  EXPECT_EQ(form->group->ItemIndex(), 2);
  EXPECT_FALSE(items[1]->isChecked());
  form->group->SetItemIndex(-1);
  EXPECT_EQ(form->group->ItemIndex(), -1);
  for (QRadioButton* item : items) EXPECT_FALSE(item->isChecked());
  form->group->SetItemIndex(0);
  EXPECT_EQ(form->group->ItemIndex(), 0);
  EXPECT_EQ(items[0]->text(), "A");
}

TEST_F(ControlsTest, LabelSizesItselfToItsText) {
  QWidget* label = W(form->label);
  EXPECT_EQ(form->label->Caption(), "Höhe");
  EXPECT_EQ(label->size(), label->sizeHint());
  EXPECT_FALSE(label->autoFillBackground());
}

struct DialogCase {
  const char* name;
  Qt::Key key;
};

void PrintTo(const DialogCase& row, std::ostream* os) { *os << row.name; }

class MessageDialogTest : public ControlsTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(MessageDialogTest, ShowsTitleTextAndOneOkButtonAndCloses) {
  DialogWatcher watcher(GetParam().key);
  bool returned = false;
  form->first->OnClick = [&](TObject*) {
    ShowMessage("    Eingabefehler    ");
    returned = true;
  };
  Click(form->first);
  ASSERT_TRUE(returned);
  ASSERT_EQ(watcher.seen().size(), 1u);
  const DialogWatcher::Seen& seen = watcher.seen()[0];
  EXPECT_EQ(seen.caption, QString::fromUtf8(kTitle));
  EXPECT_EQ(seen.text, "    Eingabefehler    ");
  EXPECT_FALSE(seen.hasIcon);
  EXPECT_EQ(seen.buttons, QStringList{"OK"});
  EXPECT_EQ(seen.defaultButton, "OK");
  EXPECT_TRUE(seen.closed);
}

INSTANTIATE_TEST_SUITE_P(Keys, MessageDialogTest,
                         ::testing::Values(DialogCase{"Return", Qt::Key_Return}, DialogCase{"Enter", Qt::Key_Enter},
                                           DialogCase{"Escape", Qt::Key_Escape}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ControlsTest, HandlerExceptionsAreShownAndTheLoopGoesOn) {
  DialogWatcher watcher;
  int throws = 0;
  form->first->OnClick = [&](TObject*) {
    switch (throws++) {
      case 0: throw EConvertError("'x' ist keine Zahl");
      case 1: throw std::runtime_error("kaputt");
      default: throw 42;
    }
  };
  int later = 0;
  form->second->OnClick = [&](TObject*) { ++later; };
  for (int i = 0; i < 3; ++i) Click(form->first);
  Click(form->second);
  ASSERT_EQ(watcher.seen().size(), 3u);
  EXPECT_EQ(watcher.seen()[0].text, "'x' ist keine Zahl");
  EXPECT_EQ(watcher.seen()[1].text, "kaputt");
  EXPECT_FALSE(watcher.seen()[2].text.isEmpty());
  for (const auto& seen : watcher.seen()) {
    EXPECT_EQ(seen.caption, QString::fromUtf8(kTitle));
    EXPECT_TRUE(seen.critical);
    EXPECT_EQ(seen.buttons.size(), 1);
    EXPECT_TRUE(seen.closed);
  }
  EXPECT_EQ(later, 1);
}

TEST_F(ControlsTest, ThrowWithoutApplicationIsShownUncaptioned) {
  DialogWatcher watcher;
  form->first->OnClick = [](TObject*) { throw std::runtime_error("zu früh"); };
  TApplication* const application = Application;
  Application = nullptr;
  Click(form->first);
  Application = application;
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].caption, "");
  EXPECT_EQ(watcher.seen()[0].text, QString::fromUtf8("zu früh"));
  EXPECT_TRUE(watcher.seen()[0].critical);
  EXPECT_TRUE(watcher.seen()[0].closed);
}

TEST_F(ControlsTest, ImageMakesAWhiteBitmapAndShowsTheDrawing) {
  EXPECT_EQ(form->image->Picture(), nullptr);
  EXPECT_EQ(form->image->Width(), 40);
  EXPECT_EQ(form->image->Height(), 30);
  TCanvas& canvas = form->image->Canvas();
  const TBitmap* bitmap = form->image->Picture();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 40);
  EXPECT_EQ(bitmap->Height(), 30);
  EXPECT_EQ(bitmap->Pixel(39, 29), clWhite);
  canvas.MoveTo(2, 3);
  canvas.LineTo(12, 3);
  EXPECT_EQ(bitmap->Pixel(2, 3), clBlack);
  EXPECT_EQ(bitmap->Pixel(12, 3), clWhite);  // end pixel excluded

  // What the widget paints, pixel for pixel, is the bitmap.
  const QImage shown = W(form->image)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(40, 30));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFFu, bitmap->Pixel(x, y)) << "at (" << x << ", " << y << ")";
}

TEST_F(ControlsTest, DrawingSchedulesARepaintOfTheImage) {
  TCanvas& canvas = form->image->Canvas();
  QWidget* view = W(form->image);
  QTest::qWait(0);
  class PaintCounter : public QObject {
   public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  view->installEventFilter(&counter);
  canvas.MoveTo(0, 0);
  EXPECT_FALSE(QTest::qWaitFor([&] { return counter.paints > 0; }, ScaledMs(std::chrono::milliseconds(200))))
      << "a move paints nothing";
  canvas.LineTo(5, 5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, ScaledMs(std::chrono::seconds(2))))
      << "no paint after LineTo";
  view->removeEventFilter(&counter);
}

TEST_F(ControlsTest, ControlsKeepTheirPlaceAndASmallWindowScrolls) {
  QWidget* window = WidgetOf(*form);
  auto* area = qobject_cast<QAbstractScrollArea*>(window);
  ASSERT_NE(area, nullptr);
  const QRect before = W(form->group)->geometry();
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  window->resize(120, 80);
  QTest::qWait(0);
  EXPECT_EQ(W(form->group)->geometry(), before);
  EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(area->verticalScrollBar()->isVisible());
  window->resize(800, 600);
  QTest::qWait(0);
  EXPECT_EQ(W(form->group)->geometry(), before);
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
}

// The application object: create event after construction, main form, run.
class TCreateForm : public TForm {
 public:
  explicit TCreateForm(TComponent* Owner) : TForm(Owner) {
    SetCaption("Erzeugt");
    SetBounds(0, 0, 200, 100);
    button = CreateControl<TButton>("button");
    button->SetBounds(10, 10, 80, 25);
    OnCreate = [this](TObject* sender) {
      createdWithButton = button != nullptr && sender == this;
      ++creates;
      if (failCreate) throw Exception("Erzeugen fehlgeschlagen");
    };
  }
  static inline bool failCreate = false;
  TButton* button = nullptr;
  bool createdWithButton = false;
  int creates = 0;
};

TEST(ApplicationTest, CreateFormRunsTheCreateEventOnceAndAFailingOneIsShown) {
  DialogWatcher watcher;
  TCreateForm* form = nullptr;
  TCreateForm::failCreate = true;
  Application->CreateForm(form);
  TCreateForm::failCreate = false;
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->creates, 1);
  EXPECT_TRUE(form->createdWithButton);
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].text, "Erzeugen fehlgeschlagen");
  EXPECT_TRUE(watcher.seen()[0].critical);
  EXPECT_EQ(Application->MainForm(), form);

  TCreateForm* second = nullptr;
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), form) << "the first form stays the main form";

  // Run shows the main form and returns once it is closed, by a click in the loop.
  bool sawWindow = false;
  form->button->OnClick = [&](TObject*) {
    sawWindow = WidgetOf(*form)->isVisible();
    form->Close();
  };
  QTimer::singleShot(0, [&] { QTest::mouseClick(WidgetOf(*form->button), Qt::LeftButton); });
  Application->Run();
  EXPECT_TRUE(sawWindow);
  EXPECT_FALSE(WidgetOf(*form)->isVisible());
}

TEST(ApplicationTest, ConstructorThatThrowsLeavesTheReferenceAlone) {
  struct TBrokenForm : TForm {
    explicit TBrokenForm(TComponent* Owner) : TForm(Owner) { throw Exception("kein Fenster"); }
  };
  TBrokenForm* form = nullptr;
  EXPECT_THROW(Application->CreateForm(form), Exception);
  EXPECT_EQ(form, nullptr);
}

}  // namespace
