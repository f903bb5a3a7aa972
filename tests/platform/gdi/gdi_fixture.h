#pragma once

// A memory DC over a fresh 32-bit bitmap, the drawing surface of the raster probes.
#include <gtest/gtest.h>

#include <string>

#include "win/gdi_classes.h"

class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : width_(width), height_(height) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, width, height);
    previous_ = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, fill);
  }
  ~MemoryCanvas() { dc.SelectObject(previous_); }

  COLORREF at(int x, int y) { return dc.GetPixel(x, y); }
  // One row as characters: '#' where the pixel is `ink`, '.' elsewhere.
  std::string row(int y, COLORREF ink, int from = 0, int to = -1) {
    std::string s;
    for (int x = from; x < (to < 0 ? width_ : to); ++x) s += at(x, y) == ink ? '#' : '.';
    return s;
  }
  std::string column(int x, COLORREF ink, int from = 0, int to = -1) {
    std::string s;
    for (int y = from; y < (to < 0 ? height_ : to); ++y) s += at(x, y) == ink ? '#' : '.';
    return s;
  }

  CDC dc;
  CBitmap bitmap;

 private:
  int width_, height_;
  CBitmap* previous_ = nullptr;
};
