#include "ControlDriver.h"

// What the control driver does alike on every backend.

void ControlDriver::AnswerDialogsWith(DialogKey key) { answers_.AnswerWith(key); }

const std::vector<SeenDialog>& ControlDriver::Dialogs() const { return answers_.Seen(); }
