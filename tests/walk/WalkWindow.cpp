#include "WalkWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QtGlobal>
#include <algorithm>
#include <cstring>

#include "BitmapCompare.h"
#include "FormCreation.h"
#include "QtAccess.h"
#include "TApplication.h"
#include "Typing.h"

namespace walk {

Window::Window() {
  // The document is program-wide; two clears empty both of its lists.
  figurenliste.clear();
  figurenliste.clear();
  Application->SetTitle("Zeichnen");  // as the program's entry point titles it
  form_ = std::make_unique<TForm1>(nullptr);
  RunCreateEvent(*form_);
  form_->Show();
  QWidget* window = WidgetOf(*form_);
  window->activateWindow();
  exposed_ = QTest::qWaitForWindowExposed(window);
}

Window::~Window() = default;

TEdit* Window::edit(Field field) const {
  switch (field) {
    case Field::X: return form_->edtX;
    case Field::Y: return form_->edtY;
    case Field::Breite: return form_->edtBreite;
    case Field::Hoehe: return form_->edtHoehe;
  }
  return nullptr;
}

void Window::Type(Field field, const std::string& text) {
  auto* line = static_cast<QLineEdit*>(WidgetOf(*edit(field)));
  QTest::mouseClick(line, Qt::LeftButton);
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(line, Qt::Key_Backspace);
  TypeText(line, QString::fromStdString(text));
}

void Window::Paste(Field field, const std::string& text) { edit(field)->SetText(text); }

void Window::Choose(Kind kind) {
  if (kind == Kind::None) {
    form_->rbgFigur->SetItemIndex(-1);
    return;
  }
  QRadioButton* item = WidgetOf(*form_->rbgFigur)->findChildren<QRadioButton*>().at(static_cast<qsizetype>(kind));
  QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
}

void Window::Press(Button button) {
  const TButton* target = button == Button::Zeichnen   ? form_->btnZeichne
                          : button == Button::Loeschen ? form_->btnLoeschen
                                                       : form_->btnWiderrufen;
  QTest::mouseClick(WidgetOf(*target), Qt::LeftButton);
}

void Window::Draw(const Figure& figure) {
  const bool hasHoehe = figure.kind == Kind::Rechteck || figure.kind == Kind::Dreieck;
  Type(Field::X, std::to_string(figure.x));
  Type(Field::Y, std::to_string(figure.y));
  Type(Field::Breite, std::to_string(figure.breite));
  Type(Field::Hoehe, hasHoehe ? std::to_string(figure.hoehe) : "");
  Choose(figure.kind);
  Press(Button::Zeichnen);
}

// The map: ' ' white in both, '#' the same colour in both, '-' only the
// expected picture has ink, '+' only the surface has it, '?' other colours.
std::string PictureDifference(const TBitmap& expected, const TBitmap& actual) {
  const ::testing::AssertionResult same = BitmapsEqual(expected, actual);
  return same ? std::string() : same.message();
}

namespace {

class NoWidgetLeft : public ::testing::Environment {
 public:
  void TearDown() override {
    QStringList windows;
    for (const QWidget* window : QApplication::topLevelWidgets())
      windows << QString::fromLatin1(window->metaObject()->className()) + " '" + window->windowTitle() + "'";
    EXPECT_TRUE(QApplication::allWidgets().isEmpty())
        << QApplication::allWidgets().size() << " widgets were never deleted, in the windows "
        << windows.join(QStringLiteral(", ")).toStdString();
  }
};

}  // namespace

void ExpectNoWidgetLeftAfterTheTests() {
  static const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new NoWidgetLeft);  // owned by GoogleTest
    return true;
  }();
  (void)registered;
}

namespace {

QtMessageHandler previousHandler = nullptr;

void DropSizeHintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

QuietSizeHintWarnings::QuietSizeHintWarnings() { previousHandler = qInstallMessageHandler(&DropSizeHintWarnings); }

QuietSizeHintWarnings::~QuietSizeHintWarnings() { qInstallMessageHandler(previousHandler); }

}  // namespace walk
