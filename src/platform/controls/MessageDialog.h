#pragma once

#include <string>

enum class MessageIcon { None, Error };

// The backend's modal message: centred on the screen, with one OK button
// that Enter and Escape press too. Returns when it is closed.
void ShowMessageDialog(const std::string& caption, const std::string& text, MessageIcon icon);
