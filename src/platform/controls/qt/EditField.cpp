#include "EditField.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <limits>

#include "QtConvert.h"

namespace {

// Texts up to this many characters are held whole, as QLineEdit is built
// for (at this length 2 % of a core while the cursor blinks, 7 ms a key);
// a longer one goes into the part, which is wider than any field shows. Held whole again only at half the length, so that typing at the
// limit does not move the text back and forth.
constexpr qsizetype kWhole = 65536;
constexpr qsizetype kPart = 4096;

}  // namespace

EditField::EditField(QWidget* parent, native::ControlEvents& events) : QLineEdit(parent), events_(events) {
  setMaxLength(std::numeric_limits<int>::max());
  QObject::connect(this, &QLineEdit::textChanged, this, [this] { partEdited(); });
  QObject::connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) { cursorMoved(now); });
}

void EditField::setFullText(const QString& text) {
  all_ = false;
  if (text.size() <= kWhole) {
    windowed_ = false;
    full_.clear();
    start_ = 0;
    syncing_ = true;
    setText(text);
    syncing_ = false;
    return;
  }
  windowed_ = true;
  full_ = text;
  showPart(full_.size());  // at the end, as QLineEdit puts it
}

void EditField::showPart(qsizetype cursor, qsizetype anchor) {
  start_ = std::clamp<qsizetype>(cursor - kPart / 2, 0, std::max<qsizetype>(0, full_.size() - kPart));
  // Never half a surrogate pair at either end.
  if (start_ > 0 && full_.at(start_).isLowSurrogate()) --start_;
  qsizetype length = std::min(kPart, full_.size() - start_);
  if (start_ + length < full_.size() && full_.at(start_ + length - 1).isHighSurrogate()) ++length;
  const QString part = full_.mid(start_, length);
  shown_ = part.size();
  syncing_ = true;
  setText(part);
  if (anchor >= 0 && anchor != cursor) {
    const qsizetype from = std::clamp<qsizetype>(anchor, start_, start_ + shown_) - start_;
    setSelection(static_cast<int>(from), static_cast<int>(cursor - start_ - from));
  } else {
    setCursorPosition(static_cast<int>(cursor - start_));
  }
  syncing_ = false;
}

void EditField::fitHolding() {
  if (windowed_ && full_.size() <= kWhole / 2) {
    const qsizetype cursor = start_ + cursorPosition();
    windowed_ = false;
    start_ = 0;
    syncing_ = true;
    setText(full_);
    setCursorPosition(static_cast<int>(cursor));
    syncing_ = false;
    full_.clear();
  } else if (!windowed_ && text().size() > kWhole) {
    const qsizetype cursor = cursorPosition();
    const qsizetype from = anchor();
    full_ = text();
    windowed_ = true;
    showPart(cursor, from);
  }
}

// The line edit's own edits (keys, undo, a drop) change the part: the whole
// text follows. Moving what is held waits until the edit is done.
void EditField::partEdited() {
  if (syncing_) return;
  if (windowed_) {
    const QString part = text();
    if (all_) {
      full_ = part;
      start_ = 0;
    } else {
      full_.replace(start_, shown_, part);
    }
    shown_ = part.size();
    all_ = false;
  }
  const bool refit = windowed_ ? full_.size() <= kWhole / 2 : text().size() > kWhole;
  if (refit) QMetaObject::invokeMethod(this, [this] { fitHolding(); }, Qt::QueuedConnection);
}

// At an end of the part with more text beyond it, the part moves along.
void EditField::cursorMoved(int now) {
  if (syncing_ || !windowed_) return;
  if (!hasSelectedText()) all_ = false;
  const bool atStart = now == 0 && start_ > 0;
  const bool atEnd = now == shown_ && start_ + shown_ < full_.size();
  if (!atStart && !atEnd) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (windowed_) showPart(start_ + cursorPosition(), hasSelectedText() ? anchor() : -1);
      },
      Qt::QueuedConnection);
}

// The selection's other end, in the whole text; the cursor without one.
qsizetype EditField::anchor() const {
  if (!hasSelectedText()) return start_ + cursorPosition();
  const qsizetype first = selectionStart();
  return start_ + (cursorPosition() == first ? selectionEnd() : first);
}

void EditField::replaceInFull(qsizetype from, qsizetype length, const QString& text) {
  if (!windowed_) {
    full_ = this->text();
    windowed_ = true;
    start_ = 0;
  }
  full_.replace(from, length, text);
  all_ = false;
  showPart(from + text.size());
  fitHolding();
}

QString EditField::taken(const QString& text) const { return ToQString(events_.Inserting(FromQString(text))); }

// As QLineEdit's own paste: the selection goes, also when nothing is taken.
// A text that would make the line edit's long goes into the whole text.
void EditField::pasteFrom(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  if (pasted.isEmpty() && !hasSelectedText() && !all_) return;
  const QString text = taken(pasted);
  if (!windowed_ && this->text().size() - selectedText().size() + text.size() <= kWhole) {
    insert(text);
    return;
  }
  if (all_) {
    replaceInFull(0, full_.size(), text);
  } else if (hasSelectedText()) {
    replaceInFull(start_ + selectionStart(), selectedText().size(), text);
  } else {
    replaceInFull(start_ + cursorPosition(), 0, text);
  }
}

void EditField::copyOut(bool cut) {
  if (!all_) {
    if (cut)
      QLineEdit::cut();
    else
      QLineEdit::copy();
    return;
  }
  QGuiApplication::clipboard()->setText(full_);
  if (cut && !isReadOnly()) replaceInFull(0, full_.size(), QString());
}

void EditField::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    pasteFrom(QClipboard::Clipboard);
    event->accept();
    return;
  }
  if (windowed_) {
    const bool toStart = event->matches(QKeySequence::MoveToStartOfLine) ||
                         event->matches(QKeySequence::MoveToStartOfDocument);
    const bool toEnd =
        event->matches(QKeySequence::MoveToEndOfLine) || event->matches(QKeySequence::MoveToEndOfDocument);
    const bool selectToStart = event->matches(QKeySequence::SelectStartOfLine) ||
                               event->matches(QKeySequence::SelectStartOfDocument);
    const bool selectToEnd =
        event->matches(QKeySequence::SelectEndOfLine) || event->matches(QKeySequence::SelectEndOfDocument);
    if (toStart || toEnd || selectToStart || selectToEnd) {
      const qsizetype from = anchor();
      all_ = false;
      showPart(toStart || selectToStart ? 0 : full_.size(), selectToStart || selectToEnd ? from : -1);
      event->accept();
      return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
      selectAll();
      all_ = true;
      event->accept();
      return;
    }
    if (all_ && (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut))) {
      copyOut(event->matches(QKeySequence::Cut));
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

// Tab into a field selects its text, the whole of it.
void EditField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (windowed_ && hasSelectedText() && selectedText().size() == shown_) all_ = true;
}

// On X11 a middle click pastes the selection.
void EditField::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
    deselect();
    all_ = false;
    pasteFrom(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// The standard menu, its paste, copy and cut through the field, its select
// all selecting the whole text.
void EditField::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  const auto redirect = [this, menu](const char* name, auto action) {
    if (auto* item = menu->findChild<QAction*>(QString::fromLatin1(name))) {
      QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
      QObject::connect(item, &QAction::triggered, this, action);
    }
  };
  redirect("edit-paste", [this] { pasteFrom(QClipboard::Clipboard); });
  redirect("edit-copy", [this] { copyOut(false); });
  redirect("edit-cut", [this] { copyOut(true); });
  redirect("select-all", [this] {
    selectAll();
    all_ = windowed_;
  });
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void EditField::dropEvent(QDropEvent* event) {
  const QMimeData* dropped = event->mimeData();
  if (!dropped || !dropped->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  QMimeData takenData;
  takenData.setText(taken(dropped->text()));
  QDropEvent drop(event->position(), event->possibleActions(), &takenData, event->buttons(), event->modifiers());
  drop.setDropAction(event->proposedAction());
  QLineEdit::dropEvent(&drop);
  event->setDropAction(drop.dropAction());
  event->setAccepted(drop.isAccepted());
}

void EditField::inputMethodEvent(QInputMethodEvent* event) {
  if (event->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent committed(event->preeditString(), event->attributes());
  committed.setCommitString(taken(event->commitString()), event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(&committed);
  event->setAccepted(committed.isAccepted());
}
