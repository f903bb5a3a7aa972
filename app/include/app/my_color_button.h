#pragma once

// Owner-drawn push buttons in their own face, text and disabled-text colours; the V2 kind also
// has its own text size.
#include "win/controls.h"
#include "win/gdi_classes.h"

class CMyColorButton : public CButton {
 public:
  // Subclasses the parent's button and makes it owner drawn; false when that failed.
  BOOL Attach(UINT id, CWnd* parent);

  // Each stores the colour and repaints when the window exists.
  void SetFaceColor(COLORREF colour);
  void SetDisabledTextColor(COLORREF colour);
  void SetTextColor(COLORREF colour);
  COLORREF GetFaceColor() const { return m_faceColor; }
  COLORREF GetDisabledTextColor() const { return m_disabledTextColor; }
  COLORREF GetTextColor() const { return m_textColor; }

  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  void Repaint();

  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_disabledTextColor = RGB(180, 180, 180);
  COLORREF m_faceColor = RGB(200, 200, 200);
};

class CMyColorButtonV2 : public CMyColorButton {
 public:
  // Points above 50 are capped; 0 or less leave the font alone.
  void SetFontSize(int points);

 private:
  CFont m_font;
};
