/*
 * Starts the program: Initialize precedes CreateForm because the form's native window is made with
 * the native application.
 */
#include "Exception.h"
#include "Formling_u.h"
#include "GuiMain.h"
#include "TApplication.h"

int GuiMain() {
  try {
    Application->SetProgramName("zeichnen");
    Application->Initialize();
    Application->SetTitle("Zeichnen");
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const Exception& e) {
    Application->ShowException(e);
  }
  return 0;
}
