#include "TRadioGroup.h"

#include "TControlImpl.h"

namespace {

// Tab enters the group at its selected item (the first when none is), and
// the arrow keys move between the items.
void UpdateTabStop(TControl::Impl& group) {
  std::size_t stop = 0;
  for (std::size_t i = 0; i < group.parts.size(); ++i) {
    if (group.parts[i].control->Checked()) {
      stop = i;
      break;
    }
  }
  for (std::size_t i = 0; i < group.parts.size(); ++i) group.setTabStop(group.parts[i], i == stop);
}

}  // namespace

TRadioGroup::TRadioGroup(TForm& parent) : TControl(parent, Impl::Make(parent, native::Kind::GroupFrame)) {
  impl().checkChanged = [this] { UpdateTabStop(impl()); };
}

void TRadioGroup::SetCaption(const std::string& caption) { impl().setCaption(caption); }

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
  std::vector<Impl::Part>& parts = impl().parts;
  parts.clear();
  for (const std::string& item : items) {
    Impl::Part part{impl().makePart(native::Kind::RadioItem)};
    part.control->SetText(item);
    parts.push_back(std::move(part));
  }
  UpdateTabStop(impl());
  impl().formChanged();
}

int TRadioGroup::ItemIndex() const {
  const std::vector<Impl::Part>& parts = impl().parts;
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].control->Checked()) return static_cast<int>(i);
  return -1;
}

// At most one item is checked: the new one first, then the others let go.
void TRadioGroup::SetItemIndex(int index) {
  std::vector<Impl::Part>& parts = impl().parts;
  const bool valid = index >= 0 && static_cast<std::size_t>(index) < parts.size();
  if (valid) parts[static_cast<std::size_t>(index)].control->SetChecked(true);
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!valid || i != static_cast<std::size_t>(index)) parts[i].control->SetChecked(false);
  UpdateTabStop(impl());
}
