#pragma once

// The quad data view (hub slot 15, opened by kind): a full-screen plot of the four-camera sensor's
// touches and shadow rays and, on a screen wide enough, one waveform panel per camera below it.
// The monitor build opens it from the sensor-adjust window's "X-Y plot" button.
#include "app/owned_window.h"
#include "app/quad_plot_child_dlg.h"
#include "app/wave_view_set_child_dlg.h"
#include "device/dev_records.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/quad_demo_view_ids.h"
#include "win/dialog.h"

class CTouchDevBase;

// The plot's size inside W x H: its drawing area (the size minus 36) keeps the device's
// vertical_ratio of height to width.
CSize FitQuadPlot(int width, int height, CTouchDevBase* device);

class CQuadDemoViewDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::quad_demo_view::kTemplate;
  static constexpr UINT_PTR kStateTimer = 1;
  static constexpr UINT kStateMs = 200;
  // Client widths from which half-size and full-size panels fit below the plot.
  static constexpr int kHalfPanelsFrom = 900;
  static constexpr int kFullPanelsFrom = 1680;
  static constexpr int kPanelHeightType = 3;

  CQuadDemoViewDlg(CTouchDevBase* device, CWnd* parent);
  ~CQuadDemoViewDlg() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);

  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  CQuadPlotChildDlg* GetPlot() const { return m_plot.get(); }
  // The panel of a camera, or null when the screen left no room or the device has no such camera.
  CWaveViewSetChildDlg* GetPanel(int camera) const { return m_panels[camera].get(); }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnTimer(UINT_PTR id) override;

 private:
  void LayoutFullScreen();
  void EnableModeRadios(BOOL enable);
  void OnModeChanged();
  void On2D();
  void OnLedOff();
  int CameraCount() const;

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  OwnedWindow<CWaveViewSetChildDlg> m_panels[kMaxCameras];
  OwnedWindow<CQuadPlotChildDlg> m_plot;
  int m_waveMode = 0;
  int m_2d = 0;
  int m_ledOff = 0;
};
