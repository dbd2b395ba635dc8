// SPDX-License-Identifier: MIT
#include "platform/display/qt/dialog_font.h"

#include <QFontMetrics>
#include <QStringList>
#include <cstring>

namespace display::qt {
namespace {

constexpr const char* kLatinFace = "DejaVu Sans";
constexpr const char* kKoreanFace = "NanumGothic";

// Windows' user-interface faces, all of them plain sans-serif faces.
constexpr const char* kWindowsFaces[] = {
    "MS Shell Dlg",    "MS Shell Dlg 2", "MS Sans Serif", "Segoe UI",
    "Segoe UI Symbol", "Tahoma",         "System",        "Microsoft Sans Serif",
};

bool IsWindowsFace(const char* face) {
  for (const char* windowsFace : kWindowsFaces) {
    if (std::strcmp(face, windowsFace) == 0) return true;
  }
  return false;
}

}  // namespace

int PixelHeightOfPoints(int pointSize) { return (pointSize * 96 + 36) / 72; }

QFont DialogFont(const char* faceName, int pixelHeight, int weight, bool italic) {
  QStringList families;
  if (faceName != nullptr && faceName[0] != '\0' && !IsWindowsFace(faceName)) {
    families << QString::fromUtf8(faceName);
  }
  families << kLatinFace << kKoreanFace;
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixelHeight > 0 ? pixelHeight : PixelHeightOfPoints(8));
  // Windows weights run from 100 to 900, as Qt's do; 0 means normal.
  font.setWeight(static_cast<QFont::Weight>(weight > 0 ? weight : QFont::Normal));
  font.setItalic(italic);
  // Hinting follows each desktop's settings and changes the advances; off, the
  // metrics depend on the font files alone.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QFont DialogFont(const LOGFONTA& font) {
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, font.lfFaceName, LF_FACESIZE);
  int height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  return DialogFont(face, height, font.lfWeight, font.lfItalic != 0);
}

win::FontMetrics MeasureDialogFont(const QFont& font) {
  QFontMetrics metrics(font);
  int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return win::FontMetrics{(letters / 26 + 1) / 2, metrics.height()};
}

}  // namespace display::qt
