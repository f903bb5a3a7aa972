#pragma once

// The bitmap and icon tables behind LoadBitmap and LoadIcon. res/ registers its images at
// start-up; a load makes a new GDI object over a copy, as loading a resource does.
#include <QImage>
#include <string>

#include "win/types.h"

namespace plat {

void registerBitmap(UINT id, const QImage& image);
void registerBitmap(const std::u16string& name, const QImage& image);
void registerIcon(UINT id, const QImage& image);
void registerIcon(const std::u16string& name, const QImage& image);

// The program's own icon, the one a desktop shows for it: as Windows takes an executable's first
// icon, the registered icon with the lowest number; null when there is none.
const QImage* programIcon();

// The image of an icon handle (for a window's caption or a message box), null for an unknown one.
const QImage* iconImage(HICON icon);

}  // namespace plat
