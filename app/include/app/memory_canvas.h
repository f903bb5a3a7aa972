#pragma once

// An off-screen surface for the plots: a memory DC with a bitmap of its own selected in, drawn
// on and then copied to a window in one piece so that the window never shows a half-drawn frame.
#include "win/cwnd.h"
#include "win/gdi_classes.h"

class CMemoryCanvas : public CDC {
 public:
  CMemoryCanvas() = default;
  ~CMemoryCanvas() override { FreeCanvas(); }

  // A DC like `like` with a width x height bitmap; false (and nothing kept) when either fails.
  BOOL CreateCanvas(CDC* like, int width, int height);
  void FreeCanvas();

 private:
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
};

// Both canvases like the control's DC, or neither.
BOOL CreateCanvasPair(CWnd& control, CMemoryCanvas& first, CMemoryCanvas& second, int width, int height);
