// Rasters: the retained pixels of windows and bitmaps.
#include "plat/raster.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace plat {

// Negative sizes are clamped to 0, giving an empty image in the 32-bit format that every raster
// uses.
Raster::Raster(int width, int height, QRgb fill)
    : image_(std::max(0, width), std::max(0, height), QImage::Format_RGB32) {
  image_.fill(fill);
}

void Raster::resize(int width, int height, QRgb fill) {
  // An unchanged size returns early without bumping the version. Otherwise, Source mode copies the
  // old pixels to the top-left exactly, and any grown area keeps the fill.
  if (width == image_.width() && height == image_.height()) return;
  QImage next(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
  next.fill(fill);
  {
    QPainter p(&next);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(next);
  markChanged(image_.rect());
}

void Raster::markChanged(const QRect& area) {
  ++version_;
  damage_ |= area.intersected(image_.rect());
}

bool saveRasterPng(const QImage& image, const std::string& path) {
  const QString file = QString::fromStdString(path);
  QDir().mkpath(QFileInfo(file).absolutePath());
  return image.save(file, "PNG");
}

}  // namespace plat
