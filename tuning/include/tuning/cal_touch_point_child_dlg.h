#pragma once

// The 41 x 41 child window that shows the animated target on the current calibration mark. It
// also owns the mark bitmap the calibration screen draws its static marks with (DrawCalMark).
#include <cstdint>
#include <iosfwd>

#include "app/owner_painted_control.h"
#include "res/cal_touch_point_ids.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CCalTouchPointChildDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = res::cal_touch_point::kTemplate;
  static constexpr int kSize = 41;
  static constexpr UINT_PTR kFrameTimer = 1;
  // How a mark looks. The screen draws its marks pending, taken or bad and animates the target on
  // the mark to take; any other number draws nothing and stops the animation.
  enum MarkState : std::int32_t {
    kMarkPlain = 0,    // the blue cross
    kMarkTarget = 1,   // the cross with closing corner brackets, animated
    kMarkTaken = 2,    // pale blue: its touch is taken
    kMarkPending = 3,  // pale pink: still to be touched
    kMarkRings = 4,    // the cross on concentric rings
    kMarkBad = 5,      // pink: the calculation refused its point
  };

  explicit CCalTouchPointChildDlg(CWnd* parent);
  ~CCalTouchPointChildDlg() override;

  BOOL Create(CWnd* parent);
  void Hide();
  // Centres the window on the point (its top-left at x - 20, y - 20) and shows it.
  void CenterOn(int x, int y);
  void MoveToPoint(POINT p) { CenterOn(p.x, p.y); }
  void SetMarkState(MarkState state);
  // Copies the state's mark (41 x 41, top-left at x - 20, y - 20) onto dc; other states draw nothing.
  void DrawCalMark(MarkState state, int x, int y, CDC* dc);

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
  MarkState m_animState = kMarkPlain;
  int m_frame = 0;
};

// The enumerator's name ("kMarkTaken"); "?" for a number that is none of them.
const char* CalMarkStateName(CCalTouchPointChildDlg::MarkState state);
// GoogleTest's printer: the name and the number.
void PrintTo(CCalTouchPointChildDlg::MarkState state, std::ostream* out);
