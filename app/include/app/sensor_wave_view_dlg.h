#pragma once

// The waveform window (hub slot 2): one line panel and one area panel per camera, the L camera
// first, with the display-mode, 2D-image, LED-off and level-tracking switches. The area panels
// show only in 2D mode; the window grows and shrinks with them, its top-left kept. When the
// automatic offset option is set, a ticked "with auto offset adj." box makes the next "LED OFF"
// start the offset adjustment of the R and L line panels; neither program sets the option.
#include "app/area_data_view_child_dlg.h"
#include "app/line_data_view_child_dlg.h"
#include "app/owned_window.h"
#include "app/sensor_wave_window_base.h"
#include "device/dev_records.h"
#include "res/sensor_wave_view_ids.h"

class CSensorWaveViewDlg : public CSensorWaveWindowBase {
 public:
  static constexpr UINT IDD = res::sensor_wave_view::kTemplate;
  static constexpr POINT kDefaultPos = {45, 168};

  CSensorWaveViewDlg(CTouchDevBase* device, CWnd* parent);
  ~CSensorWaveViewDlg() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);

  // Places the panels for the 2D state and sizes the window to them.
  void LayoutPanels(int twoD);
  // Offers the automatic offset box; takes effect when the window is created.
  void SetAutoOffsetOption(int on) { m_autoOffsetOption = on ? 1 : 0; }

  CLineDataViewChildDlg* GetLinePanel(int camera) const { return m_linePanels[camera].get(); }
  CAreaDataViewChildDlg* GetAreaPanel(int camera) const { return m_areaPanels[camera].get(); }
  // The process-wide top-left of the window (x = kNoSavedPos until one closed).
  static POINT& SavedPosition();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  CSize CreatePanels() override;
  void SetPanelsWaveMode(int mode) override;
  void SetPanelsStop(int halt) override;
  void On2DStateChanged() override { LayoutPanels(m_2dImages); }
  void OnAllLineImage() override;
  void PostCloseRequest() override;
  void PlaceAutoOffsetBox() override;
  void OnLedSwitched() override;

 private:
  bool OffersAutoOffset() const;

  OwnedWindow<CAreaDataViewChildDlg> m_areaPanels[kMaxCameras];
  OwnedWindow<CLineDataViewChildDlg> m_linePanels[kMaxCameras];
  int m_autoOffset = 0;
  int m_autoOffsetOption = 0;
};
