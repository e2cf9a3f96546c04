#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <string>

#include "Native.h"
#include "TextWindow.h"

// A one-line field on Qt: a QLineEdit whose every way in for the user's
// text (the paste keys, the context menu's paste, the selection's middle
// click, a drop, an input method) hands the text to the shared field first.
// QLineEdit lays out and measures its whole text at every key and every
// paint, the cursor's blink included: a long text is held here, and the
// line edit holds only a part of it around the cursor, moved along as the
// cursor reaches its ends.
class EditField final : public QLineEdit {
 public:
  EditField(QWidget* parent, native::ControlEvents& events);

  // The whole text, as UTF-8.
  std::string fullText() const;
  void setFullText(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  QString taken(const QString& text) const;
  void pasteFrom(QClipboard::Mode mode);
  void copyOut(bool cut);
  // The part around the cursor (whole-text positions), the selection from
  // the anchor where the part holds it.
  void showPart(qsizetype cursor, qsizetype anchor = -1);
  // The whole text from `from` on, `length` characters, replaced; the cursor after it.
  void replaceInFull(qsizetype from, qsizetype length, const QString& text);
  // Held whole again, or in part, as its length now asks.
  void fitHolding();
  void partEdited();
  void cursorMoved(int now);
  qsizetype anchor() const;

  native::ControlEvents& events_;
  TextWindow window_;
  bool syncing_ = false;
};
