/*
 * Builds a form of labelled and unlabelled fields, shows it, and compares what Qt's accessibility
 * interfaces report with what the controls were given. The fixture makes a new form for each test
 * and waits for its window before the test reads anything. The small readers go from a control to
 * its widget and on to the widget's interface; they keep nothing between calls, so a test changes
 * a control first and then reads the new answer.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "QtAccess.h"
#include "TEdit.h"
#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TimeScale.h"

// What screen readers get from the controls, read through Qt's accessibility
// interfaces: the same ones its AT-SPI bridge serves.
namespace {

class TLabelledForm : public TForm {
 public:
  explicit TLabelledForm(TComponent* Owner) : TForm(Owner) {
    SetBounds(10, 10, 300, 200);
    // Labels made before their fields and after, one with a trailing blank;
    // a field without a label and a label without a field.
    breiteLabel = Label("breiteLabel", 10, "Breite");
    breite = Place<TEdit>("breite", 60, 10);
    breite->SetText("100");
    x = Place<TEdit>("x", 60, 40);
    // The trailing blank matters: the field's name is expected to be exactly "x: ", not trimmed.
    xLabel = Label("xLabel", 40, "x: ");
    alone = Place<TEdit>("alone", 60, 70);
    plain = Label("plain", 100, "Hinweis");
    image = Place<TImage>("image", 150, 10);
    // The link is made only here, once both controls exist; without it a label names no field,
    // however close it stands.
    breiteLabel->SetFocusControl(breite);
    xLabel->SetFocusControl(x);
  }

  TLabel* breiteLabel;
  TEdit* breite;
  TEdit* x;
  TLabel* xLabel;
  TEdit* alone;
  TLabel* plain;
  TImage* image;

 private:
  template <class T>
  T* Place(const char* name, int left, int top) {
    T* control = CreateControl<T>(name);
    control->SetBounds(left, top, 40, 21);
    return control;
  }
  TLabel* Label(const char* name, int top, const char* caption) {
    auto* label = Place<TLabel>(name, 10, top);
    label->SetCaption(caption);
    return label;
  }
};

// Qt keeps the interface in its own cache, so callers use the pointer but do not delete it.
QAccessibleInterface* Accessible(const TControl* control) {
  return QAccessible::queryAccessibleInterface(WidgetOf(*control));
}

std::string Name(const TControl* control) { return Accessible(control)->text(QAccessible::Name).toStdString(); }

std::string Description(const TControl* control) {
  return Accessible(control)->text(QAccessible::Description).toStdString();
}

// The interfaces that are related to the control as its labels.
std::vector<QAccessibleInterface*> LabelledBy(const TControl* control) {
  std::vector<QAccessibleInterface*> labels;
  // A pair carries a set of flags, so the label flag is tested on each pair rather than taken for
  // granted.
  for (const auto& [other, relation] : Accessible(control)->relations(QAccessible::Label))
    if (relation & QAccessible::Label) labels.push_back(other);
  return labels;
}

class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TLabelledForm>(nullptr);
    form->Show();
    // A fatal failure here keeps the test body from running on a form that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*form), ScaledMs(std::chrono::seconds(5))));
  }
  void TearDown() override { form.reset(); }

  std::unique_ptr<TLabelledForm> form;
};

TEST_F(AccessibilityTest, FieldIsNamedAndLabelledByItsLabelsCaption) {
  struct Row {
    const TEdit* field;
    const TLabel* label;
    const char* name;
  };
  for (const Row& row : {Row{form->breite, form->breiteLabel, "Breite"}, Row{form->x, form->xLabel, "x: "}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.label->FocusControl(), row.field);
    EXPECT_EQ(Accessible(row.field)->role(), QAccessible::EditableText);
    EXPECT_EQ(Name(row.field), row.name);
    EXPECT_EQ(Name(row.label), row.name);
    EXPECT_EQ(Accessible(row.field)->text(QAccessible::Value).toStdString(), row.field->Text());
    // Comparing pointers works because Qt hands out the same cached interface for a widget as long
    // as it lives.
    EXPECT_EQ(LabelledBy(row.field), std::vector<QAccessibleInterface*>{Accessible(row.label)});
  }
  EXPECT_EQ(form->plain->FocusControl(), nullptr);
}

TEST_F(AccessibilityTest, NoControlIsAnnouncedByItsInternalName) {
  // A field without a label has no name rather than an identifier.
  EXPECT_EQ(Name(form->alone), "");
  EXPECT_TRUE(LabelledBy(form->alone).empty());
  for (const TControl* control : std::vector<const TControl*>{form->breiteLabel, form->breite, form->x, form->xLabel,
                                                              form->alone, form->plain, form->image}) {
    SCOPED_TRACE(control->Name());
    // The comparison is exact, so a caption may come close to the identifier: "Breite" passes
    // beside "breite", and "x: " beside "x".
    EXPECT_NE(Name(control), control->Name());
  }
}

TEST_F(AccessibilityTest, ALabelLetGoOfNamesNothing) {
  // The name was derived from the link, so cutting it must empty both the name and the relation.
  form->xLabel->SetFocusControl(nullptr);
  EXPECT_EQ(form->xLabel->FocusControl(), nullptr);
  EXPECT_EQ(Name(form->x), "");
  EXPECT_TRUE(LabelledBy(form->x).empty());
}

TEST_F(AccessibilityTest, ImageIsAPictureDescribedWhenAsked) {
  EXPECT_EQ(Accessible(form->image)->role(), QAccessible::Graphic);
  EXPECT_EQ(Description(form->image), "") << "without a provider";
  form->image->SetAccessibleName("Zeichenfläche");
  int figures = 0;
  int asked = 0;
  // The lambda reads figures by reference, which is how the second reading sees 2 without a new
  // provider being set.
  form->image->SetDescriptionProvider([&] {
    ++asked;
    return std::to_string(figures) + " Figuren";
  });
  EXPECT_EQ(asked, 0) << "asked only when read";
  EXPECT_EQ(Name(form->image), "Zeichenfläche");
  EXPECT_EQ(Description(form->image), "0 Figuren");
  figures = 2;
  EXPECT_EQ(Description(form->image), "2 Figuren");
  // One call for each of the two descriptions read; reading the name in between did not ask.
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(Accessible(form->image)->state().focusable);
  form->image->SetDescriptionProvider(nullptr);  // it refers to this test's locals
}

}  // namespace
