/*
 * Off-screen canvases: a memory DC holding a compatible bitmap, and a helper that makes two for
 * one control and frees both if either fails.
 */
#include "app/memory_canvas.h"

BOOL CMemoryCanvas::CreateCanvas(CDC* like, int width, int height) {
  if (!CreateCompatibleDC(like) || !m_bitmap.CreateCompatibleBitmap(like, width, height)) {
    FreeCanvas();
    return FALSE;
  }
  m_oldBitmap = SelectObject(&m_bitmap);
  return TRUE;
}

void CMemoryCanvas::FreeCanvas() {
  // The original bitmap goes back in before deleting, since GDI will not delete a bitmap still
  // selected into a DC.
  if (m_oldBitmap) SelectObject(m_oldBitmap);
  m_oldBitmap = nullptr;
  DeleteDC();
  m_bitmap.DeleteObject();
}

BOOL CreateCanvasPair(CWnd& control, CMemoryCanvas& first, CMemoryCanvas& second, int width, int height) {
  if (!control.m_hWnd) return FALSE;
  CDC* like = control.GetDC();
  if (!like) return FALSE;
  const bool made = first.CreateCanvas(like, width, height) && second.CreateCanvas(like, width, height);
  control.ReleaseDC(like);
  if (!made) {
    first.FreeCanvas();
    second.FreeCanvas();
  }
  return made;
}
