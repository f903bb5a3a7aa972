#include "window_picture.h"

#include <utility>

#include "plat/raster.h"
#include "plat/window_tree.h"

namespace plat {
namespace {

// A child shows over its parent's client area only; the top-level window's own raster shows in
// its client area, around which the layer draws the frame.
QRect visiblePart(const PictureWindow& w, bool top) {
  return top ? w.client : w.at & w.clip;
}

bool samePlace(const PictureWindow& a, const PictureWindow& b) {
  return a.at == b.at && a.clip == b.clip && a.client == b.client && a.style == b.style &&
         a.exStyle == b.exStyle;
}

}  // namespace

PresenterStats& pictureStats() {
  static PresenterStats stats;
  return stats;
}

QRegion WindowPicture::update(HWND hwnd) {
  listPictureWindows(hwnd, next_);
  if (next_.empty()) return {};
  const Window* w = findWindow(hwnd);
  FrameLook look{w->text, activeWindow() == hwnd, w->smallIcon, w->bigIcon, w->style, w->exStyle};
  const QRect whole = next_.front().at;
  // A new frame, a new size or another set of windows: the whole picture again.
  bool all = !valid_ || image_.size() != whole.size() || !(look == frame_) || next_.size() != shown_.size();
  QRegion changed;
  for (std::size_t i = 0; i < next_.size(); ++i) {
    const PictureWindow& now = next_[i];
    // Every look takes what was drawn, so that it is not composed again at the next one.
    const QRect drawn = now.raster->takeDamage().translated(now.at.topLeft()) & visiblePart(now, i == 0);
    if (all) continue;
    const PictureWindow& before = shown_[i];
    if (now.hwnd != before.hwnd) {
      all = true;
      continue;
    }
    if (!samePlace(now, before)) {
      changed += visiblePart(before, i == 0);
      changed += visiblePart(now, i == 0);
    }
    if (!drawn.isEmpty()) changed += drawn;
  }
  if (all) {
    if (image_.size() != whole.size()) image_ = QImage(whole.size(), QImage::Format_RGB32);
    frame_ = std::move(look);
    valid_ = true;
    changed = QRegion(whole);
  }
  std::swap(shown_, next_);
  if (changed.isEmpty()) return changed;
  composeArea(image_, shown_, true, changed);
  PresenterStats& stats = pictureStats();
  ++stats.composes;
  for (const QRect& r : changed) stats.composedPixels += static_cast<std::uint64_t>(r.width()) * r.height();
  return changed;
}

}  // namespace plat
