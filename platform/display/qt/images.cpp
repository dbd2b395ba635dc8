// SPDX-License-Identifier: MIT
#include "platform/display/qt/images.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QStyle>

#include "platform/win/display_driver.h"

namespace display::qt {
namespace {

QStyle::StandardPixmap StandardPixmapOf(int systemIcon) {
  switch (systemIcon) {
    case 32513: return QStyle::SP_MessageBoxCritical;     // IDI_HAND
    case 32514: return QStyle::SP_MessageBoxQuestion;     // IDI_QUESTION
    case 32515: return QStyle::SP_MessageBoxWarning;      // IDI_EXCLAMATION
    case 32516: return QStyle::SP_MessageBoxInformation;  // IDI_ASTERISK
    default: return QStyle::SP_DesktopIcon;               // IDI_APPLICATION
  }
}

QPixmap Decode(const win::ImageData& image) {
  if (image.systemIcon != 0) {
    return QApplication::style()
        ->standardIcon(StandardPixmapOf(image.systemIcon))
        .pixmap(image.width, image.height);
  }
  if (image.bytes == nullptr || image.size == 0) return {};
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(image.bytes),
                                             static_cast<qsizetype>(image.size));
  QBuffer buffer(&bytes);
  // The images are PNG files, which Qt reads itself; told so, it does not
  // load every image format plugin installed to ask each whether it knows
  // the bytes better.
  QImageReader reader(&buffer, "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

}  // namespace

QPixmap IconPixmap(HICON icon) {
  win::ImageData image;
  if (icon == nullptr || !win::GetIconImage(icon, &image)) return {};
  return Decode(image);
}

QPixmap BitmapPixmap(HBITMAP bitmap) {
  win::ImageData image;
  if (bitmap == nullptr || !win::GetBitmapImage(bitmap, &image)) return {};
  return Decode(image);
}

}  // namespace display::qt
