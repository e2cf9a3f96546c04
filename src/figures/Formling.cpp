/*
 * Supplies the wording that figures share, plus defaults that draw nothing; a subclass can append
 * more, as Rechteck does with its height.
 */
#include "Formling.h"

void Formling::zeichne(TImage&) {}

std::string Formling::beschreibung() const { return beschreibe("Formling"); }

std::string Formling::beschreibe(const char* art) const {
  return std::string(art) + " x " + std::to_string(x) + ", y " + std::to_string(y) + ", Breite " +
         std::to_string(breite);
}
