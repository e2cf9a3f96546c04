#pragma once

// What every platform's entry function does: makes the application object,
// calls GuiMain, tears the application down (its forms first) and returns
// GuiMain's result.
int RunGuiMain();
