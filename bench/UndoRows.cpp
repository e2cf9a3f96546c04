#include <QCoreApplication>
#include <cstdint>
#include <memory>
#include <random>

#include "Dreieck.h"
#include "Figurenliste.h"
#include "Kreis.h"
#include "Quadrat.h"
#include "Rechteck.h"
#include "Rows.h"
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
    surface->SetBounds(0, 0, 600, 400);
    surface->Canvas().Brush().Color = clWhite;
  }
  TImage* surface;
};

// All four kinds, anywhere on the surface and a little beyond, of every size
// up to two thirds of it. The same seed gives the same figures.
std::vector<std::unique_ptr<Formling>> MakeFigures() {
  std::mt19937_64 random(10);
  std::uniform_int_distribution<std::int32_t> kind(0, 3), x(-100, 600), y(-100, 400), size(1, 400);
  std::vector<std::unique_ptr<Formling>> figures;
  for (int i = 0; i < kFigures; ++i) {
    const std::int32_t fx = x(random), fy = y(random), breite = size(random), hoehe = size(random);
    switch (kind(random)) {
      case 0:
        figures.push_back(std::make_unique<Kreis>(fx, fy, breite));
        break;
      case 1:
        figures.push_back(std::make_unique<Rechteck>(fx, fy, breite, hoehe));
        break;
      case 2:
        figures.push_back(std::make_unique<Quadrat>(fx, fy, breite));
        break;
      default:
        figures.push_back(std::make_unique<Dreieck>(fx, fy, breite, hoehe));
        break;
    }
  }
  return figures;
}

std::vector<std::uint32_t> Pixels(const TBitmap& bitmap) {
  return {bitmap.Bits(), bitmap.Bits() + bitmap.Width() * bitmap.Height()};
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

  // Drawn one by one, as "zeichnen" draws each; the figures stay with us.
  std::vector<std::unique_ptr<Formling>> figures = MakeFigures();
  const auto oneByOne = [&] {
    for (const auto& figure : figures) figure->zeichne(surface);
    QCoreApplication::processEvents();  // the one repaint that shows them
  };
  wipe();
  oneByOne();
  const std::vector<std::uint32_t> drawn = Pixels(*surface.Picture());

  // The same figures in the document, set aside by a clear.
  Figurenliste liste;
  for (auto& figure : MakeFigures()) liste.append(std::move(figure));
  const auto clear = [&] {
    wipe();
    liste.clear();
  };
  const auto undo = [&] {
    liste.restore([&](Formling& figure) { figure.zeichne(surface); });
    QCoreApplication::processEvents();
  };
  clear();
  undo();
  if (Pixels(*surface.Picture()) != drawn) throw NotMeasured("the undo drew another picture than drawing one by one");
  if (liste.anzahl() != kFigures) throw NotMeasured("the undo lost figures");

  const Medians m = Compare(repeats, {clear, undo}, {wipe, oneByOne});
  Row row;
  row.name = "undo: 10000 figures";
  const auto perSecond = [](double seconds) { return Fixed(kFigures / seconds / 1e6, 2) + " M/s"; };
  row.ours = Milliseconds(m.a) + " " + perSecond(m.a);
  row.peer = Milliseconds(m.b) + " " + perSecond(m.b) + " one by one";
  row.ratio = m.a / m.b;
  row.goal = "<= 1.50";
  row.met = row.ratio <= 1.5;
  row.note = "restore and redraw of the set-aside figures, and the repaint after, against the figures' own "
             "drawing calls one after another, and the repaint after; figures per second in millions";
  return row;
}

}  // namespace

std::vector<Row> UndoRows(const Repeats& repeats) {
  return {Guarded("undo: 10000 figures", [&] { return UndoRow(repeats); })};
}
