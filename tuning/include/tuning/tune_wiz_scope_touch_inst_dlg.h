#pragma once

// The topmost popup that tells the operator which reflector corner to touch in the two-camera scope
// step: an arrow towards the corner and the instruction text, in the desktop's lower left or
// lower right corner.
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CTuneWizScopeTouchInstDlg : public CDialog {
 public:
  enum Side : int { kHidden = 0, kLeft = 1, kRight = 2 };
  // The text area's largest width and the arrow's height; the window around them.
  static constexpr int kTextWidth = 600;
  static constexpr int kArrowWidth = 40;
  static constexpr int kArrowHeight = 66;
  static constexpr int kWindowWidth = kTextWidth + kArrowWidth;
  static constexpr int kWindowHeight = kArrowHeight + 2 * 4;

  explicit CTuneWizScopeTouchInstDlg(CWnd* parent);
  ~CTuneWizScopeTouchInstDlg() override;

  using CDialog::Create;
  // Placed inside the screen rectangle (the desktop the wizard took at layout).
  BOOL Create(const RECT& screen, CWnd* parent);
  // Side 1 left, 2 right, anything else hides the popup.
  void ShowInstruction(int side, LPCWSTR text);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

 private:
  int MeasureTextWidth(LPCWSTR text);

  RECT m_screen{};
  CBitmapButton m_leftArrow;
  CBitmapButton m_rightArrow;
  CBrush m_whiteBrush;
  CFont m_textFont;
};
