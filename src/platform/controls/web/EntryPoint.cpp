/*
 * Hands control to RunGuiMain and returns its result as exit status.
 */
#include "ProgramMain.h"

int main() { return RunGuiMain(); }
