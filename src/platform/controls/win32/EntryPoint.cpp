#include <windows.h>

#include "ProgramMain.h"

// The Windows GUI entry point; the program reads no command line.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunGuiMain(); }
