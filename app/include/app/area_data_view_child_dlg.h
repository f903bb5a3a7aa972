#pragma once

// One camera's 2D image window: the rows the sensor sends in capture mode 4 collected into a grey
// image, overlaid with the first/last window, the light-line peak segments and the read-out line,
// and stretched onto the panel. Each complete image also gives the read-out line as a camera line
// (EBC_2D_LINE_EXTRACTED) for the line panel of the same camera. Shown only in 2D mode.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/owner_painted_control.h"
#include "device/buffer_2d.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/area_data_view_ids.h"
#include "win/dialog.h"

class CTouchDevBase;

class CAreaDataViewChildDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::area_data_view::kTemplate;
  static constexpr UINT WM_AREAVIEW_RENDER = WM_APP + 1001;
  static constexpr UINT_PTR kShowTimer = 1;
  static constexpr UINT kShowMs = 100;
  static constexpr int kRowsWithoutDevice = 45;
  static constexpr COLORREF kBackground = RGB(135, 169, 224);

  CAreaDataViewChildDlg(CTouchDevBase* device, int camera, CWnd* parent, int sizeMode);
  ~CAreaDataViewChildDlg() override;

  using CDialog::Create;
  virtual BOOL Create(int x, int y, CWnd* parent);

  static CSize CalcSize(CTouchDevBase* device, int sizeMode);
  CSize GetPanelSize() const { return CSize(m_panelCx, m_panelCy); }
  void SetStop(int halt) { m_halted = halt; }
  int OverlaysHidden() const { return m_overlaysHidden; }
  int StatusReadout() const { return m_statusReadout; }

  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

 protected:
  void DoDataExchange(CDataExchange*) override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnTimer(UINT_PTR id) override;
  void OnShowWindow(BOOL show, UINT status) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

 private:
  void StoreRow(int rowNumber, const BYTE* data);
  void Render();
  void Paint();
  void FillBlack();

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  int m_camera;
  COwnerPaintedControl m_image;
  std::vector<BYTE> m_readoutLine;
  std::vector<std::int16_t> m_readoutRows;
  C2DBuffer m_rowsBuffer;
  int m_pixels;
  int m_rows;
  int m_sizeMode;
  int m_panelCx = 0, m_panelCy = 0;
  RECT m_panelRect{};
  CDC m_memDC;
  CBitmap m_bitmap;
  CBitmap* m_previousBitmap = nullptr;
  int m_bitmapMade = 0;
  CBrush m_backgroundBrush;
  int m_displayCx, m_displayCy;
  std::vector<DWORD> m_pixelBuffer;
  struct BitmapInfoWithMasks {
    BITMAPINFOHEADER bmiHeader;
    DWORD masks[3];
  } m_bitmapInfo{};
  int m_overlaysHidden;
  int m_halted = 0;
  int m_statusReadout = 0;
  int m_shown = 0;
};
