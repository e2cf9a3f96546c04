#pragma once

#include <memory>
#include <string>
#include <vector>

// The key that answers a message dialog.
enum class DialogKey { Return, Enter, Escape };

// A message dialog as it was shown.
struct SeenDialog {
  std::string caption;
  std::string text;
  bool hasIcon = false;
  bool errorIcon = false;
  std::vector<std::string> buttons;
  std::string defaultButton;
  std::string owner;    // the caption of the form it belongs to, "" for none
  bool closed = false;  // the answering key closed it
};

// While it lives, every message dialog that opens is read and then answered
// with a key, as a user would, once its own modal loop runs. One
// implementation per backend; the window and the control driver share it.
class DialogAnswers {
 public:
  DialogAnswers();
  ~DialogAnswers();
  DialogAnswers(const DialogAnswers&) = delete;
  DialogAnswers& operator=(const DialogAnswers&) = delete;

  // The key for the dialogs still to come (Return unless set otherwise).
  void AnswerWith(DialogKey key);
  // The dialogs seen so far, oldest first.
  const std::vector<SeenDialog>& Seen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
