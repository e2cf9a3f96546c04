// Writes the program's main form as the page shows it before the program
// has loaded: its elements (HTML) and their style sheet, made by the
// browser backend from the form's own constructor, under node, without a
// page. usage: window-markup WINDOW.html WINDOW.css
#include <cstdio>
#include <fstream>
#include <string>

#include "Formling_u.h"
#include "TApplication.h"
#include "TFormImpl.h"
#include "WebForm.h"

namespace {

bool Write(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window-markup WINDOW.html WINDOW.css\n");
    return 2;
  }
  WebForm::SetPrerendering(true);
  TApplication application;
  Application = &application;
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->Show();
  auto& form = static_cast<WebForm&>(*Form1->impl().native);
  const bool written = Write(argv[1], form.prerenderedHtml() + "\n") && Write(argv[2], form.prerenderedCss());
  Application = nullptr;
  if (!written) std::fprintf(stderr, "window-markup: cannot write %s or %s\n", argv[1], argv[2]);
  return written ? 0 : 1;
}
