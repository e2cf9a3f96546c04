#pragma once

// While it lives, drops the toolkit's warning that comes with every message
// dialog on a headless screen; a walk opens thousands of them.
class QuietDialogWarnings {
 public:
  QuietDialogWarnings();
  ~QuietDialogWarnings();
  QuietDialogWarnings(const QuietDialogWarnings&) = delete;
  QuietDialogWarnings& operator=(const QuietDialogWarnings&) = delete;
};
