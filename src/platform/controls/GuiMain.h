#pragma once

// The program's entry point. The platform's entry function (main, or
// wWinMain on Windows; the backend's EntryPoint.cpp) makes the application
// object, calls GuiMain, tears the application down (its forms first) and
// exits with GuiMain's result. Command-line arguments are not passed on.
int GuiMain();
