#pragma once

class TForm;

namespace native {
class Application;
}

// What a form asks of the application it belongs to, and all it asks: the
// native application its window joins, to be told that it closed, and the
// main form. The application object answers; the form does not know it.
class FormHost {
 public:
  // Null while the host has no native application yet.
  virtual native::Application* NativeApplication() const = 0;
  virtual void FormClosed(const TForm& form) = 0;
  // Null until the first form is made.
  virtual TForm* MainForm() const = 0;

 protected:
  ~FormHost() = default;
};

// The application object's, while there is one; null before and after.
FormHost* CurrentFormHost();
