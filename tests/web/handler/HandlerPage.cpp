// The page that handler_test.js drives: the browser backend under the shared
// controls, with one handler that shows a message, changes its button's
// caption once the message has closed and then throws; the handler guard
// shows the exception in a message of its own.
#include "Dialogs.h"
#include "Exception.h"
#include "GuiMain.h"
#include "TApplication.h"
#include "TButton.h"
#include "TForm.h"

namespace {

class HandlerForm : public TForm {
 public:
  explicit HandlerForm(TComponent* Owner) : TForm(Owner) {
    SetCaption("Handler");
    SetBounds(0, 0, 200, 100);
    TButton* button = CreateControl<TButton>("melden");
    button->SetBounds(16, 16, 120, 25);
    button->SetCaption("melden");
    button->SetTabOrder(0);
    int clicks = 0;
    button->OnClick = [button, clicks](TObject*) mutable {
      ShowMessage("Meldung " + std::to_string(++clicks));
      button->SetCaption("gemeldet " + std::to_string(clicks));
      throw Exception("nach der Meldung " + std::to_string(clicks));
    };
  }
};

HandlerForm* form = nullptr;

}  // namespace

int GuiMain() {
  Application->Initialize();
  Application->SetTitle("Handler");
  Application->CreateForm(form);
  Application->Run();
  return 0;
}
