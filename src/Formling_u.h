#pragma once

#include "Figurenliste.h"
#include "TButton.h"
#include "TEdit.h"
#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TRadioGroup.h"

// The program's one window: four fields with their labels, the kind of
// figure, three buttons and the drawing surface.
class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* Owner);

  TButton* btnZeichne;
  TImage* zeichenflaeche;
  TButton* btnLoeschen;
  TButton* btnWiderrufen;
  TEdit* edtX;
  TLabel* Label1;
  TEdit* edtY;
  TLabel* Label2;
  TEdit* edtBreite;
  TLabel* Label3;
  TEdit* edtHoehe;
  TLabel* Label4;
  TRadioGroup* rbgFigur;

  void btnLoeschenClick(TObject* Sender);
  void FormCreate(TObject* Sender);
  void btnZeichneClick(TObject* Sender);
  void btnWiderrufenClick(TObject* Sender);
};

extern TForm1* Form1;

// What the surface shows and what the last clear set aside.
extern Figurenliste figurenliste;
