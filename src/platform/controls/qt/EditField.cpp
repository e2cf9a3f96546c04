#include "EditField.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <limits>

#include "QtConvert.h"

EditField::EditField(QWidget* parent, native::ControlEvents& events) : QLineEdit(parent), events_(events) {
  setMaxLength(std::numeric_limits<int>::max());
}

QString EditField::taken(const QString& text) const { return ToQString(events_.Inserting(FromQString(text))); }

// As QLineEdit's own paste: the selection goes, also when nothing is taken.
void EditField::pasteFrom(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  const QString text = QGuiApplication::clipboard()->text(mode);
  if (text.isEmpty() && !hasSelectedText()) return;
  insert(taken(text));
}

void EditField::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    pasteFrom(QClipboard::Clipboard);
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// On X11 a middle click pastes the selection.
void EditField::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
    deselect();
    pasteFrom(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// The standard menu, its paste action pasting through the shared field.
void EditField::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
    QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
    QObject::connect(paste, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
  }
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
