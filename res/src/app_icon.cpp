// The application icon: a light line across a dark sensor frame, shadowed by a fingertip.
#include "app_icon.h"

#include <QImage>

#include "plat/raster_resources.h"

namespace res {

namespace {

constexpr int kSize = 32;
constexpr unsigned kIconId = 128;

QImage DrawAppIcon() {
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(qRgba(0, 0, 0, 0));
  for (int y = 2; y < kSize - 2; ++y)
    for (int x = 2; x < kSize - 2; ++x) image.setPixel(x, y, qRgb(24, 48, 96));
  // The light line, dark where the fingertip casts its shadow.
  for (int y = 18; y < 22; ++y)
    for (int x = 4; x < kSize - 4; ++x)
      image.setPixel(x, y, x >= 13 && x < 19 ? qRgb(60, 80, 120) : qRgb(240, 240, 255));
  // The fingertip above it.
  for (int y = 6; y < 16; ++y)
    for (int x = 11; x < 21; ++x)
      if ((x - 16) * (x - 16) * 4 + (y - 11) * (y - 11) * 4 <= 90) image.setPixel(x, y, qRgb(240, 150, 60));
  return image;
}

}  // namespace

void InstallAppIcon() {
  plat::registerIcon(kIconId, DrawAppIcon());
}

}  // namespace res
