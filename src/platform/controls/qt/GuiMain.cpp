/*
 * Enters the shared start-up, whose result becomes the exit status.
 */
#include "GuiMain.h"

#include "ProgramMain.h"

int main() { return RunGuiMain(); }
