#pragma once

// The retained pixels of a window or of a bitmap. Every window owns one raster of its full
// window size; device contexts draw into it and what is drawn stays until drawn over. Pixels are
// QImage::Format_RGB32 (0xffRRGGBB); a COLORREF (0x00BBGGRR) is converted at the edge of the
// drawing layer only.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "win/types.h"

namespace plat {

class Raster {
 public:
  // Every pixel of a new raster is `fill` (black by default, as a new compatible bitmap is).
  explicit Raster(int width = 0, int height = 0, QRgb fill = 0xff000000u);

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  QRect bounds() const { return image_.rect(); }
  QImage& image() { return image_; }
  const QImage& image() const { return image_; }

  // Keeps the pixels both sizes share; new pixels get `fill`.
  void resize(int width, int height, QRgb fill = 0xff000000u);

  // Drawing reports what it touched (in raster coordinates). `version` lets a poller see that
  // anything changed; the presenter takes the touched area since its last look (the bounding
  // rectangle of every change), so that it composes only that part of the window again.
  void markChanged(const QRect& area);
  std::uint64_t version() const { return version_; }
  QRect takeDamage() { return std::exchange(damage_, QRect()); }

 private:
  QImage image_;
  std::uint64_t version_ = 0;
  QRect damage_;
};

using RasterPtr = std::shared_ptr<Raster>;

// COLORREF (0x00BBGGRR) <-> raster pixel (0xffRRGGBB).
constexpr QRgb toRgb(COLORREF c) {
  return 0xff000000u | ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
}
constexpr COLORREF toColorRef(QRgb p) {
  return ((p >> 16) & 0xffu) | (p & 0xff00u) | ((p & 0xffu) << 16);
}

// Writes a PNG for people to look at (test artifacts, captures); false when it cannot be written.
bool saveRasterPng(const QImage& image, const std::string& path);

}  // namespace plat
