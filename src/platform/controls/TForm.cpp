#include "TForm.h"

#include <algorithm>
#include <vector>

#include "FontRules.h"
#include "FormHost.h"
#include "Layout.h"
#include "TControlImpl.h"
#include "TFormImpl.h"

namespace {

// Every form there is, in the order they were made.
std::vector<const TForm::Impl*>& Forms() {
  static std::vector<const TForm::Impl*> forms;
  return forms;
}

}  // namespace

TForm::Impl::Impl(TForm& owner) : form(owner) { Forms().push_back(this); }

TForm::Impl::~Impl() { std::erase(Forms(), this); }

native::Form* TForm::Impl::MessageOwner() {
  for (const Impl* other : Forms())
    if (other->native && other->native->IsActive()) return other->native.get();
  const FormHost* host = CurrentFormHost();
  const TForm* main = host ? host->MainForm() : nullptr;
  return main ? main->impl().native.get() : nullptr;
}

TForm::TForm(TComponent* Owner) : TComponent(Owner), impl_(std::make_unique<Impl>(*this)) {
  FormHost* host = CurrentFormHost();
  impl_->native = native::MakeForm(*impl_, host ? host->NativeApplication() : nullptr);
}

TForm::~TForm() {
  controls_.clear();  // before the window that holds theirs
}

void TForm::SetCaption(const std::string& caption) { impl_->native->SetCaption(caption); }

std::string TForm::Caption() const { return impl_->native->Caption(); }

void TForm::SetBounds(int left, int top, int width, int height) {
  impl_->native->SetBounds(native::Bounds{left, top, width, height});
}

void TForm::SetColor(TColor color) { impl_->native->SetColor(color); }

void TForm::SetFont(const TFont& font) {
  impl_->font = font;
  for (const auto& control : controls_) {
    if (control->impl().ownFont) continue;
    control->impl().applyFont();
    control->impl().fitText();
  }
  impl_->changed();
}

native::Font TForm::Impl::nativeFont(const TFont& wanted) const {
  const auto chosen = faces.find(wanted.Name);
  return NativeFont(wanted, chosen != faces.end() ? chosen->second : wanted.Name);
}

// From the bounds the controls were given, whatever the size a label took
// and wherever the window has scrolled to.
void TForm::Impl::placed() {
  int width = 0;
  int height = 0;
  for (const auto& control : form.controls_) {
    const native::Bounds& b = control->impl().bounds;
    width = std::max(width, b.left + b.width);
    height = std::max(height, b.top + b.height);
  }
  native->SetScrollExtent(width, height);
}

void TForm::Impl::changed() {
  if (facesChosen) chooseFaces(false);
}

// Measured with the backend's own text measure at the form's density. When
// no face lets every caption fit, the last one the system has (the list
// ends with its narrowest); when it has none of them, the font's own name.
void TForm::Impl::chooseFaces(bool refont) {
  const auto fits = [this](const std::string& name, const std::string& face) {
    for (const auto& control : form.controls_) {
      const TControl::Impl& c = control->impl();
      if (c.font().Name != name) continue;
      const native::Font candidate = NativeFont(c.font(), face);
      const double ratio = c.control().PixelRatio();
      for (const TControl::Impl::Caption& caption : c.captions()) {
        const int room = DevicePixels(caption.width, ratio) - DevicePixels(caption.beside, ratio);
        if (!caption.text.empty() && native->MeasureText(candidate, caption.text).width > room) return false;
      }
    }
    return true;
  };
  // A few names at most: a list costs the browser build less code than a set.
  std::vector<std::string> names{font.Name};
  for (const auto& control : form.controls_) {
    const std::string& name = control->impl().font().Name;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::map<std::string, std::string> chosen;
  for (const std::string& name : names) {
    std::string face = name;
    for (const std::string& candidate : SubstituteFaces(name)) {
      if (!native->HasScalableFace(candidate)) continue;
      face = candidate;
      if (fits(name, candidate)) break;
    }
    chosen.emplace(name, face);
  }
  const bool differs = chosen != faces;
  faces = std::move(chosen);
  facesChosen = true;
  if (!refont && !differs) return;
  for (const auto& control : form.controls_) {
    control->impl().applyFont();
    control->impl().fitText();
  }
}

std::vector<TControl*> TForm::tabOrder() const {
  std::vector<TControl*> order;
  for (const auto& control : controls_)
    if (control->TabOrder() >= 0) order.push_back(control.get());
  std::stable_sort(order.begin(), order.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  return order;
}

// The first time, the tab order is set before the window shows, so that a
// backend makes its controls in it, and its first tab stop takes the focus.
// A control is entered through its parts (the radio items), which decide
// themselves which of them Tab stops at; its labels come right before it,
// where screen readers look for a control's name.
void TForm::Show() {
  if (!impl_->facesChosen) impl_->chooseFaces(true);
  if (shown_) {
    impl_->native->Show();
    return;
  }
  shown_ = true;
  std::vector<native::Control*> order;
  native::Control* first = nullptr;
  const auto visit = [&](const TControl::Impl::Part& part) {
    order.push_back(part.control.get());
    if (!first && part.tabStop) first = part.control.get();
  };
  for (TControl* control : tabOrder()) {
    for (TControl* label : control->impl().labels) visit(label->impl().native);
    for (const TControl::Impl::Part& part : control->impl().parts) visit(part);
    visit(control->impl().native);
  }
  impl_->native->SetTabOrder(order);
  impl_->native->Show();
  if (first) impl_->native->Focus(*first);
}

// Closing only hides; what closing the main form means is the application's.
void TForm::Close() {
  impl_->native->Hide();
  if (FormHost* host = CurrentFormHost()) host->FormClosed(*this);
}
