// Bitmap and icon resources: the tables res/ fills, LoadBitmap, LoadIcon and DrawIcon.
#include <QPainter>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "gdi_internal.h"
#include "plat/raster_dc.h"
#include "plat/raster_resources.h"

namespace plat {
namespace {

struct Icon {
  QImage image;  // ARGB32: transparent where the icon's mask is
};

// Resource keys: a numeric id, or a name.
using Key = std::u16string;
// A numeric id becomes "#" plus its decimal digits, so 101 becomes "#101". Names are used as
// given. Both image tables and LoadIconW's cache use these keys.
Key keyOf(UINT id) {
  return u"#" + std::u16string(QString::number(id).toStdU16String());
}
Key keyOf(LPCWSTR name) {
  // An integer resource carries its id in the pointer value, so it goes through the numeric form.
  if (IS_INTRESOURCE(name)) return keyOf(static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
  return Key(name);
}

enum class Table { Bitmaps, Icons };
std::map<Key, QImage>& images(Table table) {
  static std::map<Key, QImage> bitmaps, icons;
  return table == Table::Bitmaps ? bitmaps : icons;
}
// Loaded icons are shared: one handle per resource, never destroyed.
std::map<Key, std::unique_ptr<Icon>>& loadedIcons() {
  static std::map<Key, std::unique_ptr<Icon>> table;
  return table;
}
// Each handle, which is the address of an Icon, maps back to that Icon. This lets iconImage reject
// any handle that LoadIconW did not return.
std::unordered_map<HICON, const Icon*>& iconHandles() {
  static std::unordered_map<HICON, const Icon*> table;
  return table;
}

// The system icons of message boxes: a coloured disc with a sign, drawn once.
QImage systemIcon(UINT id) {
  // Ids outside the switch give a null image, which LoadIconW turns into a null handle. The others
  // get a 29-pixel disc with a bold 20-pixel white sign centred on it. Antialiasing is off, so
  // pixels stay fully on or fully off for DrawIconEx's alpha test.
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QColor disc;
  QString sign;
  switch (id) {
    case 32513:
      disc = QColor(205, 40, 40), sign = "X";
      break;
    case 32514:
      disc = QColor(40, 100, 200), sign = "?";
      break;
    case 32515:
      disc = QColor(235, 180, 20), sign = "!";
      break;
    case 32516:
      disc = QColor(40, 100, 200), sign = "i";
      break;
    case 32512:
      disc = QColor(120, 120, 120), sign = "";
      break;
    default:
      return {};
  }
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(disc);
  p.drawEllipse(QRect(1, 1, 29, 29));
  QFont font = qtFont(nullptr);
  font.setPixelSize(20);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, sign);
  return image;
}

}  // namespace

void registerBitmap(UINT id, const QImage& image) {
  images(Table::Bitmaps)[keyOf(id)] = image;
}
void registerBitmap(const std::u16string& name, const QImage& image) {
  images(Table::Bitmaps)[name] = image;
}
void registerIcon(UINT id, const QImage& image) {
  // Icons are stored as ARGB32 so that DrawIconEx can read the alpha of each pixel.
  images(Table::Icons)[keyOf(id)] = image.convertToFormat(QImage::Format_ARGB32);
}
void registerIcon(const std::u16string& name, const QImage& image) {
  images(Table::Icons)[name] = image.convertToFormat(QImage::Format_ARGB32);
}

// Picks the icon with the smallest numeric id and skips named icons. With "#3", "#1" and a name
// registered, the "#1" image is returned. If there are no numeric icons, the result is null.
const QImage* programIcon() {
  const QImage* first = nullptr;
  UINT firstId = 0;
  for (const auto& [key, image] : images(Table::Icons)) {
    if (key.empty() || key[0] != u'#') continue;
    const UINT id = QString::fromStdU16String(key.substr(1)).toUInt();
    if (!first || id < firstId) {
      first = &image;
      firstId = id;
    }
  }
  return first;
}

const QImage* iconImage(HICON handle) {
  auto it = iconHandles().find(handle);
  return it == iconHandles().end() ? nullptr : &it->second->image;
}

}  // namespace plat

using namespace plat;

HBITMAP LoadBitmapW(HINSTANCE, LPCWSTR name) {
  if (!name) return nullptr;
  auto it = images(Table::Bitmaps).find(keyOf(name));
  // Each call builds a new bitmap object from the registered image, so each returned handle can be
  // deleted on its own.
  return it == images(Table::Bitmaps).end() ? nullptr : createBitmapFromImage(it->second);
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name) {
  return LoadBitmapW(instance, name);
}

// Handles are cached per key, so loading the same key again returns the same handle. Registered
// icons are checked before the built-in ones, so a registered id takes precedence. A failed lookup
// caches nothing.
HICON LoadIconW(HINSTANCE, LPCWSTR name) {
  if (!name) return nullptr;
  const Key key = keyOf(name);
  auto& loaded = loadedIcons();
  if (auto it = loaded.find(key); it != loaded.end()) return reinterpret_cast<HICON>(it->second.get());
  QImage image;
  if (auto it = images(Table::Icons).find(key); it != images(Table::Icons).end())
    image = it->second;
  else if (IS_INTRESOURCE(name))
    image = systemIcon(static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
  if (image.isNull()) return nullptr;
  auto icon = std::make_unique<Icon>(Icon{image});
  auto handle = reinterpret_cast<HICON>(icon.get());
  iconHandles()[handle] = icon.get();
  loaded[key] = std::move(icon);
  return handle;
}

HICON LoadIcon(HINSTANCE instance, LPCWSTR name) {
  return LoadIconW(instance, name);
}

BOOL DestroyIcon(HICON icon) {
  // Returns TRUE for any handle that LoadIconW gave out, without freeing it.
  return iconImage(icon) != nullptr;
}  // loaded icons are shared

BOOL DrawIconEx(HDC handle, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT) {
  auto* dc = gdi::findDC(handle);
  const QImage* source = iconImage(icon);
  if (!dc || !source) return FALSE;
  // The icon is scaled only when both sizes are positive and differ from its own, and a 0 keeps
  // its own size. Nearest-pixel scaling keeps alpha at its original values.
  const QImage image = (width > 0 && height > 0 && QSize(width, height) != source->size())
                           ? source->scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                           : *source;
  QImage& target = dc->target()->image();
  const QPoint origin = dc->toRaster(x, y);
  // The icon's mask is its alpha: a pixel is either drawn or left alone.
  for (int j = 0; j < image.height(); ++j) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(j));
    for (int i = 0; i < image.width(); ++i) {
      const QPoint p = origin + QPoint(i, j);
      // Alpha below 128 counts as masked, and pixels the DC clips out are skipped. Drawn pixels
      // are forced opaque.
      if (qAlpha(src[i]) < 128 || dc->clipped(p)) continue;
      reinterpret_cast<QRgb*>(target.scanLine(p.y()))[p.x()] = 0xff000000u | src[i];
    }
  }
  // The damage covers the whole icon box, including pixels that were skipped.
  dc->target()->markChanged(QRect(origin, image.size()));
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, 0);
}
