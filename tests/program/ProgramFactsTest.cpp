/*
 * Checks a JSON file of facts about the program against the running form: bounds, captions,
 * accessible names, tab order, messages and the canvas calls of the figures. Each test gets its
 * own window and its own reading of the file from the fixture, finds controls by the names in the
 * file and compares what they show with the values there. Bounds are stored at 96 dpi and scaled
 * by Place; figures are stored as formulas, which Value works out for given fields. Most lists are
 * compared whole and in order, so a fact left out of the file fails as well as a wrong one.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dreieck.h"
#include "Formling_u.h"
#include "Kreis.h"
#include "QtAccess.h"
#include "Quadrat.h"
#include "RasterScript.h"
#include "Rechteck.h"
#include "TestDpi.h"
#include "WindowDriver.h"

// Stands outside the unnamed namespace so that gtest finds it by the argument's type and prints
// rectangles readably in failures.
void PrintTo(const TRect& r, std::ostream* os) {
  *os << r.Left << ", " << r.Top << " to " << r.Right << ", " << r.Bottom;
}

// The facts that the Python and JavaScript tests read from
// tests/support/program_facts.json, against the program itself: so that the
// file cannot drift from it.
namespace {

// A missing key or a value that is no string gives "", so it shows up as a failed comparison and
// not as an error of its own.
std::string Text(const QJsonValue& value) { return value.toString().toStdString(); }

// left, top, width, height at 96 dpi as a rectangle at the test run's.
TRect Place(const QJsonValue& value) {
  const QJsonArray a = value.toArray();
  const int left = a[0].toInt();
  const int top = a[1].toInt();
  // Position and size are scaled apart and then added. Where scaling rounds, the right edge can
  // differ by a pixel from left + width scaled in one go.
  return {AtTestDpi(left), AtTestDpi(top), AtTestDpi(left) + AtTestDpi(a[2].toInt()),
          AtTestDpi(top) + AtTestDpi(a[3].toInt())};
}

// A number of the figure model: a sum of fields with whole factors, or such
// a sum in (...)/n, divided toward zero as C++ divides.
std::int64_t Value(const std::string& formula, const std::map<char, std::int64_t>& fields) {
  // With x = -2 and b = 1, "(x+x+b)/2" gives -3 / 2 = -1. The last ")/" closes the bracket, and
  // what stands inside is read by a call of its own.
  if (formula.size() > 1 && formula[0] == '(') {
    const std::size_t close = formula.rfind(")/");
    if (close == std::string::npos) throw std::invalid_argument(formula);
    return Value(formula.substr(1, close - 1), fields) / std::stoll(formula.substr(close + 2));
  }
  std::int64_t total = 0;
  std::size_t i = 0;
  while (i < formula.size()) {
    std::int64_t sign = 1;
    // A term without a sign counts as positive, as the first one usually does.
    if (formula[i] == '+' || formula[i] == '-') sign = formula[i++] == '-' ? -1 : 1;
    // find_first_not_of gives npos when the digits run to the end of the text; min turns that into
    // the length, so that the tests below stay in range.
    const std::size_t end = std::min(formula.find_first_not_of("0123456789", i), formula.size());
    // Digits are a number of their own unless a '*' follows, which makes them a factor. So
    // "x+2*b-1" with x = 10 and b = 30 adds 10, then 2 * 30, then -1: 69.
    if (end != i && (end == formula.size() || formula[end] != '*')) {  // a whole number
      total += sign * std::stoll(formula.substr(i, end - i));
      i = end;
      continue;
    }
    std::int64_t factor = 1;
    if (end != i) {
      factor = std::stoll(formula.substr(i, end - i));
      i = end + 1;
    }
    // Reached with a sign or factor that nothing follows, or with a letter that is no field: the
    // formula itself is thrown, so that the failure names it.
    if (i >= formula.size() || fields.count(formula[i]) == 0) throw std::invalid_argument(formula);
    total += sign * factor * fields.at(formula[i++]);
  }
  return total;
}

// The name as assistive technology gets it from Qt, which need not be the caption. The interface
// belongs to Qt and is not deleted here.
std::string AccessibleName(const TControl& control) {
  return QAccessible::queryAccessibleInterface(WidgetOf(control))->text(QAccessible::Name).toStdString();
}

class ProgramFactsTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps gtest from running the test's body, so the tests can rely on a
  // shown window and parsed facts.
  void SetUp() override {
    ASSERT_TRUE(window.Shown());
    QFile file(FACTS_FILE);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << FACTS_FILE;
    QJsonParseError error{};
    facts = QJsonDocument::fromJson(file.readAll(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  }

  // The form's control of that name; every one of TForm1's.
  const TControl* Named(const QJsonValue& name) const {
    // Null when no control has the name. Callers compare the pointer or assert on it before they
    // use it.
    for (const TControl* control : Controls()) {
      if (control->Name() == Text(name)) return control;
    }
    return nullptr;
  }

  // Kept by hand: a control added to the form is found by Named only once it stands here too.
  std::vector<const TControl*> Controls() const {
    return {form.btnZeichne, form.zeichenflaeche, form.btnLoeschen, form.btnWiderrufen, form.edtX,
            form.Label1,     form.edtY,           form.Label2,      form.edtBreite,     form.Label3,
            form.edtHoehe,   form.Label4,         form.rbgFigur};
  }

  // Must stay before form, which is bound to this window's form; members are initialised in the
  // order they are declared.
  WindowDriver window;
  TForm1& form = window.Form();
  QJsonObject facts;
};

TEST_F(ProgramFactsTest, FormAndSurface) {
  const QJsonObject shape = facts["form"].toObject();
  EXPECT_EQ(form.Name(), Text(shape["control"]));
  EXPECT_EQ(window.Caption(), Text(shape["caption"]));
  EXPECT_EQ(window.Frame(), Place(shape["bounds"]));
  const QJsonObject surface = facts["surface"].toObject();
  // Fatal, since the lines below compare the facts with this very control.
  ASSERT_EQ(Named(surface["control"]), form.zeichenflaeche);
  EXPECT_EQ(window.Bounds(*form.zeichenflaeche), Place(surface["bounds"]));
  EXPECT_EQ(AccessibleName(*form.zeichenflaeche), Text(surface["name"]));
  const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(*form.zeichenflaeche));
  // Read while the window is new and nothing has been drawn on the surface.
  EXPECT_EQ(accessible->text(QAccessible::Description).toStdString(), Text(surface["emptyDescription"]));
}

TEST_F(ProgramFactsTest, EveryFieldWithItsLabel) {
  const QJsonArray fields = facts["fields"].toArray();
  std::vector<const TControl*> listed;
  for (const auto& value : fields) {
    const QJsonObject field = value.toObject();
    SCOPED_TRACE(Text(field["control"]));
    // The cast gives null both for an unknown name and for a control of another type, so one
    // assertion below covers both.
    const auto* edit = dynamic_cast<const TEdit*>(Named(field["control"]));
    const auto* label = dynamic_cast<const TLabel*>(Named(field["labelControl"]));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), Text(field["label"]));
    EXPECT_EQ(label->FocusControl(), edit);
    EXPECT_EQ(AccessibleName(*edit), Text(field["label"]));
    EXPECT_EQ(window.Bounds(*edit), Place(field["bounds"]));
    EXPECT_EQ(window.Text(*edit), Text(field["text"]));
    listed.push_back(edit);
  }
  // The loop checks only the fields that the file lists; this finds one that is missing, doubled
  // or out of order.
  EXPECT_EQ(listed, (std::vector<const TControl*>{form.edtX, form.edtY, form.edtBreite, form.edtHoehe}))
      << "every field, in the order of the form";
}

TEST_F(ProgramFactsTest, EveryButtonAndTheKinds) {
  std::vector<const TControl*> listed;
  for (const auto& value : facts["buttons"].toArray()) {
    const QJsonObject button = value.toObject();
    SCOPED_TRACE(Text(button["control"]));
    const auto* control = dynamic_cast<const TButton*>(Named(button["control"]));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Caption(), Text(button["caption"]));
    EXPECT_EQ(window.Bounds(*control), Place(button["bounds"]));
    listed.push_back(control);
  }
  // As with the fields: the loop alone would pass on an empty list.
  EXPECT_EQ(listed, (std::vector<const TControl*>{form.btnZeichne, form.btnLoeschen, form.btnWiderrufen}));

  const QJsonObject kinds = facts["kinds"].toObject();
  ASSERT_EQ(Named(kinds["control"]), form.rbgFigur);
  EXPECT_EQ(AccessibleName(*form.rbgFigur), Text(kinds["caption"]));
  EXPECT_EQ(window.Bounds(*form.rbgFigur), Place(kinds["bounds"]));
  std::vector<std::string> items;
  for (const auto& item : kinds["items"].toArray()) items.push_back(Text(item));
  EXPECT_EQ(window.Items(*form.rbgFigur), items);
  EXPECT_EQ(window.SelectedItem(*form.rbgFigur), kinds["selected"].toInt());
}

TEST_F(ProgramFactsTest, TabOrderIsWhereTabMovesTheFocus) {
  std::vector<std::string> visited = {window.Focused()};
  const QJsonArray order = facts["tabOrder"].toArray();
  // Starts at 1 because the control focused at the start is already in visited: an order of three
  // names takes two presses of Tab.
  for (int i = 1; i < order.size(); ++i) {
    window.PressTab();
    visited.push_back(window.Focused());
  }
  std::vector<std::string> expected;
  for (const auto& control : order) expected.push_back(Text(control));
  // The group's focus is on its checked item: "group/item".
  for (std::string& name : visited) name = name.substr(0, name.find('/'));
  // A name without a slash stays whole, as find then gives npos and substr takes everything.
  EXPECT_EQ(visited, expected);
}

// The dialogs are compared in the order they appeared, so the order of the steps below is part of
// the test.
TEST_F(ProgramFactsTest, EachMessageWhereTheProgramShowsIt) {
  window.Click(*form.btnZeichne);  // the start texts are no numbers
  window.Paste(*form.edtX, "10");
  window.Paste(*form.edtY, "20");
  window.Paste(*form.edtBreite, "30");
  window.ChooseItem(*form.rbgFigur, window.ItemNamed(*form.rbgFigur, "Rechteck"));
  window.Click(*form.btnZeichne);  // no height
  window.ChooseItem(*form.rbgFigur, window.ItemNamed(*form.rbgFigur, "Kreis"));
  // A circle does without the height, so this click shows no message: four clicks, three dialogs.
  window.Click(*form.btnZeichne);
  window.Click(*form.btnWiderrufen);  // nothing was cleared
  const QJsonObject messages = facts["messages"].toObject();
  const std::vector<std::string> expected = {Text(messages["eingabefehler"]), Text(messages["unvollstaendig"]),
                                             Text(messages["widerrufen"])};
  std::vector<std::string> shown;
  for (const SeenDialog& seen : window.Dialogs()) {
    EXPECT_EQ(seen.caption, Text(facts["title"]));
    shown.push_back(seen.text);
  }
  EXPECT_EQ(shown, expected);
  // A message added to the file fails here until the steps above bring it up.
  EXPECT_EQ(messages.size(), 3) << "every message is one the program shows";
}

// Kreis and Quadrat take three fields, the others four; f must hold at least as many, as the index
// is not checked. An unknown kind gives null.
std::unique_ptr<Formling> Make(const std::string& kind, const std::vector<std::int32_t>& f) {
  if (kind == "Kreis") return std::make_unique<Kreis>(f[0], f[1], f[2]);
  if (kind == "Rechteck") return std::make_unique<Rechteck>(f[0], f[1], f[2], f[3]);
  if (kind == "Quadrat") return std::make_unique<Quadrat>(f[0], f[1], f[2]);
  if (kind == "Dreieck") return std::make_unique<Dreieck>(f[0], f[1], f[2], f[3]);
  return nullptr;
}

// Turns the file's calls, each a letter and its numbers, into operations. Without fields the
// numbers are taken as they stand; with them each is a formula for Value. So "E", "x", "y", "x+b",
// "y+b" with x = 10, y = 20, b = 30 becomes E 10 20 40 50.
Calls CallsOf(const QJsonArray& calls, const std::map<char, std::int64_t>* fields) {
  Calls out;
  for (const auto& value : calls) {
    const QJsonArray call = value.toArray();
    RasterOperation operation{Text(call[0]).at(0), {}};
    for (int i = 1; i < call.size(); ++i) {
      operation.n[i - 1] = fields ? Value(Text(call[i]), *fields) : call[i].toInteger();
    }
    out.push_back(operation);
  }
  return out;
}

// The examples, which the Python and JavaScript tests take their own model
// readers through, are the figures' calls, and the model gives them too.
TEST_F(ProgramFactsTest, FigureExamplesAreTheFiguresCallsAndTheModels) {
  const QJsonObject model = facts["figures"].toObject();
  std::vector<std::string> kinds;
  for (const QString& kind : model.keys()) kinds.push_back(kind.toStdString());
  std::vector<std::string> items = window.Items(*form.rbgFigur);
  // QJsonObject gives its keys sorted, while the group lists its items in the order shown, so
  // these are sorted to match.
  std::sort(items.begin(), items.end());
  EXPECT_EQ(kinds, items) << "one model per kind";
  std::map<std::string, int> examples;
  for (const auto& value : facts["figureExamples"].toObject()["rows"].toArray()) {
    const QJsonArray row = value.toArray();
    const std::string kind = Text(row[0]);
    const QJsonArray given = row[1].toArray();
    SCOPED_TRACE(kind + " " + QJsonDocument(given).toJson(QJsonDocument::Compact).toStdString());
    std::vector<std::int32_t> fields;
    for (const auto& field : given) fields.push_back(static_cast<std::int32_t>(field.toInteger()));
    std::unique_ptr<Formling> figure = Make(kind, fields);
    ASSERT_NE(figure, nullptr);
    Calls drawn;
    // Records each canvas call that the figure makes, to be compared below with the written
    // example and with the model.
    form.zeichenflaeche->Canvas().OnCall = [&](const TCanvasCall& call) { drawn.push_back(CallOf(call)); };
    figure->zeichne(*form.zeichenflaeche);
    // The hook refers to drawn, which ends with this turn of the loop, so it must be taken off
    // before then.
    form.zeichenflaeche->Canvas().OnCall = nullptr;
    EXPECT_EQ(CallsOf(row[2].toArray(), nullptr), drawn);
    // Reads four fields whatever the kind, so each example row must give four numbers, even for a
    // figure that uses three.
    const std::map<char, std::int64_t> named = {{'x', fields[0]}, {'y', fields[1]}, {'b', fields[2]}, {'h', fields[3]}};
    EXPECT_EQ(CallsOf(model[QString::fromStdString(kind)].toArray(), &named), drawn);
    ++examples[kind];
  }
  // Indexing the map gives 0 for a kind without examples, so such a kind fails too.
  for (const std::string& kind : kinds) EXPECT_GE(examples[kind], 3) << kind;
}

}  // namespace
