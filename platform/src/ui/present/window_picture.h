#pragma once

// The picture of one top-level window that the screen shows, kept between presentations: each
// look composes again only what changed since the last one (drawing in a window's raster, a
// child moved, shown or hidden), into the same buffer.
#include <QImage>
#include <QRegion>
#include <string>
#include <vector>

#include "plat/compose.h"
#include "plat/presenter.h"
#include "win/types.h"

namespace plat {

class WindowPicture {
 public:
  // Brings the picture up to date with the window and returns the area that changed (window
  // coordinates); empty when nothing did.
  QRegion update(HWND hwnd);
  // The next update composes the whole window (it was not shown meanwhile).
  void invalidate() { valid_ = false; }
  const QImage& image() const { return image_; }

 private:
  // What the layer's frame and caption show.
  struct FrameLook {
    std::u16string text;
    bool active = false;
    HICON smallIcon = nullptr;
    HICON bigIcon = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool operator==(const FrameLook&) const = default;
  };

  QImage image_;
  std::vector<PictureWindow> shown_;  // the windows as the picture shows them
  std::vector<PictureWindow> next_;   // kept only for its capacity
  FrameLook frame_;
  bool valid_ = false;
};

// Counts every composed area, for presenterStats().
PresenterStats& pictureStats();

}  // namespace plat
