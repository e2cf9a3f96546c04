#pragma once

#include <string>

// Modal message centred on the screen, captioned with the application's
// title, no icon, one OK button that Enter and Escape press too. Returns
// when it is closed.
void ShowMessage(const std::string& text);
