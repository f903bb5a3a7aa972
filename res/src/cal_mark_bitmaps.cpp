// The calibration marks: a cross on white, with the target's closing brackets, its centre square,
// and the paler crosses of taken and pending marks.
#include "cal_mark_bitmaps.h"

#include <QImage>
#include <cstdlib>

#include "plat/raster_resources.h"

namespace res {

namespace {

// 41 pixels square, centre pixel 20, so a mark has 20 pixels on each side of its centre lines.
constexpr int kSize = 41;
constexpr int kCentre = 20;
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kPaleBlue = qRgb(160, 180, 255);
const QRgb kPink = qRgb(255, 100, 150);
const QRgb kPalePink = qRgb(255, 200, 220);
const QRgb kRed = qRgb(255, 0, 0);

QImage Blank() {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  return image;
}

// Draws both centre lines from pixel 4 to 36, leaving a 4-pixel white margin at each edge.
void Cross(QImage& image, QRgb colour) {
  for (int i = 4; i <= kSize - 5; ++i) {
    image.setPixel(i, kCentre, colour);
    image.setPixel(kCentre, i, colour);
  }
}

// Four corner brackets `reach` pixels from the centre, each arm 6 pixels long and 2 wide.
void Brackets(QImage& image, int reach) {
  for (int sx : {-1, 1})
    for (int sy : {-1, 1})
      for (int arm = 0; arm < 6; ++arm)
        for (int w = 0; w < 2; ++w) {
          // The bracket's outer corner, stepped one pixel inward for the second width: with reach
          // 18 the top-left bracket covers x 2 to 7 on row 2 and x 3 to 8 on row 3, and the same
          // pixels downwards.
          const int cx = kCentre + sx * (reach - w), cy = kCentre + sy * (reach - w);
          image.setPixel(cx - sx * arm, cy, kPink);
          image.setPixel(cx, cy - sy * arm, kPink);
        }
}

QImage Mark(QRgb cross) {
  QImage image = Blank();
  Cross(image, cross);
  return image;
}

// Brackets first, then the cross, so where a small reach meets the centre lines (reach 6 touches x
// 20) the cross stays on top.
QImage Target(int reach) {
  QImage image = Blank();
  Brackets(image, reach);
  Cross(image, kBlue);
  return image;
}

QImage Hit() {
  QImage image = Mark(kBlue);
  // A 7 x 7 red square, pixels 17 to 23, covers the crossing.
  for (int y = kCentre - 3; y <= kCentre + 3; ++y)
    for (int x = kCentre - 3; x <= kCentre + 3; ++x) image.setPixel(x, y, kRed);
  return image;
}

QImage Rings() {
  QImage image = Blank();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int d2 = (x - kCentre) * (x - kCentre) + (y - kCentre) * (y - kCentre);
      // A pixel is on a ring when its squared distance is within r of r squared, a band about one
      // pixel wide: for r = 6, d2 from 30 to 42, so (26, 20) is on it and (27, 20), d2 49, is not.
      for (int r : {6, 12, 18})
        if (std::abs(d2 - r * r) <= r) image.setPixel(x, y, kPink);
    }
  Cross(image, kBlue);
  return image;
}

}  // namespace

void InstallCalMarkBitmaps() {
  plat::registerBitmap(154, Mark(kBlue));
  // Targets 155 and 157 to 160 close their brackets from reach 18 down to 6, 3 pixels a step.
  plat::registerBitmap(155, Target(18));
  plat::registerBitmap(157, Target(15));
  plat::registerBitmap(158, Target(12));
  plat::registerBitmap(159, Target(9));
  plat::registerBitmap(160, Target(6));
  plat::registerBitmap(161, Hit());
  plat::registerBitmap(163, Mark(kPaleBlue));
  plat::registerBitmap(164, Mark(kPalePink));
  plat::registerBitmap(165, Rings());
  plat::registerBitmap(166, Mark(kPink));
}

}  // namespace res
