#include <QCoreApplication>
#include <QPaintEvent>
#include <QPen>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>

#include "Dreieck.h"
#include "Figurenliste.h"
#include "Kreis.h"
#include "Quadrat.h"
#include "Rechteck.h"
#include "Rows.h"
#include "Surfaces.h"
#include "TForm.h"
#include "TImage.h"

namespace {

constexpr int kFigures = 10000;

// The program's surface, alone on a shown form, so that every drawing
// operation schedules a repaint as it does in the program.
class SurfaceForm : public TForm {
 public:
  explicit SurfaceForm(TComponent* Owner) : TForm(Owner) {
    SetBounds(0, 0, 640, 440);
    surface = CreateControl<TImage>("surface");
    surface->SetBounds(0, 0, kWidth, kHeight);
    surface->Canvas().Brush().Color = clWhite;
  }
  TImage* surface;
};

// What a figure is, enough to make it or to draw it with QPainter.
struct Figure {
  int kind;  // 0 circle, 1 rectangle, 2 square, 3 triangle
  std::int32_t x, y, breite, hoehe;
};

// All four kinds, anywhere on the surface and a little beyond, of every size
// up to two thirds of it. The same seed gives the same figures.
std::vector<Figure> MakeFigures() {
  std::mt19937_64 random(10);
  std::uniform_int_distribution<std::int32_t> kind(0, 3), x(-100, 600), y(-100, 400), size(1, 400);
  std::vector<Figure> figures;
  for (int i = 0; i < kFigures; ++i) {
    const std::int32_t fx = x(random), fy = y(random), breite = size(random), hoehe = size(random);
    const int k = kind(random);
    figures.push_back({k, fx, fy, breite, k == 0 || k == 2 ? breite : hoehe});
  }
  return figures;
}

std::unique_ptr<Formling> Make(const Figure& f) {
  switch (f.kind) {
    case 0:
      return std::make_unique<Kreis>(f.x, f.y, f.breite);
    case 1:
      return std::make_unique<Rechteck>(f.x, f.y, f.breite, f.hoehe);
    case 2:
      return std::make_unique<Quadrat>(f.x, f.y, f.breite);
    default:
      return std::make_unique<Dreieck>(f.x, f.y, f.breite, f.hoehe);
  }
}

// The same figures as a Qt developer would draw them: one painter on the
// image, ellipses with the white brush, outlines as polylines.
void Paint(QPainter& painter, const std::vector<Figure>& figures) {
  for (const Figure& f : figures) {
    const int right = f.x + f.breite, bottom = f.y + f.hoehe;
    if (f.kind == 0) {
      painter.drawEllipse(QRect(f.x, f.y, f.breite, f.hoehe));
    } else if (f.kind == 3) {
      const QPoint corners[] = {{right, bottom}, {f.x, bottom}, {(2 * f.x + f.breite) / 2, f.y}, {right, bottom}};
      painter.drawPolyline(corners, 4);
    } else {
      const QPoint corners[] = {{f.x, f.y}, {right, f.y}, {right, bottom}, {f.x, bottom}, {f.x, f.y}};
      painter.drawPolyline(corners, 5);
    }
  }
}

// The peer's window: a plain widget that shows a QImage.
class ImageView : public QWidget {
 public:
  ImageView() : image(kWidth, kHeight, QImage::Format_RGB32) { setGeometry(0, 0, 640, 440); }
  QImage image;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.drawImage(event->rect(), image, event->rect());
  }
};

std::vector<std::uint32_t> Pixels(const TBitmap& bitmap) {
  return {bitmap.Bits(), bitmap.Bits() + std::ptrdiff_t{bitmap.Width()} * bitmap.Height()};
}

Row UndoRow(const Repeats& repeats) {
  SurfaceForm form(nullptr);
  form.Show();
  TImage& surface = *form.surface;
  TCanvas& canvas = surface.Canvas();
  const auto wipe = [&] {
    canvas.FillRect({0, 0, surface.Width(), surface.Height()});
    QCoreApplication::processEvents();
  };
  const std::vector<Figure> figures = MakeFigures();

  // Drawn one by one, as "zeichnen" draws each: what the undo must bring back.
  wipe();
  for (const Figure& figure : figures) Make(figure)->zeichne(surface);
  QCoreApplication::processEvents();
  const std::vector<std::uint32_t> drawn = Pixels(*surface.Picture());

  // The same figures in the document, set aside by a clear.
  Figurenliste liste;
  for (const Figure& figure : figures) liste.append(Make(figure));
  const auto clear = [&] {
    wipe();
    liste.clear();
  };
  const auto undo = [&] {
    liste.restore([&](Formling& figure) { figure.zeichne(surface); });
    QCoreApplication::processEvents();  // the one repaint that shows them
  };
  clear();
  undo();
  if (Pixels(*surface.Picture()) != drawn) throw NotMeasured("the undo drew another picture than drawing one by one");
  if (liste.anzahl() != kFigures) throw NotMeasured("the undo lost figures");

  ImageView view;
  view.show();
  const auto wipeView = [&] {
    view.image.fill(Qt::white);
    view.update();
    QCoreApplication::processEvents();
  };
  const auto paintView = [&] {
    {
      QPainter painter(&view.image);
      QPen pen(Qt::black);
      pen.setCosmetic(true);
      painter.setPen(pen);
      painter.setBrush(Qt::white);
      Paint(painter, figures);
    }
    view.update();
    QCoreApplication::processEvents();
  };
  wipeView();
  paintView();

  const Medians m = Compare(repeats, {clear, undo}, {wipeView, paintView});
  Row row;
  row.name = "undo: 10000 figures";
  const auto perSecond = [](double seconds) { return Fixed(kFigures / seconds / 1e6, 2) + " M/s"; };
  row.ours = Milliseconds(m.a) + " " + perSecond(m.a);
  row.peer = Milliseconds(m.b) + " " + perSecond(m.b) + " QPainter";
  row.ratio = m.a / m.b;
  row.goal = "<= 0.30";
  row.met = row.ratio <= 0.3;
  row.note = "restore and redraw of the set-aside figures and the repaint after, against the same figures drawn "
             "by QPainter into a QImage that a plain QWidget shows, and its repaint; figures per second in "
             "millions; black pixels: ours " +
             std::to_string(Count(*surface.Picture(), clBlack)) + ", QPainter " + std::to_string(Count(view.image, qRgb(0, 0, 0)));
  return row;
}

}  // namespace

std::vector<Row> UndoRows(const Repeats& repeats) {
  return {Guarded("undo: 10000 figures", [&] { return UndoRow(repeats); })};
}
