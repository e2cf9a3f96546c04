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
// for (at this length 2 % of a core while the cursor blinks, 7 ms a key).
constexpr std::size_t kWhole = 65536;

qsizetype Size(std::size_t n) { return static_cast<qsizetype>(n); }
std::size_t Units(qsizetype n) { return static_cast<std::size_t>(n); }

}  // namespace

EditField::EditField(QWidget* parent, native::ControlEvents& events)
    : QLineEdit(parent), events_(events), window_(kWhole) {
  setMaxLength(std::numeric_limits<int>::max());
  QObject::connect(this, &QLineEdit::textChanged, this, [this] { partEdited(); });
  QObject::connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) { cursorMoved(now); });
}

// Read as it is held, without a copy of a long text on the way.
std::string EditField::fullText() const {
  if (!window_.windowed()) return FromQString(text());
  return FromQString(QStringView(window_.full().data(), Size(window_.full().size())));
}

void EditField::setFullText(const QString& text) {
  if (window_.Set(text.toStdU16String())) {
    showPart(Size(window_.full().size()));  // at the end, as QLineEdit puts it
    return;
  }
  syncing_ = true;
  setText(text);
  syncing_ = false;
}

void EditField::showPart(qsizetype cursor, qsizetype anchor) {
  const QString part = QString::fromStdU16String(window_.PartAround(Units(cursor)));
  const qsizetype start = Size(window_.start());
  syncing_ = true;
  setText(part);
  if (anchor >= 0 && anchor != cursor) {
    const qsizetype from = Size(window_.InPart(Units(anchor)));
    setSelection(static_cast<int>(from), static_cast<int>(cursor - start - from));
  } else {
    setCursorPosition(static_cast<int>(cursor - start));
  }
  syncing_ = false;
}

void EditField::fitHolding() {
  if (window_.ShouldHoldWhole()) {
    const qsizetype cursor = Size(window_.start()) + cursorPosition();
    const QString whole = QString::fromStdU16String(window_.Release());
    syncing_ = true;
    setText(whole);
    setCursorPosition(static_cast<int>(cursor));
    syncing_ = false;
  } else if (window_.ShouldWindow(Units(text().size()))) {
    const qsizetype cursor = cursorPosition();
    const qsizetype from = anchor();
    window_.Take(text().toStdU16String());
    showPart(cursor, from);
  }
}

// The line edit's own edits (keys, undo, a drop) change the part: the whole
// text follows. Moving what is held waits until the edit is done.
void EditField::partEdited() {
  if (syncing_) return;
  if (window_.windowed()) window_.PartEdited(text().toStdU16String());
  if (window_.ShouldHoldWhole() || window_.ShouldWindow(Units(text().size())))
    QMetaObject::invokeMethod(this, [this] { fitHolding(); }, Qt::QueuedConnection);
}

// At an end of the part with more text beyond it, the part moves along.
void EditField::cursorMoved(int now) {
  if (syncing_ || !window_.windowed()) return;
  if (!hasSelectedText()) window_.setAll(false);
  if (!window_.AtEdge(Units(now))) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (window_.windowed())
          showPart(Size(window_.start()) + cursorPosition(), hasSelectedText() ? anchor() : -1);
      },
      Qt::QueuedConnection);
}

// The selection's other end, in the whole text; the cursor without one.
qsizetype EditField::anchor() const {
  const qsizetype start = Size(window_.start());
  if (!hasSelectedText()) return start + cursorPosition();
  const qsizetype first = selectionStart();
  return start + (cursorPosition() == first ? selectionEnd() : first);
}

void EditField::replaceInFull(qsizetype from, qsizetype length, const QString& text) {
  if (!window_.windowed()) window_.Take(this->text().toStdU16String());
  window_.Replace(Units(from), Units(length), text.toStdU16String());
  showPart(from + text.size());
  fitHolding();
}

QString EditField::taken(const QString& text) const { return ToQString(events_.Inserting(FromQString(text))); }

// As QLineEdit's own paste: the selection goes, also when nothing is taken.
// A text that would make the line edit's long goes into the whole text.
void EditField::pasteFrom(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  if (pasted.isEmpty() && !hasSelectedText() && !window_.all()) return;
  const QString text = taken(pasted);
  if (!window_.windowed() && window_.FitsWhole(Units(this->text().size() - selectedText().size() + text.size()))) {
    insert(text);
    return;
  }
  const qsizetype start = Size(window_.start());
  if (window_.all()) {
    replaceInFull(0, Size(window_.full().size()), text);
  } else if (hasSelectedText()) {
    replaceInFull(start + selectionStart(), selectedText().size(), text);
  } else {
    replaceInFull(start + cursorPosition(), 0, text);
  }
}

void EditField::copyOut(bool cut) {
  if (!window_.all()) {
    if (cut)
      QLineEdit::cut();
    else
      QLineEdit::copy();
    return;
  }
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(window_.full()));
  if (cut && !isReadOnly()) replaceInFull(0, Size(window_.full().size()), QString());
}

void EditField::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    pasteFrom(QClipboard::Clipboard);
    event->accept();
    return;
  }
  if (window_.windowed()) {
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
      window_.setAll(false);
      showPart(toStart || selectToStart ? 0 : Size(window_.full().size()), selectToStart || selectToEnd ? from : -1);
      event->accept();
      return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
      selectAll();
      window_.setAll(true);
      event->accept();
      return;
    }
    if (window_.all() && (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut))) {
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
  if (window_.windowed() && hasSelectedText() && Units(selectedText().size()) == window_.shown()) window_.setAll(true);
}

// On X11 a middle click pastes the selection.
void EditField::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
    deselect();
    window_.setAll(false);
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
    window_.setAll(window_.windowed());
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
