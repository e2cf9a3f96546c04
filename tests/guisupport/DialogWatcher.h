#pragma once

#include <QObject>
#include <QString>
#include <Qt>
#include <vector>

// Answers the modal dialogs that an action opens, the way a user would: once
// a dialog is up and its event loop runs, a key goes to its focus widget.
// Records what each dialog showed.
class DialogWatcher : public QObject {
 public:
  struct Seen {
    QString caption;
    QString text;
    bool hasIcon = false;
    bool critical = false;
    QStringList buttons;
    QString defaultButton;
    QString owner;        // the caption of the window it is transient for
    bool closed = false;  // the key closed it
  };

  // key: Qt::Key_Return, Qt::Key_Enter or Qt::Key_Escape.
  explicit DialogWatcher(Qt::Key key = Qt::Key_Return);
  ~DialogWatcher() override;

  const std::vector<Seen>& seen() const { return seen_; }
  // The key for the dialogs still to come.
  void setKey(Qt::Key key) { key_ = key; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Qt::Key key_;
  std::vector<Seen> seen_;
};
