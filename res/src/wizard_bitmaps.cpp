// The tuning wizard's bitmaps, drawn on white like the dialog behind them: a green tick for a
// finished step, and a filled blue arrow each way for the corner-touch popup.
#include "res/wizard_bitmaps.h"

#include <QImage>
#include <cmath>
#include <cstdlib>

#include "plat/raster_resources.h"

namespace res {

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGreen = qRgb(0, 170, 60);
const QRgb kBlue = qRgb(40, 90, 230);

// A stroke two pixels thick from (x0, y0) to (x1, y1).
void Stroke(QImage& image, double x0, double y0, double x1, double y1, QRgb colour) {
  const int steps = static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0) * 2));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
    const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        if (image.valid(x + dx, y + dy)) image.setPixel(x + dx, y + dy, colour);
  }
}

QImage CheckMark() {
  QImage image(18, 16, QImage::Format_RGB32);
  image.fill(kWhite);
  Stroke(image, 2, 8, 6, 12, kGreen);
  Stroke(image, 6, 12, 15, 2, kGreen);
  return image;
}

// Head a triangle over the arrow's full height, shaft a band through the middle; pointing right
// unless `left`.
QImage Arrow(bool left) {
  constexpr int kWidth = 40, kHeight = 66, kHead = 22, kShaftHalf = 9;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kWhite);
  const int middle = kHeight / 2;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int along = left ? kWidth - 1 - x : x;  // 0 at the tail
      const int off = std::abs(y - middle);
      const bool shaft = along < kWidth - kHead && off <= kShaftHalf;
      const bool head = along >= kWidth - kHead && off * kHead <= (kWidth - 1 - along) * middle;
      if (shaft || head) image.setPixel(x, y, kBlue);
    }
  }
  return image;
}

}  // namespace

void InstallWizardBitmaps() {
  plat::registerBitmap(kBitmapArrowLeft, Arrow(true));
  plat::registerBitmap(kBitmapArrowRight, Arrow(false));
  plat::registerBitmap(kBitmapCheckMark, CheckMark());
}

}  // namespace res
