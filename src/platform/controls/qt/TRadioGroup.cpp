#include "TRadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QtConvert.h"

TRadioGroup::TRadioGroup(TForm& parent) : TControl(parent, std::make_unique<QGroupBox>()) {
  auto* box = static_cast<QGroupBox*>(widget());
  box->setFlat(false);
  // The items share the frame's height evenly, like a column of equal rows.
  auto* column = new QVBoxLayout(box);  // owned by box
  column->setSpacing(0);
  // Narrow insets, so that an item's text has the width of the frame.
  column->setContentsMargins(8, 2, 2, 2);
  group_ = new QButtonGroup(box);  // owned by box
  group_->setExclusive(true);
  QObject::connect(group_, &QButtonGroup::buttonToggled, box, [this] { updateTabStop(); });
}

// Tab enters the group at its selected item (the first when none is), and
// the arrow keys move between the items.
void TRadioGroup::updateTabStop() {
  const QList<QAbstractButton*> buttons = group_->buttons();
  QAbstractButton* stop = group_->checkedButton();
  if (!stop && !buttons.isEmpty()) stop = buttons.front();
  for (QAbstractButton* button : buttons) button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioGroup::SetCaption(const std::string& caption) {
  static_cast<QGroupBox*>(widget())->setTitle(ToQString(caption));
}

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
  auto* box = static_cast<QGroupBox*>(widget());
  for (QAbstractButton* old : group_->buttons()) {
    group_->removeButton(old);
    delete old;
  }
  int id = 0;
  for (const std::string& item : items) {
    auto* button = new QRadioButton(ToQString(item), box);  // owned by box
    box->layout()->addWidget(button);
    group_->addButton(button, id++);
  }
  updateTabStop();
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  QAbstractButton* target = group_->button(index);
  if (target) {
    target->setChecked(true);
    return;
  }
  // An exclusive group refuses to uncheck its last button.
  group_->setExclusive(false);
  for (QAbstractButton* button : group_->buttons()) button->setChecked(false);
  group_->setExclusive(true);
  updateTabStop();
}
