// The Qt backend's own answers: when its widgets show, and which faces it
// says the system has.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTest>
#include <algorithm>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "QtAccess.h"
#include "TButton.h"
#include "TEdit.h"
#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TRadioGroup.h"
#include "TimeScale.h"

namespace {

class TEmptyForm : public TForm {
 public:
  explicit TEmptyForm(TComponent* Owner) : TForm(Owner) { SetBounds(10, 10, 400, 300); }

  template <class T>
  T* Add(std::string name, int top) {
    T* control = CreateControl<T>(std::move(name));
    control->SetBounds(10, top, 80, 25);
    tops.push_back(top);
    return control;
  }

  std::vector<int> tops;  // of the controls, as they were made
};

void ShowAndWait(TForm& form) {
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(form), ScaledMs(std::chrono::seconds(5))));
}

// When the controls are made: before the window first shows, while it
// shows, or while it is hidden again after it showed.
struct MadeCase {
  const char* name;
  bool shownBefore;
  bool hiddenBefore;
};

class MadeWhen : public ::testing::TestWithParam<MadeCase> {};

TEST_P(MadeWhen, EveryKindShowsAtItsPlace) {
  const MadeCase& row = GetParam();
  TEmptyForm form(nullptr);
  if (row.shownBefore) ShowAndWait(form);
  if (row.hiddenBefore) WidgetOf(form)->hide();
  std::vector<const TControl*> made;
  made.push_back(form.Add<TButton>("button", 10));
  made.push_back(form.Add<TEdit>("edit", 40));
  auto* label = form.Add<TLabel>("label", 70);
  label->SetCaption("Breite");
  made.push_back(label);
  made.push_back(form.Add<TImage>("image", 100));
  auto* group = form.Add<TRadioGroup>("group", 130);
  group->SetItems({"Kreis", "Rechteck"});
  made.push_back(group);
  if (!row.shownBefore || row.hiddenBefore) ShowAndWait(form);
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(made[i]->Name());
    const QWidget* widget = WidgetOf(*made[i]);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->pos(), QPoint(10, form.tops[i]));
    if (made[i] != label) {
      EXPECT_EQ(widget->size(), QSize(80, 25));
    }
  }
  EXPECT_GT(WidgetOf(*label)->width(), 0) << "sized to its text";
  // Qt's layout shows the items of a shown frame once the events of their
  // adding have been handled.
  const auto itemsShown = [group] {
    const QList<QWidget*> items = WidgetOf(*group)->findChildren<QWidget*>();
    return items.size() == 2 && std::all_of(items.begin(), items.end(), [](const QWidget* w) { return w->isVisible(); });
  };
  EXPECT_TRUE(QTest::qWaitFor(itemsShown, ScaledMs(std::chrono::seconds(5))));
}

INSTANTIATE_TEST_SUITE_P(Controls, MadeWhen,
                         ::testing::Values(MadeCase{"before_show", false, false},
                                           MadeCase{"while_shown", true, false},
                                           MadeCase{"hidden_after_show", true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// The face itself, by its name; a name the system only substitutes, or a
// generic family, is no face of its own.
struct FaceCase {
  const char* name;
  const char* face;
  bool has;
};

class Faces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(Faces, AreTheSystemsOwnByName) {
  const FaceCase& row = GetParam();
  // A machine may have more faces than the setup installs.
  if (!row.has && QFontDatabase::families().contains(QString::fromUtf8(row.face), Qt::CaseInsensitive))
    GTEST_SKIP() << row.face << " is installed here";
  TEmptyForm form(nullptr);
  EXPECT_EQ(form.impl().native->HasScalableFace(row.face), row.has);
}

// The installed faces are those the project's setup installs.
INSTANTIATE_TEST_SUITE_P(Controls, Faces,
                         ::testing::Values(FaceCase{"installed", "Liberation Sans", true},
                                           FaceCase{"installed_in_other_case", "liberation sans", true},
                                           FaceCase{"another_installed", "DejaVu Sans", true},
                                           FaceCase{"missing", "MS Sans Serif", false},
                                           FaceCase{"substituted_by_an_installed", "Arial", false},
                                           FaceCase{"generic_family", "sans-serif", false},
                                           FaceCase{"empty", "", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A face that Qt, asked for it by its name alone, takes from a Type 1 file,
// and that is installed in an sfnt file (TrueType or OpenType) under another
// foundry too; empty when the system has none.
std::string FaceInType1AndAnother() {
  const auto sfnt = [](const QString& family) {
    QFont font(family);
    font.setPixelSize(13);
    return !QRawFont::fromFont(font).fontTable("head").isEmpty();
  };
  std::set<QString> checked;
  for (const QString& entry : QFontDatabase::families()) {
    const qsizetype open = entry.indexOf(u" [");
    if (open < 0 || !sfnt(entry)) continue;
    const QString family = entry.left(open);
    if (checked.insert(family).second && !sfnt(family)) return family.toStdString();
  }
  return {};
}

TEST(QtFaces, OfATypeOneFaceTheOtherFileIsShown) {
#ifndef ZEICHNEN_FONTCONFIG
  GTEST_SKIP() << "built without fontconfig's headers, the backend does not know a face's formats";
#endif
  const std::string face = FaceInType1AndAnother();
  if (face.empty()) GTEST_SKIP() << "no face here is installed both in Type 1 and in another format";
  TEmptyForm form(nullptr);
  auto* label = form.Add<TLabel>("label", 10);
  label->SetFont(TFont{face, -13, clWindowText});
  label->SetCaption("Breite");
  ShowAndWait(form);
  const QFont shown = WidgetOf(*label)->font();
  EXPECT_TRUE(QFontInfo(shown).family().startsWith(QString::fromStdString(face))) << "the same face";
  EXPECT_FALSE(QRawFont::fromFont(shown).fontTable("head").isEmpty()) << face << " is shown from its Type 1 file";
}

}  // namespace
