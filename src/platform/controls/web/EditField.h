#pragma once

#include "Native.h"

// A one-line field in the page: an input element whose pastes go to the
// shared field first; the page's own paste would drop the line breaks and
// join the lines.
class EditField {
 public:
  // input: the field's element (WebDom.h).
  EditField(int input, native::ControlEvents& events);
  ~EditField();
  EditField(const EditField&) = delete;
  EditField& operator=(const EditField&) = delete;

 private:
  void paste();

  int input_;
  native::ControlEvents& events_;
  int listener_ = 0;
};
