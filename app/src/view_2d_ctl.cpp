/*
 * Off-screen greyscale image for one camera of a device. CreateBuffer makes a memory DC with a
 * bitmap of pixelsPerLine by imageRows, compatible with the target window. SetPixel writes into
 * that bitmap, and Paint stretches it over the target's client area. m_ready gates every drawing
 * call, and Release puts the DC's original bitmap back before deleting both.
 */
#include "app/view_2d_ctl.h"

#include "device/touch_dev_base.h"
#include "win/window_dc.h"

C2DViewCtl::C2DViewCtl(CTouchDevBase* device, int camera, CWnd* target) : m_target(target), m_camera(camera) {
  if (device) m_spec = *device->GetSpec();
}

C2DViewCtl::~C2DViewCtl() {
  Release();
}

void C2DViewCtl::CreateBuffer() {
  Release();
  // Release comes first so that a repeated call rebuilds the buffer; a missing window or a zero
  // dimension leaves m_ready at 0.
  if (!m_target || !m_target->m_hWnd || m_spec.pixelsPerLine == 0 || m_spec.imageRows == 0) return;
  CClientDC targetDC(m_target);
  if (!m_memDC.CreateCompatibleDC(&targetDC)) return;
  if (m_bitmap.CreateCompatibleBitmap(&targetDC, m_spec.pixelsPerLine, m_spec.imageRows)) {
    m_previousBitmap = m_memDC.SelectObject(&m_bitmap);
    m_memDC.SetBkMode(TRANSPARENT);
    m_ready = 1;
  } else {
    m_memDC.DeleteDC();
  }
}

void C2DViewCtl::SetPixel(int row, int column, int value) {
  if (!m_ready) return;
  // With m_flipRows set, rows are counted from the bottom: for imageRows 64, row 0 goes to y 63.
  const int y = m_flipRows ? m_spec.imageRows - row - 1 : row;
  m_memDC.SetPixelV(column, y, RGB(value, value, value));
}

void C2DViewCtl::Paint() {
  if (!m_ready || !m_target->m_hWnd) return;
  CClientDC dc(m_target);
  RECT client;
  m_target->GetClientRect(&client);
  dc.SetStretchBltMode(COLORONCOLOR);
  dc.StretchBlt(0, 0, client.right - client.left, client.bottom - client.top, &m_memDC, 0, 0,
                m_spec.pixelsPerLine, m_spec.imageRows, SRCCOPY);
}

void C2DViewCtl::Clear() {
  if (!m_ready) return;
  m_memDC.FillSolidRect(0, 0, m_spec.pixelsPerLine, m_spec.imageRows, RGB(0, 0, 0));
  Paint();
}

void C2DViewCtl::Release() {
  // The original bitmap is reselected first because GDI will not delete a bitmap that is still
  // selected into a DC.
  if (m_ready && m_previousBitmap) m_memDC.SelectObject(m_previousBitmap);
  m_previousBitmap = nullptr;
  m_bitmap.DeleteObject();
  m_memDC.DeleteDC();
  m_ready = 0;
}
