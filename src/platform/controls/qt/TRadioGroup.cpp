#include "TRadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QtAccess.h"
#include "QtConvert.h"

struct TRadioGroup::Items {
  QButtonGroup* group = nullptr;  // owned by the group box
};

namespace {

// Tab enters the group at its selected item (the first when none is), and
// the arrow keys move between the items.
void UpdateTabStop(const QButtonGroup& group) {
  const QList<QAbstractButton*> buttons = group.buttons();
  QAbstractButton* stop = group.checkedButton();
  if (!stop && !buttons.isEmpty()) stop = buttons.front();
  for (QAbstractButton* button : buttons) button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace

TRadioGroup::TRadioGroup(TForm& parent)
    : TControl(parent, NativeControl(std::make_unique<QGroupBox>())), items_(std::make_unique<Items>()) {
  auto* box = WidgetAs<QGroupBox>(*this);
  box->setFlat(false);
  // The items share the frame's height evenly, like a column of equal rows.
  auto* column = new QVBoxLayout(box);  // owned by box
  column->setSpacing(0);
  // Narrow insets, so that an item's text has the width of the frame.
  column->setContentsMargins(8, 2, 2, 2);
  QButtonGroup* group = new QButtonGroup(box);  // owned by box
  items_->group = group;
  group->setExclusive(true);
  QObject::connect(group, &QButtonGroup::buttonToggled, box, [group] { UpdateTabStop(*group); });
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::SetCaption(const std::string& caption) { WidgetAs<QGroupBox>(*this)->setTitle(ToQString(caption)); }

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
  auto* box = WidgetAs<QGroupBox>(*this);
  QButtonGroup& group = *items_->group;
  for (QAbstractButton* old : group.buttons()) {
    group.removeButton(old);
    delete old;
  }
  int id = 0;
  for (const std::string& item : items) {
    auto* button = new QRadioButton(ToQString(item), box);  // owned by box
    box->layout()->addWidget(button);
    group.addButton(button, id++);
  }
  UpdateTabStop(group);
}

int TRadioGroup::ItemIndex() const { return items_->group->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  QButtonGroup& group = *items_->group;
  QAbstractButton* target = group.button(index);
  if (target) {
    target->setChecked(true);
    return;
  }
  // An exclusive group refuses to uncheck its last button.
  group.setExclusive(false);
  for (QAbstractButton* button : group.buttons()) button->setChecked(false);
  group.setExclusive(true);
  UpdateTabStop(group);
}
