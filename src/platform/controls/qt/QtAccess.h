#pragma once

// For the platform's own code and for tests: the Qt widget behind a control
// or a form. The program itself never needs it.
class QWidget;
class TControl;
class TForm;

QWidget* WidgetOf(const TControl& control);
QWidget* WidgetOf(const TForm& form);

// Runs the form's create event as the application does for the forms it makes.
void RunCreateEvent(TForm& form);
