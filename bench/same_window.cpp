// The peer of the start-up rows: the program's window written directly on
// Qt Widgets, as a Qt developer would, without our layer. The same 13
// controls with the same texts, fonts and sizes, and a white 600x400 image;
// what the program takes beyond this is what our layer and the program add.
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The same families as the program asks for, in pixels.
QFont Font(int pixels) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("sans-serif")});
  font.setPixelSize(pixels);
  return font;
}

class Surface : public QWidget {
 public:
  explicit Surface(QWidget* parent) : QWidget(parent), image_(600, 400, QImage::Format_RGB32) {
    image_.fill(Qt::white);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
  }

 private:
  QImage image_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Zeichenfläche"));
  window.setGeometry(160, 180, 767, 460);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0xE3, 0xE3, 0xE3));
  window.setPalette(palette);
  window.setFont(Font(11));

  (new Surface(&window))->setGeometry(136, 16, 600, 400);

  const auto label = [&](int left, int top, int width, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), &window);
    l->setFont(Font(13));
    l->setGeometry(left, top, width, 16);
    l->adjustSize();
  };
  label(24, 149, 12, "x: ");
  label(24, 184, 7, "y");
  label(6, 226, 35, "Breite");
  label(6, 257, 33, "Höhe");

  for (const auto& [top, text] : {std::pair{304, "zeichnen"}, {344, "löschen"}, {384, "löschen widerrufen"}})
    (new QPushButton(QString::fromUtf8(text), &window))->setGeometry(16, top, 97, 25);

  for (const auto& [top, text] : {std::pair{149, "edtX"}, {184, "edtY"}, {222, "edtBreite"}, {254, ""}})
    (new QLineEdit(QString::fromUtf8(text), &window))->setGeometry(48, top, 57, 21);

  auto* box = new QGroupBox(QStringLiteral("Formling"), &window);
  box->setGeometry(24, 8, 89, 121);
  auto* column = new QVBoxLayout(box);
  column->setSpacing(0);
  column->setContentsMargins(8, 2, 2, 2);
  auto* group = new QButtonGroup(box);
  for (const char* item : {"Kreis", "Rechteck", "Quadrat", "Dreieck"}) {
    auto* button = new QRadioButton(QString::fromUtf8(item), box);
    column->addWidget(button);
    group->addButton(button);
  }
  group->buttons().front()->setChecked(true);

  window.show();
  return QApplication::exec();
}
