#pragma once

// How the window layer makes device contexts over its rasters, and what it reads back from GDI
// objects (brush colours for WM_CTLCOLOR answers, fonts for control text).
#include <QFont>
#include <QPoint>
#include <QRegion>

#include "plat/raster.h"
#include "win/gdi.h"

namespace plat {

// A DC that draws into `raster`. Logical (0, 0) is the raster pixel `origin` (a client DC of a
// window with a frame has the client area's offset there); nothing is drawn outside `clip`, given
// in raster coordinates (an empty region clips everything away). Free it with DeleteDC (or
// through a CDC that holds it). The DC keeps the raster alive.
HDC createRasterDC(RasterPtr raster, QPoint origin, const QRegion& clip);
// The DC's base clip, e.g. when a window moves or its children change (raster coordinates).
void setRasterDCClip(HDC dc, QPoint origin, const QRegion& clip);

// The raster a DC draws into (a memory DC's selected bitmap), or null for an unknown DC.
RasterPtr rasterOf(HDC dc);
// The raster of a bitmap handle (e.g. to show a loaded bitmap in a static control).
RasterPtr rasterOf(HBITMAP bitmap);
// A bitmap handle over a copy of `image` (resources, icons).
HBITMAP createBitmapFromImage(const QImage& image);

// The colour of a solid brush; false for null/hollow or unknown brushes.
bool brushColor(HBRUSH brush, COLORREF* color);
// The Qt font a GDI font stands for (pixel size set, no antialiasing); null: the default GUI font.
QFont qtFont(HFONT font);
// The default GUI font (DEFAULT_GUI_FONT), which dialogs and controls use unless told otherwise.
HFONT defaultGuiFont();

}  // namespace plat
