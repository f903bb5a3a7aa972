// The MFC drawing classes over the GDI handles.
#include "win/gdi_classes.h"

#include "gdi_internal.h"

using namespace plat::gdi;

// Destroying the wrapper deletes the handle it still holds; a handle that was detached first
// survives.
CGdiObject::~CGdiObject() {
  DeleteObject();
}

// An unknown handle is refused and m_hObject is left as it was. Stock objects record no owner, so
// FromHandle hands out their shared wrapper instead.
BOOL CGdiObject::Attach(HGDIOBJ handle) {
  auto object = findObject(handle);
  if (!object) return FALSE;
  m_hObject = handle;
  if (!object->stock) object->owner = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  // The owner is cleared only if it is this object, so detaching never unbinds another owner.
  if (auto object = findObject(handle); object && object->owner == this) object->owner = nullptr;
  m_hObject = nullptr;
  return handle;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach runs first, so the table no longer points at this object when the handle is deleted.
  return ::DeleteObject(Detach());
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
  auto object = findObject(handle);
  if (!object) return nullptr;
  // An attached owner wins over the wrapper made on demand.
  if (object->owner) return object->owner;
  // The wrapper is created once per table entry, reused by later calls, and owned by the Object.
  if (!object->wrapper) {
    switch (object->kind) {
      case Kind::Pen:
        object->wrapper = std::make_unique<CPen>();
        break;
      case Kind::Brush:
        object->wrapper = std::make_unique<CBrush>();
        break;
      case Kind::Font:
        object->wrapper = std::make_unique<CFont>();
        break;
      case Kind::Bitmap:
        object->wrapper = std::make_unique<CBitmap>();
        break;
      case Kind::Region:
        object->wrapper = std::make_unique<CRgn>();
        break;
    }
    // The handle is set directly rather than through Attach, so owner stays null and later calls
    // keep finding this wrapper.
    object->wrapper->m_hObject = handle;
  }
  return object->wrapper.get();
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

CDC::~CDC() {
  DeleteDC();
}

BOOL CDC::Attach(HDC handle) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  // Both the output handle and the attribute handle name the same DC.
  m_hDC = m_hAttribDC = handle;
  dc->owner = this;
  return TRUE;
}

HDC CDC::Detach() {
  HDC handle = m_hDC;
  if (auto* dc = findDC(handle); dc && dc->owner == this) dc->owner = nullptr;
  m_hDC = m_hAttribDC = nullptr;
  return handle;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC handle) {
  auto* dc = findDC(handle);
  if (!dc) return nullptr;
  if (dc->owner) return dc->owner;
  if (!dc->wrapper) {
    dc->wrapper = std::make_unique<CDC>();
    // As with GDI objects, the wrapper's handle is set without Attach, so the DC's owner stays
    // null.
    dc->wrapper->m_hDC = dc->wrapper->m_hAttribDC = handle;
  }
  return dc->wrapper.get();
}

CGdiObject* CDC::Select(CGdiObject* object) {
  if (!object) return nullptr;
  // Returns a wrapper for the object that was selected before.
  return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}

int CDC::Length(LPCWSTR text) {
  int n = 0;
  while (text && text[n]) ++n;
  return n;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // The top and left strips stop one short of the far edge, so the bottom-right colour, drawn
  // afterwards, owns the top-right and bottom-left corners.
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}
