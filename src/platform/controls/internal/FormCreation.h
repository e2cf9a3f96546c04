#pragma once

class TForm;

// Runs the form's create event as the application does for the forms it
// makes: what the event lets escape goes to the exception display. Tests run
// it for forms they make themselves.
void RunCreateEvent(TForm& form);
