#include "DialogAnswers.h"

#include "DialogWatcher.h"
#include "QtConvert.h"

struct DialogAnswers::Impl {
  DialogWatcher watcher{Qt::Key_Return};
  // The watcher's records as plain text, converted as they come.
  std::vector<SeenDialog> dialogs;
  std::size_t closedBefore = 0;  // all dialogs before this one are closed
};

DialogAnswers::DialogAnswers() : impl_(std::make_unique<Impl>()) {}

DialogAnswers::~DialogAnswers() = default;

void DialogAnswers::AnswerWith(DialogKey key) {
  impl_->watcher.setKey(key == DialogKey::Escape  ? Qt::Key_Escape
                        : key == DialogKey::Enter ? Qt::Key_Enter
                                                  : Qt::Key_Return);
}

const std::vector<SeenDialog>& DialogAnswers::Seen() const {
  const std::vector<DialogWatcher::Seen>& seen = impl_->watcher.seen();
  std::vector<SeenDialog>& dialogs = impl_->dialogs;
  for (std::size_t i = dialogs.size(); i < seen.size(); ++i) {
    SeenDialog dialog;
    dialog.caption = FromQString(seen[i].caption);
    dialog.text = FromQString(seen[i].text);
    dialog.hasIcon = seen[i].hasIcon;
    dialog.errorIcon = seen[i].critical;
    for (const QString& button : seen[i].buttons) dialog.buttons.push_back(FromQString(button));
    dialog.defaultButton = FromQString(seen[i].defaultButton);
    dialog.owner = FromQString(seen[i].owner);
    dialogs.push_back(std::move(dialog));
  }
  // A dialog is closed after it was recorded; once closed, it stays so.
  std::size_t& settled = impl_->closedBefore;
  for (std::size_t i = settled; i < seen.size(); ++i) dialogs[i].closed = seen[i].closed;
  while (settled < dialogs.size() && dialogs[settled].closed) ++settled;
  return dialogs;
}
