// Bitmap and icon resources: what res/ registers is what LoadBitmap and LoadIcon give back.
#include <gtest/gtest.h>

#include "gdi_fixture.h"
#include "plat/raster_resources.h"

namespace {

TEST(GdiResources, RegisteredBitmapLoadsAsANewBitmap) {
  QImage mark(3, 2, QImage::Format_RGB32);
  mark.fill(qRgb(0, 0, 255));
  mark.setPixel(2, 1, qRgb(255, 0, 0));
  plat::registerBitmap(9101, mark);

  CBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBitmap(9101));
  BITMAP info{};
  bitmap.GetBitmap(&info);
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* previous = dc.SelectObject(&bitmap);
  EXPECT_EQ(dc.GetPixel(2, 1), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 255));
  // Drawing on a loaded bitmap leaves the resource alone.
  dc.SetPixelV(0, 0, RGB(1, 1, 1));
  CBitmap again;
  // A second load still reads blue at (0, 0), so the pixel set through the first bitmap did not
  // reach the resource.
  ASSERT_TRUE(again.LoadBitmap(9101));
  CDC other;
  other.CreateCompatibleDC(nullptr);
  CBitmap* otherPrevious = other.SelectObject(&again);
  EXPECT_EQ(other.GetPixel(0, 0), RGB(0, 0, 255));
  // Each DC gets its previous bitmap back before the bitmaps go out of scope.
  other.SelectObject(otherPrevious);
  dc.SelectObject(previous);

  CBitmap missing;
  // An id that was never registered fails to load.
  EXPECT_FALSE(missing.LoadBitmap(9999));
}

TEST(GdiResources, IconsDrawThroughTheirMask) {
  QImage icon(4, 4, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  icon.setPixel(1, 1, qRgba(0, 128, 0, 255));
  plat::registerIcon(9102, icon);
  HICON handle = LoadIcon(nullptr, MAKEINTRESOURCE(9102));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(9102)), handle);  // loaded icons are shared

  MemoryCanvas c(6, 6);
  EXPECT_TRUE(c.dc.DrawIcon(2, 2, handle));
  // DrawIcon at (2, 2) puts the opaque icon pixel (1, 1) at (3, 3); the transparent pixels leave
  // the canvas white.
  EXPECT_EQ(c.at(3, 3), RGB(0, 128, 0));
  EXPECT_EQ(c.at(2, 2), RGB(255, 255, 255));
  // A stock icon loads without registration, and an unregistered id gives null.
  EXPECT_NE(LoadIcon(nullptr, IDI_WARNING), nullptr);
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(9998)), nullptr);
}

}  // namespace
