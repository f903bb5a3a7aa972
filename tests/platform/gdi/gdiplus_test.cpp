// GDI+: translucent fills, the encoder list and the bytes of a saved BMP.
#include "win/gdiplus.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "gdi_fixture.h"

namespace {

std::uint32_t u32(const QByteArray& b, int at) {
  std::uint32_t v = 0;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}
std::uint16_t u16(const QByteArray& b, int at) {
  std::uint16_t v = 0;
  std::memcpy(&v, b.constData() + at, 2);
  return v;
}

// The encoder lookup as the programs do it: size, list, first with the MIME type.
int encoderClsid(const char16_t* mime, CLSID* clsid) {
  UINT count = 0, size = 0;
  if (GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return -1;
  std::vector<BYTE> buffer(size);
  auto* list = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (GdipGetImageEncoders(count, size, list) != Gdiplus::Ok) return -1;
  for (UINT i = 0; i < count; ++i)
    if (std::u16string(list[i].MimeType) == mime) {
      *clsid = list[i].Clsid;
      return static_cast<int>(i);
    }
  return -1;
}

TEST(GdiPlus, TranslucentBrushAndPenBlendWithTheirAlpha) {
  UINT_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  MemoryCanvas c(10, 10);
  {
    Gdiplus::Graphics g(c.dc.GetSafeHdc());
    Gdiplus::SolidBrush brush(Gdiplus::Color(50, 255, 51, 102));
    g.FillRectangle(&brush, 2, 0, 3, 10);
    Gdiplus::Pen pen(Gdiplus::Color(45, 255, 0, 142));
    g.DrawLine(&pen, 7, 2, 7, 5);
  }
  // round((50 s + 205 d) / 255) over white.
  EXPECT_EQ(c.at(2, 0), RGB(255, 215, 225));
  EXPECT_EQ(c.at(4, 9), RGB(255, 215, 225));
  EXPECT_EQ(c.at(5, 0), RGB(255, 255, 255));
  EXPECT_EQ(c.row(2, RGB(255, 215, 225)), "..###.....");
  // Both end points of a GDI+ line are drawn.
  EXPECT_EQ(c.column(7, RGB(255, 210, 235)), "..####....");
  Gdiplus::GdiplusShutdown(token);
}

TEST(GdiPlus, SavedBmpHasTheStandardLayout) {
  CLSID bmp{};
  ASSERT_GE(encoderClsid(u"image/bmp", &bmp), 0);
  CLSID none{};
  EXPECT_EQ(encoderClsid(u"image/x-none", &none), -1);

  MemoryCanvas c(3, 2, RGB(0, 0, 0));
  c.dc.SetPixelV(0, 0, RGB(1, 2, 3));     // top-left
  c.dc.SetPixelV(2, 1, RGB(10, 20, 30));  // bottom-right
  GpBitmap* image = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromHBITMAP(c.bitmap, nullptr, &image), Gdiplus::Ok);
  QTemporaryDir dir;
  const std::u16string path = (QDir(dir.path()).filePath("shot.bmp")).toStdU16String();
  ASSERT_EQ(GdipSaveImageToFile(image, reinterpret_cast<const WCHAR*>(path.c_str()), &bmp, nullptr),
            Gdiplus::Ok);
  GdipDisposeImage(image);

  QFile file(QString::fromStdU16String(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray b = file.readAll();
  const int pixelBytes = 3 * 2 * 4;
  ASSERT_EQ(b.size(), 14 + 40 + pixelBytes);
  EXPECT_EQ(b.left(2), QByteArray("BM"));
  EXPECT_EQ(u32(b, 2), static_cast<std::uint32_t>(b.size()));  // bfSize
  EXPECT_EQ(u32(b, 6), 0u);                                    // reserved
  EXPECT_EQ(u32(b, 10), 54u);                                  // bfOffBits
  EXPECT_EQ(u32(b, 14), 40u);                                  // biSize
  EXPECT_EQ(static_cast<std::int32_t>(u32(b, 18)), 3);         // width
  EXPECT_EQ(static_cast<std::int32_t>(u32(b, 22)), 2);         // height > 0: bottom-up
  EXPECT_EQ(u16(b, 26), 1);                                    // planes
  EXPECT_EQ(u16(b, 28), 32);                                   // bits per pixel
  EXPECT_EQ(u32(b, 30), 0u);                                   // BI_RGB
  EXPECT_EQ(u32(b, 34), static_cast<std::uint32_t>(pixelBytes));
  // First stored row is the bottom one: its last pixel is (10, 20, 30) as B, G, R, 0.
  EXPECT_EQ(b.mid(54 + 8, 4), QByteArray("\x1e\x14\x0a\x00", 4));
  // Second stored row is the top one: its first pixel is (1, 2, 3).
  EXPECT_EQ(b.mid(54 + 12, 4), QByteArray("\x03\x02\x01\x00", 4));
}

}  // namespace
