/*
 * Turns the dropping of warnings on for a scope, without counting nested instances.
 */
#include "QuietDialogWarnings.h"

#include "GuiTestRun.h"

QuietDialogWarnings::QuietDialogWarnings() { GuiTestRun::DropDialogWarnings(true); }

QuietDialogWarnings::~QuietDialogWarnings() { GuiTestRun::DropDialogWarnings(false); }
