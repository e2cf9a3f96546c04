#include "Formling.h"

void Formling::zeichne(TImage&) {}
