/*
 * Runs a form's create handler, if set, under RunGuarded, so its exceptions never reach adoptForm.
 */
#include "FormCreation.h"

#include "EventGuard.h"
#include "TForm.h"

void RunCreateEvent(TForm& form) {
  RunGuarded([&form] {
    if (form.OnCreate) form.OnCreate(&form);
  });
}
