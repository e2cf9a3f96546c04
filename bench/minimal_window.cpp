// The peer of the start-up rows: the least a Qt Widgets program can be, one
// empty top-level window of the program's size, so that what is compared is
// what the program adds, not the size of its backing store. With --label the
// window shows one line of text, for the rows that tell what text costs.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal"));
  window.setGeometry(160, 180, 767, 460);
  if (argc > 1 && std::strcmp(argv[1], "--label") == 0) (new QLabel(QStringLiteral("x: "), &window))->move(24, 149);
  window.show();
  return QApplication::exec();
}
