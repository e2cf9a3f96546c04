/*
 * Moves ownership of the figures between a shown and a set-aside vector, so clearing and undoing
 * copy no figure, and puts the shown ones into words.
 */
#include "Figurenliste.h"

#include <algorithm>
#include <iterator>

void Figurenliste::makeRoom() {
  if (figuren.size() < figuren.capacity()) return;
  const std::size_t grown = figuren.size() < figuren.max_size() / 2 ? 2 * figuren.size() : figuren.max_size();
  // An empty list gives grown = 0, so the 1 secures a first slot; 8 full slots become 16.
  figuren.reserve(std::max<std::size_t>(grown, 1));
}

void Figurenliste::append(std::unique_ptr<Formling> figur) { figuren.push_back(std::move(figur)); }

void Figurenliste::clear() {
  // A second clear in a row moves an empty list here, leaving nothing to restore.
  geloescht = std::move(figuren);  // releases the previous clear's figures
  figuren.clear();
}

void Figurenliste::restore(const std::function<void(Formling&)>& zeichne) {
  const std::size_t erste = figuren.size();
  if (figuren.empty()) {
    figuren.swap(geloescht);
  } else {
    // Throws before it moves any when the room cannot be had.
    figuren.insert(figuren.end(), std::make_move_iterator(geloescht.begin()), std::make_move_iterator(geloescht.end()));
    geloescht.clear();
  }
  // Starts at the old size, so figures already shown are not drawn again.
  for (std::size_t i = erste; i < figuren.size(); ++i) zeichne(*figuren[i]);
}

std::string Figurenliste::beschreibung() const {
  if (figuren.empty()) return "leer";
  std::string text = std::to_string(figuren.size()) + (figuren.size() == 1 ? " Figur" : " Figuren");
  std::size_t erste = 0;
  if (figuren.size() > kBeschriebene) {
    // With 23 figures erste is 3, and indices 3 to 22 are listed.
    erste = figuren.size() - kBeschriebene;
    text += ", die letzten " + std::to_string(kBeschriebene);
  }
  for (std::size_t i = erste; i < figuren.size(); ++i) text += (i == erste ? ": " : "; ") + figuren[i]->beschreibung();
  return text;
}
