#pragma once

#include <windows.h>

// Handles the thread's messages until WM_QUIT.
void RunMessageLoop();

// For the message loops: lets the form of msg's window handle keyboard
// navigation first. False when the message is left to dispatch.
bool HandleDialogKeys(MSG& msg);
