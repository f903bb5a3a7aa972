#pragma once

// One camera's canvas of the row-profile adjust window: for every 2D image row that arrives it
// computes one value (the detection window's summed brightness, one pixel, or one segment's
// mean) and plots the values as a vertical curve, row number r at y = image rows - r, with two
// dotted guide lines half the 2D window height above and below the brightest row.
#include <vector>

#include "app/memory_canvas.h"
#include "app/owner_painted_control.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/dbg_adjust2_child_ids.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"
#include "win/messages.h"

class CTouchDevBase;

constexpr UINT WM_ROWPROFILE_ROW_READY = WM_APP + 1000;

class CDbgAdjust2ChildDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::dbg_adjust2_child::kTemplate;
  static constexpr int kWidth = 255;
  static constexpr int kHeight = 254;
  static constexpr UINT_PTR kDrawTimer = 1;
  static constexpr UINT kDrawMs = 50;
  static constexpr COLORREF kProfileColor = RGB(0x1F, 0x5C, 0x3D);
  static constexpr COLORREF kGuideColor = RGB(0x14, 0x14, 0x14);
  enum Mode : int { kWindowSum = 0, kPixel = 1, kSegmentMean = 2 };

  CDbgAdjust2ChildDlg(CTouchDevBase* device, int camera, CWnd* parent);
  ~CDbgAdjust2ChildDlg() override;

  using CDialog::Create;
  virtual BOOL Create(int x, int y, CWnd* parent);

  void SetProfileMode(int mode, int index);
  static void GetSize(int& width, int& height);

  int GetMode() const { return m_mode; }
  int GetIndex() const { return m_index; }
  // The value of the row number (0 to image rows); 0 for any other.
  DWORD GetValue(int rowNumber) const;
  DWORD GetMaxSum() const { return m_maxSum; }
  int GetGuideRow() const { return m_guideRow; }
  bool IsBusy() const { return m_busy; }

  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

 protected:
  void DoDataExchange(CDataExchange*) override {}
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnTimer(UINT_PTR id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ComputeRow();
  DWORD WindowSum() const;
  DWORD SegmentMean() const;
  void DrawGuidesIfDue();
  void DrawProfile();
  void ShowBitmap(CDC& source);

  CTouchDevBase* m_device;
  int m_camera;
  SensorSpec m_spec{};
  POINT m_position{};
  std::vector<BYTE> m_line;
  int m_lineRow = 0;
  bool m_busy = false;
  // Indexed by the 1-based row number, so that the top row (number = image rows) has its place.
  std::vector<DWORD> m_values;
  int m_mode = kWindowSum;
  int m_index = 0;
  DWORD m_maxSum = 0;
  int m_guideRow = 0;
  bool m_guidesDrawn = false;
  CPen m_profilePen;
  CPen m_guidePen;
  CMemoryCanvas m_backgroundDC;
  CMemoryCanvas m_plotDC;
  bool m_bitmapsMade = false;
  COwnerPaintedControl m_canvas;
};
