/*
 * Queries accessible names, relations and descriptions while a WindowDriver types, chooses and
 * clicks. One test ties the edit fields to their labels; the other follows the surface's
 * description through drawing, clearing and undoing, including commands that are refused and must
 * leave it unchanged.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <string>
#include <utility>
#include <vector>

#include "Formling_u.h"
#include "QtAccess.h"
#include "WindowDriver.h"

// What a screen reader gets from the program's window, read through the
// interfaces that Qt's AT-SPI bridge serves.
namespace {

// Qt caches the returned interface and frees it itself, so callers must not delete it.
QAccessibleInterface* Accessible(const TControl* control) {
  return QAccessible::queryAccessibleInterface(WidgetOf(*control));
}

std::string Name(const TControl* control) { return Accessible(control)->text(QAccessible::Name).toStdString(); }

class WindowAccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window.Shown()); }

  // The loop indexes fields by the number of edits, so it needs four entries, in the order x, y,
  // Breite, Höhe.
  void Draw(const char* kind, const std::vector<std::string>& fields) {
    const std::vector<TEdit*> edits = {form.edtX, form.edtY, form.edtBreite, form.edtHoehe};
    for (std::size_t i = 0; i < edits.size(); ++i) window.Type(*edits[i], fields[i]);
    window.ChooseItem(*form.rbgFigur, window.ItemNamed(*form.rbgFigur, kind));
    window.Click(*form.btnZeichne);
  }

  std::string Description() const {
    return Accessible(form.zeichenflaeche)->text(QAccessible::Description).toStdString();
  }

  WindowDriver window;
  // Initialised from window, which therefore has to be declared first.
  TForm1& form = window.Form();
};

TEST_F(WindowAccessibilityTest, FieldsByTheirLabelsNoControlByIdentifier) {
  const std::vector<std::pair<const TLabel*, const TEdit*>> pairs = {
      {form.Label1, form.edtX}, {form.Label2, form.edtY}, {form.Label3, form.edtBreite}, {form.Label4, form.edtHoehe}};
  for (const auto& [label, field] : pairs) {
    SCOPED_TRACE(label->Caption());
    EXPECT_EQ(label->FocusControl(), field);
    EXPECT_EQ(Name(field), label->Caption());
    // A matching name is not enough: the field must also be related to one label, and to the right
    // one.
    const auto related = Accessible(field)->relations(QAccessible::Label);
    ASSERT_EQ(related.size(), 1);
    EXPECT_EQ(related[0].first, Accessible(label));
  }
  const std::vector<const TControl*> controls = {
      form.btnZeichne, form.zeichenflaeche, form.btnLoeschen, form.btnWiderrufen, form.edtX,   form.Label1,  form.edtY,
      form.Label2,     form.edtBreite,      form.Label3,      form.edtHoehe,      form.Label4, form.rbgFigur};
  // Name(control) is what gets read out; control->Name() is an identifier such as edtX, which
  // tells a listener nothing.
  for (const TControl* control : controls) EXPECT_NE(Name(control), control->Name());
}

TEST_F(WindowAccessibilityTest, SurfaceDescribedAfterEveryCommand) {
  EXPECT_EQ(Accessible(form.zeichenflaeche)->role(), QAccessible::Graphic);
  EXPECT_EQ(Name(form.zeichenflaeche), "Zeichenfläche");
  EXPECT_EQ(Description(), "leer");

  const std::string beide = "2 Figuren: Rechteck x 10, y 20, Breite 100, Höhe 50; Kreis x 60, y 30, Breite 80";
  Draw("Rechteck", {"10", "20", "100", "50"});
  EXPECT_EQ(Description(), "1 Figur: Rechteck x 10, y 20, Breite 100, Höhe 50");
  Draw("Kreis", {"60", "30", "80", ""});
  EXPECT_EQ(Description(), beide);
  Draw("Rechteck", {"10", "20", "30", ""});  // incomplete: nothing drawn
  EXPECT_EQ(Description(), beide);
  window.Click(*form.btnLoeschen);
  EXPECT_EQ(Description(), "leer");
  window.Click(*form.btnWiderrufen);
  EXPECT_EQ(Description(), beide);
  // The undo before this one already took back the clear, so nothing is left aside to restore.
  window.Click(*form.btnWiderrufen);  // refused
  EXPECT_EQ(Description(), beide);
  std::vector<std::string> messages;
  for (const SeenDialog& seen : window.Dialogs()) messages.push_back(seen.text);
  // Clearing and the successful undo open no dialog, so just the two refused commands leave a
  // message, in the order they were given.
  EXPECT_EQ(messages, (std::vector<std::string>{"Eingabe unvollständig", "Widerrufen ist nicht mehr möglich!"}));
}

}  // namespace
