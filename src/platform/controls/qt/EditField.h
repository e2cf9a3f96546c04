#pragma once

#include <QClipboard>
#include <QLineEdit>

#include "Native.h"

// A one-line field on Qt: a QLineEdit whose every way in for the user's
// text (the paste keys, the context menu's paste, the selection's middle
// click, a drop, an input method) hands the text to the shared field first.
class EditField final : public QLineEdit {
 public:
  EditField(QWidget* parent, native::ControlEvents& events);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  QString taken(const QString& text) const;
  void pasteFrom(QClipboard::Mode mode);

  native::ControlEvents& events_;
};
