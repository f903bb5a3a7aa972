#pragma once

// The picture of a top-level window as the screen shows it: its raster with every visible child
// composed over it, the frame and caption drawn by the layer where the window has them.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <vector>

#include "win/types.h"

namespace plat {

// One window of a picture, in window coordinates of the picture's top-level window.
class Raster;

struct PictureWindow {
  HWND hwnd = nullptr;
  Raster* raster = nullptr;  // its raster, as long as the window lives
  QRect at;                  // where its raster lies
  QRect clip;                // what it may cover: its parent's client area, as its ancestors clip that
  QRect client;              // its own client area within `clip`: what its children may cover
  DWORD style = 0;
  DWORD exStyle = 0;
};

// The windows of hwnd's picture in the order they are drawn: hwnd first, then each visible child
// from the bottom of the z-order up (group boxes and statics that take no clicks first: they lie
// under the siblings they overlap), each followed by its own children. `out` is refilled, keeping its
// capacity.
void listPictureWindows(HWND hwnd, std::vector<PictureWindow>& out);

// Draws `area` of the picture of `windows` (a list from listPictureWindows) into target, a
// picture of the whole window; nothing outside `area` changes, and what is drawn is exactly what
// composing the whole window would give there. withFrame: the layer's frame and caption over a
// top-level window's non-client area.
void composeArea(QImage& target, const std::vector<PictureWindow>& windows, bool withFrame,
                 const QRegion& area);

// withFrame: the whole window; otherwise the client area only.
QImage composeWindow(HWND hwnd, bool withFrame);
// Sends WM_PAINT now to every visible window that needs painting (what a loop would do next).
void paintPendingWindows();

}  // namespace plat
