#pragma once

// The 41 x 41 child window that shows the animated target on the current calibration mark. It
// also owns the mark bitmap the calibration screen draws its static marks with (DrawCalMark).
// Mark states: 0 plain, 1 target (animated), 2 taken, 3 pending, 4 rings, 5 bad point.
#include "app/owner_painted_control.h"
#include "res/cal_touch_point_ids.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CCalTouchPointChildDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = res::cal_touch_point::kTemplate;
  static constexpr int kSize = 41;
  static constexpr UINT_PTR kFrameTimer = 1;

  explicit CCalTouchPointChildDlg(CWnd* parent);
  ~CCalTouchPointChildDlg() override;

  BOOL Create(CWnd* parent);
  void Hide();
  // Centres the window on the point (its top-left at x - 20, y - 20) and shows it.
  void CenterOn(int x, int y);
  void MoveToPoint(POINT p) { CenterOn(p.x, p.y); }
  void SetMarkState(int state);
  // Copies the state's mark (41 x 41, top-left at x - 20, y - 20) onto dc; other states draw nothing.
  void DrawCalMark(int state, int x, int y, CDC* dc);

  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void NextFrame();
  void PaintPicture();
  // Loads the bitmap into the mark bitmap object and copies it onto dc at (x, y).
  void CopyMark(UINT bitmapId, CDC* dc, int x, int y);

  COwnerPaintedControl m_picture;
  CDC m_backDC;
  CBitmap m_backBitmap;
  HGDIOBJ m_replacedBitmap = nullptr;
  int m_backReady = 0;
  CBitmap m_mark;
  int m_animState = 0;
  int m_frame = 0;
};
