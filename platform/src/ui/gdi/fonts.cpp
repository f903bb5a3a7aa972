// Fonts: every face the programs ask for is drawn with the fonts we ship against, loaded from
// their files so that text metrics do not depend on what else fontconfig would pick. Latin text
// takes the Tahoma-compatible face of Debian's fonts-wine: the dialog layouts are sized for that
// narrow dialog font, and of the faces measured against every template (DejaVu Sans, Liberation
// Sans, FreeSans, MS Sans Serif) it is the only one with which every text fits its control. At
// dialog sizes it draws from the file's bitmap strikes, whole pixels made for that size.
// Japanese and Chinese take Noto Sans CJK. Text is never antialiased.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QString>
#include <cmath>
#include <cstdlib>

#include "gdi_internal.h"
#include "plat/control_painter.h"
#include "plat/raster_dc.h"

namespace plat::gdi {
namespace {

constexpr int kDpi = 96;

struct Families {
  QString latin = QStringLiteral("Tahoma");
  QString japanese = QStringLiteral("Noto Sans CJK JP");
  QString chinese = QStringLiteral("Noto Sans CJK SC");
};

// Loads the font files once; the family names stay the system's if a file is missing.
const Families& families() {
  static const Families loaded = [] {
    ensureQtApplication();
    Families f;
    const char* latinFiles[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};
    for (const char* file : latinFiles) QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    const char* cjkFiles[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                              "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"};
    for (const char* file : cjkFiles) QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    return f;
  }();
  return loaded;
}

// Pixel size of the em box for a LOGFONT height: negative is the character (em) height,
// positive the cell height (ascent + descent), 0 the default size.
int pixelSizeFor(LONG height, const QFont& probe) {
  if (height < 0) return -height;
  if (height == 0) return 11;
  QFont f = probe;
  f.setPixelSize(100);
  const QFontMetricsF m(f);
  const double cell = m.ascent() + m.descent();
  return std::max(1, static_cast<int>(std::lround(height * 100.0 / cell)));
}

}  // namespace

QFont makeQFont(const LOGFONTW& lf) {
  const Families& fam = families();
  QFont font(fam.latin);
  // Han characters take the Chinese shapes for a Chinese character set, else the Japanese ones.
  if (lf.lfCharSet == GB2312_CHARSET)
    font.setFamilies({fam.latin, fam.chinese, fam.japanese});
  else
    font.setFamilies({fam.latin, fam.japanese, fam.chinese});
  font.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setKerning(false);
  font.setBold(lf.lfWeight >= 600);
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  font.setPixelSize(pixelSizeFor(lf.lfHeight, font));
  return font;
}

const QFont& dcFont(const DeviceContext& dc) {
  if (dc.state().font) return dc.state().font->font;
  return stockObject(SYSTEM_FONT)->font;
}

}  // namespace plat::gdi

using namespace plat::gdi;

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* font, CDC*) {
  if (!font) return FALSE;
  LOGFONTW lf = *font;
  // Tenths of a point at 96 dots per inch, truncated, as a character height.
  lf.lfHeight = -std::abs(kDpi * lf.lfHeight / 720);
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointTenths, LPCWSTR face, CDC* dc) {
  LOGFONTW lf{};
  lf.lfHeight = pointTenths;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreatePointFontIndirect(&lf, dc);
}

namespace plat {

QFont qtFont(HFONT handle) {
  auto font = findObject(handle, Kind::Font);
  return font ? font->font : stockObject(DEFAULT_GUI_FONT)->font;
}

HFONT defaultGuiFont() {
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace plat
