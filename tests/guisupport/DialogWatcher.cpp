/*
 * Filters the application's events to notice each message box as it is shown. The filter records
 * the box's contents at once and queues a zero timer, which sends the key and notes whether the
 * box closed. Events themselves pass on unchanged.
 */
#include "DialogWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

DialogWatcher::DialogWatcher(Qt::Key key) : key_(key) { qApp->installEventFilter(this); }

DialogWatcher::~DialogWatcher() { qApp->removeEventFilter(this); }

bool DialogWatcher::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QMessageBox*>(watched);
  // The property keeps a box that is shown again from being recorded and answered twice.
  if (box && event->type() == QEvent::Show && !box->property("watched").toBool()) {
    box->setProperty("watched", true);
    Seen seen;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.hasIcon = box->icon() != QMessageBox::NoIcon;
    seen.critical = box->icon() == QMessageBox::Critical;
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    if (QPushButton* def = box->defaultButton()) seen.defaultButton = def->text();
    if (const QWindow* parent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr)
      for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() == parent) seen.owner = window->windowTitle();
    seen_.push_back(seen);
    // An index stays valid when a later dialog makes the vector reallocate.
    const std::size_t index = seen_.size() - 1;
    // Deferred: the dialog's own event loop must be running to be ended.
    QPointer<QMessageBox> target(box);
    // With this as context, the timer is dropped if the watcher goes first.
    QTimer::singleShot(0, this, [this, target, index] {
      if (!target) return;
      QWidget* receiver = target->focusWidget() ? target->focusWidget() : target.data();
      QTest::keyClick(receiver, key_);
      // The key may have deleted the box, so the pointer is tested again.
      seen_[index].closed = !target || !target->isVisible();
    });
  }
  return QObject::eventFilter(watched, event);
}
