#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Formling.h"

// The document: the figures on the surface, oldest first, and beside them the
// figures that the last clear took off it, kept so that the clear can be
// undone once. Each figure is owned by exactly one of the two lists. Both
// grow without limit: every figure drawn can be brought back by an undo,
// however many there are.
class Figurenliste {
 public:
  // Nothing has been drawn since the surface was last wiped while this is 0.
  std::size_t anzahl() const { return figuren.size(); }
  std::size_t anzahlGeloescht() const { return geloescht.size(); }
  const Formling& figur(std::size_t index) const { return *figuren.at(index); }
  const Formling& geloeschteFigur(std::size_t index) const { return *geloescht.at(index); }

  // What the surface shows, in words for a screen reader: "leer", or the
  // number of figures and each one in drawing order, e.g. "2 Figuren: Kreis
  // x 10, y 20, Breite 100; Quadrat x 5, y 5, Breite 60". A listener hears it
  // in one piece, so beyond kBeschriebene figures only the newest are listed,
  // the ones just drawn: "25 Figuren, die letzten 20: ...".
  std::string beschreibung() const;
  static constexpr std::size_t kBeschriebene = 20;

  // Makes room for one more figure, as the list grows when it is full
  // (doubling); throws std::bad_alloc when there is no memory for it. The
  // program calls it before it draws a figure: the append after the drawing
  // then cannot fail, and a figure is on the surface only when it is kept.
  void makeRoom();
  // Takes a figure that is already on the surface; after makeRoom without
  // allocating.
  void append(std::unique_ptr<Formling> figur);
  // After the surface was wiped: releases the figures of the previous clear
  // and sets the shown ones aside. Allocates nothing.
  void clear();
  // Brings the set-aside figures back behind the shown ones (there are none
  // when the program calls it) and hands each to zeichne, oldest first. The
  // figures are back in the list before the first is handed over, so a
  // failure while drawing loses none of them. Behind no shown figures it
  // allocates nothing, so that an undo works when memory has run out;
  // behind others, if their room cannot be had, the figures stay set aside.
  void restore(const std::function<void(Formling&)>& zeichne);

 private:
  std::vector<std::unique_ptr<Formling>> figuren;
  std::vector<std::unique_ptr<Formling>> geloescht;
};
