#include "QtConvert.h"

#include <QFont>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#ifdef ZEICHNEN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// Of a face installed both in Type 1 and in another format under another
// foundry, the other: FreeType opens a Type 1 file slowly (5 M instructions
// against 0.2 M for a TrueType one, at every start) and Pango no longer
// shows Type 1 at all. Qt tells foundries apart by "family [foundry]".
QString Family(const std::string& face) {
#ifdef ZEICHNEN_FONTCONFIG
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, face.c_str(), FC_WEIGHT, FcTypeInteger,
                                      FC_WEIGHT_REGULAR, FC_SLANT, FcTypeInteger, FC_SLANT_ROMAN, nullptr);
  FcObjectSet* objects = FcObjectSetBuild(FC_FOUNDRY, FC_FONTFORMAT, nullptr);
  FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  std::vector<std::string> type1;
  std::vector<std::string> others;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcChar8* foundry = nullptr;
    FcChar8* format = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FOUNDRY, 0, &foundry) != FcResultMatch ||
        FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch)
      continue;
    const bool isType1 = std::string_view(reinterpret_cast<const char*>(format)) == "Type 1";
    (isType1 ? type1 : others).emplace_back(reinterpret_cast<const char*>(foundry));
  }
  if (fonts) FcFontSetDestroy(fonts);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  for (const std::string& foundry : others)
    if (!type1.empty() && std::find(type1.begin(), type1.end(), foundry) == type1.end())
      return QStringLiteral("%1 [%2]").arg(ToQString(face), ToQString(foundry));
#endif
  return ToQString(face);
}

}  // namespace

QFont ToQFont(const native::Font& font, int pixels) {
  static std::map<std::string, QString> families;  // asked once a face
  auto [family, fresh] = families.try_emplace(font.face);
  if (fresh) family->second = Family(font.face);
  QFont qfont(family->second);
  qfont.setStyleHint(QFont::SansSerif);
  qfont.setPixelSize(pixels);
  return qfont;
}

void ApplyFont(QWidget& widget, const native::Font& font) {
  widget.setFont(ToQFont(font, font.height));
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, ToQColor(font.color));
  palette.setColor(QPalette::ButtonText, ToQColor(font.color));
  palette.setColor(QPalette::Text, ToQColor(font.color));
  widget.setPalette(palette);
}
