#pragma once

// The image child of the all-lines test window: an 8-bit camera image drawn row by row into an
// off-screen bitmap, shown scaled to fit or zoomed by the wheel (up to 25x) and panned by dragging,
// in grey, 16 or 64 false colours, with the levels chosen in the histogram shown in magenta.
// Row 0 of the image is the bottom line of the picture.
#include <array>

#include "device/stop_watch.h"
#include "res/all_line_view_child_ids.h"
#include "tools/ccm_view_common.h"
#include "win/dialog.h"
#include "win/gdi.h"

constexpr UINT WM_CCM_REZOOM = WM_APP + 1001;

// The view size and scale for an image shown in availableWidth pixels; always 1.
int CalcFitScale(int imageWidth, int imageHeight, int availableWidth, SIZE& viewSize, double& scale);

class CAllLineViewChildDlg : public CDialog, public CcmViewCommon {
 public:
  static constexpr UINT IDD = res::all_line_view_child::kTemplate;
  static constexpr int kNavigatorWidth = 110;
  static constexpr int kNavigatorHeight = 30;
  static constexpr int kZoomLevels = 10;
  static constexpr double kZoomTable[kZoomLevels] = {0, 1, 2, 4, 6, 8, 10, 15, 20, 25};

  CAllLineViewChildDlg(int imageWidth, int imageHeight, double fitScale, CWnd* parent);
  ~CAllLineViewChildDlg() override;

  using CDialog::Create;
  virtual BOOL Create(int x, int y, CWnd* parent);

  void SetImageBuffer(const BYTE* image) { m_image = image; }
  void DrawRow(const BYTE* row, int rowIndex);
  void DrawImage(const BYTE* image = nullptr);
  void OnParentMouseWheel(WPARAM wParam, LPARAM lParam);
  void SaveBitmap();

  // What the window shows, for its owner and for checks.
  int GetZoomIndex() const { return m_zoomIndex; }
  int GetSmallestIndex() const { return m_smallestIndex; }
  double GetScale() const { return ScaleOf(m_zoomIndex); }
  POINT GetOffset() const { return {m_offsetX, m_offsetY}; }
  SIZE GetViewSize() const { return {m_viewWidth, m_viewHeight}; }
  SIZE GetWindowSize() const { return {m_viewWidth + 1, m_areaHeight + 41}; }
  DWORD GetHighlightMask() const { return m_highlightMask; }
  const RGBQUAD* GetPalette() const { return m_rowInfo.colors; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnTimer(UINT_PTR id) override;
  void OnPaint() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;

 private:
  struct RowInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  };

  double ScaleOf(int index) const { return index == 0 ? m_fitScale : kZoomTable[index]; }
  bool InView(POINT p) const { return p.x >= 0 && p.y >= 0 && p.x < m_viewWidth && p.y < m_viewHeight; }
  void LayoutControls();
  void CreateBuffers();
  void ReleaseBuffers();
  void BuildPalette();
  void PutRow(const BYTE* row, int rowIndex);
  void RedrawAllRows();
  void BlitView();
  void Rezoom();
  void ClampOffset();
  void PlaceVisiblePart();
  void ShowZoomText();
  void OnColoredClicked();

  int m_x = 0, m_y = 0;
  int m_width, m_height;
  const BYTE* m_image = nullptr;
  double m_fitScale;
  int m_smallestIndex = 0, m_zoomIndex = 0, m_requestedIndex = 0;
  int m_offsetX = 0, m_offsetY = 0;
  POINT m_zoomPoint{};
  int m_dragging = 0;
  POINT m_lastPoint{};
  int m_viewWidth = 0, m_viewHeight = 0, m_areaHeight = 0;
  DWORD m_highlightMask = 0, m_drawnMask = 0;
  int m_colored = 0, m_64Color = 1, m_firstRowPending = 1;
  HDC m_imageDC = nullptr, m_viewDC = nullptr;
  HBITMAP m_imageBitmap = nullptr, m_viewBitmap = nullptr;
  HGDIOBJ m_imageDCStock = nullptr, m_viewDCStock = nullptr;
  int m_bitmapsReady = 0;
  RowInfo m_rowInfo{};
  int m_dirty = 0;
  CStopWatch m_redrawWatch;
  HBRUSH m_background = nullptr, m_navigatorBrush = nullptr, m_visibleBrush = nullptr;
};
