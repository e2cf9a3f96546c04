#include "Formling_u.h"

#include <memory>
#include <optional>
#include <string>

#include "Dialogs.h"
#include "Dreieck.h"
#include "Exception.h"
#include "Kreis.h"
#include "Quadrat.h"
#include "Rechteck.h"
#include "StrToInt.h"

TForm1* Form1 = nullptr;
Figurenliste figurenliste;

namespace {

// The kinds in the order of the radio group's items.
enum Art { KeineArt = -1, ArtKreis = 0, ArtRechteck = 1, ArtQuadrat = 2, ArtDreieck = 3 };

const TFont FensterSchrift{"MS Sans Serif", -11, clWindowText};
const TFont BeschriftungSchrift{"MS Sans Serif", -13, clWindowText};

}  // namespace

// The layout is given in pixels at 96 pixels per inch; controls are created
// in this order.
TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  SetName("Form1");
  SetBounds(160, 180, 767, 460);
  SetCaption("Zeichenfläche");
  SetColor(cl3DLight);
  SetFont(FensterSchrift);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };

  zeichenflaeche = CreateControl<TImage>("zeichenflaeche");
  zeichenflaeche->SetBounds(136, 16, 600, 400);
  // For those who cannot see it: what the figure list holds is what it shows.
  zeichenflaeche->SetAccessibleName("Zeichenfläche");
  zeichenflaeche->SetDescriptionProvider([] { return figurenliste.beschreibung(); });

  const auto beschriftung = [this](const char* name, int left, int top, int width, const char* caption) {
    TLabel* label = CreateControl<TLabel>(name);
    label->SetFont(BeschriftungSchrift);
    label->SetBounds(left, top, width, 16);
    label->SetCaption(caption);
    return label;
  };
  Label1 = beschriftung("Label1", 24, 149, 12, "x: ");
  Label2 = beschriftung("Label2", 24, 184, 7, "y");
  Label3 = beschriftung("Label3", 6, 226, 35, "Breite");
  Label4 = beschriftung("Label4", 6, 257, 33, "Höhe");

  const auto knopf = [this](const char* name, int top, const char* caption, int tabOrder,
                            void (TForm1::*handler)(TObject*)) {
    TButton* button = CreateControl<TButton>(name);
    button->SetBounds(16, top, 97, 25);
    button->SetCaption(caption);
    button->SetTabOrder(tabOrder);
    button->OnClick = [this, handler](TObject* Sender) { (this->*handler)(Sender); };
    return button;
  };
  btnZeichne = knopf("btnZeichne", 304, "zeichnen", 0, &TForm1::btnZeichneClick);
  btnLoeschen = knopf("btnLoeschen", 344, "löschen", 1, &TForm1::btnLoeschenClick);
  btnWiderrufen = knopf("btnWiderrufen", 384, "löschen widerrufen", 2, &TForm1::btnWiderrufenClick);

  const auto feld = [this](const char* name, int top, const char* text, int tabOrder) {
    TEdit* edit = CreateControl<TEdit>(name);
    edit->SetBounds(48, top, 57, 21);
    edit->SetText(text);
    edit->SetTabOrder(tabOrder);
    return edit;
  };
  edtX = feld("edtX", 149, "edtX", 3);
  edtY = feld("edtY", 184, "edtY", 4);
  edtBreite = feld("edtBreite", 222, "edtBreite", 5);
  edtHoehe = feld("edtHoehe", 254, "", 6);
  // Each label is the caption of the field beside it, also for screen readers.
  Label1->SetFocusControl(edtX);
  Label2->SetFocusControl(edtY);
  Label3->SetFocusControl(edtBreite);
  Label4->SetFocusControl(edtHoehe);

  rbgFigur = CreateControl<TRadioGroup>("rbgFigur");
  rbgFigur->SetBounds(24, 8, 89, 121);
  rbgFigur->SetCaption("Formling");
  rbgFigur->SetItems({"Kreis", "Rechteck", "Quadrat", "Dreieck"});
  rbgFigur->SetItemIndex(ArtKreis);
  rbgFigur->SetTabOrder(7);
}

void TForm1::FormCreate(TObject*) {
  // The clear command and the inside of every circle rely on this brush.
  zeichenflaeche->Canvas().Brush().Color = clWhite;
  zeichenflaeche->Canvas().FillRect(TRect{0, 0, zeichenflaeche->Width(), zeichenflaeche->Height()});
}

void TForm1::btnZeichneClick(TObject*) {
  try {
    const std::int32_t x = StrToInt(edtX->Text());
    const std::int32_t y = StrToInt(edtY->Text());
    const std::int32_t breite = StrToInt(edtBreite->Text());
    // Only an empty field is a missing height; every number typed is one,
    // -1 and $FFFFFFFF too: nothing a user types is taken for "no height".
    std::optional<std::int32_t> hoehe;
    const std::string hoeheText = edtHoehe->Text();
    if (!hoeheText.empty()) hoehe = StrToInt(hoeheText);

    std::unique_ptr<Formling> figur;
    switch (rbgFigur->ItemIndex()) {
      case ArtKreis:
        figur = std::make_unique<Kreis>(x, y, breite);
        break;
      case ArtRechteck:
        if (hoehe) figur = std::make_unique<Rechteck>(x, y, breite, *hoehe);
        break;
      case ArtQuadrat:
        figur = std::make_unique<Quadrat>(x, y, breite);
        break;
      case ArtDreieck:
        if (hoehe) figur = std::make_unique<Dreieck>(x, y, breite, *hoehe);
        break;
      default:
        break;
    }
    if (!figur) {
      ShowMessage("Eingabe unvollständig");
      return;
    }
    // Room in the list first: without memory for it nothing is drawn.
    figurenliste.makeRoom();
    figur->zeichne(*zeichenflaeche);
    figurenliste.append(std::move(figur));
  } catch (const Exception&) {
    // The conversion's own message is not for the user.
    ShowMessage("    Eingabefehler    ");
  }
}

void TForm1::btnLoeschenClick(TObject*) {
  zeichenflaeche->Canvas().FillRect(TRect{0, 0, zeichenflaeche->Width(), zeichenflaeche->Height()});
  figurenliste.clear();
}

void TForm1::btnWiderrufenClick(TObject*) {
  if (figurenliste.anzahl() != 0) {
    ShowMessage("Widerrufen ist nicht mehr möglich!");
    return;
  }
  // The surface is still blank, so drawing in the old order gives the old picture.
  figurenliste.restore([this](Formling& figur) { figur.zeichne(*zeichenflaeche); });
}
