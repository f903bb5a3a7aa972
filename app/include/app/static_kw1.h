#pragma once

// A static text that paints itself in its own background and text colours and its own size.
#include "win/controls.h"
#include "win/gdi_classes.h"

class CStaticKW1 : public CStatic {
 public:
  CStaticKW1();

  // A null text shows as empty.
  void SetText(LPCWSTR text);
  // Store only (no repaint); they return the control so that calls chain.
  CStaticKW1& SetBkColor(COLORREF colour);
  CStaticKW1& SetTextColor(COLORREF colour);
  // Points above 200 are capped; 0 or less leave the font alone.
  void SetFontSize(int points);

  COLORREF GetBkColor() const { return m_bkColor; }
  COLORREF GetTextColor() const { return m_textColor; }

  void OnPaint() override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  COLORREF m_bkColor;
  COLORREF m_textColor;
  CFont m_font;
};
