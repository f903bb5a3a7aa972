#pragma once

// The picture of a top-level window as the screen shows it: its raster with every visible child
// composed over it, the frame and caption drawn by the layer where the window has them.
#include <QImage>

#include "win/types.h"

namespace plat {

// withFrame: the whole window; otherwise the client area only.
QImage composeWindow(HWND hwnd, bool withFrame);
// Sends WM_PAINT now to every visible window that needs painting (what a loop would do next).
void paintPendingWindows();

}  // namespace plat
