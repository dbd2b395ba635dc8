// SPDX-License-Identifier: MIT
#include "platform/display/qt/dialog_font.h"

#include <QFontMetrics>
#include <QStringList>
#include <cstring>

namespace display::qt {
namespace {

constexpr const char* kLatinFace = "DejaVu Sans";
constexpr const char* kKoreanFace = "NanumGothic";

// Windows' user-interface faces, all of them plain sans-serif faces, and the
// installed faces that stand in for them, first choice first. The dialogs'
// resources are Korean, and a Korean Windows draws its shell dialog face and
// its system font in Gulim, whose Latin letters are narrower than DejaVu
// Sans' and whose Hangul it holds: Nanum Gothic comes closest on both counts
// (at 12 pixels "Enter->LCtrl+LShift+V" is 121 pixels wide, against DejaVu
// Sans' 136), so texts fit where Windows fits them. The other faces are
// Windows' own, which a Korean Windows has too, Latin faces that take their
// Hangul from Gulim.
struct StandIn {
  const char* windowsFace;
  const char* faces[2];
};

constexpr StandIn kStandIns[] = {
    {"MS Shell Dlg", {kKoreanFace, kLatinFace}},
    {"MS Sans Serif", {kKoreanFace, kLatinFace}},
    {"System", {kKoreanFace, kLatinFace}},
    {"MS Shell Dlg 2", {kLatinFace, kKoreanFace}},
    {"Segoe UI", {kLatinFace, kKoreanFace}},
    {"Segoe UI Symbol", {kLatinFace, kKoreanFace}},
    {"Tahoma", {kLatinFace, kKoreanFace}},
    {"Microsoft Sans Serif", {kLatinFace, kKoreanFace}},
};

// The faces for `face`; a face of no template, as the shell dialog face's.
const StandIn* StandInFor(const char* face) {
  if (face == nullptr || face[0] == '\0') return &kStandIns[0];
  for (const StandIn& standIn : kStandIns) {
    if (std::strcmp(face, standIn.windowsFace) == 0) return &standIn;
  }
  return nullptr;
}

}  // namespace

int PixelHeightOfPoints(int pointSize) { return (pointSize * 96 + 36) / 72; }

QFont DialogFont(const char* faceName, int pixelHeight, int weight, bool italic) {
  QStringList families;
  const StandIn* standIn = StandInFor(faceName);
  if (standIn == nullptr) {
    // A face of its own: itself where installed, else as the shell dialog face.
    families << QString::fromUtf8(faceName);
    standIn = &kStandIns[0];
  }
  for (const char* face : standIn->faces) families << face;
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
