#pragma once

// The four-camera waveform window (hub slot 14, opened by kind): one wave-view set per camera in
// the order L, R, C, D, with the same switches as the waveform window. No window of either
// program asks for it.
#include "app/owned_window.h"
#include "app/sensor_wave_window_base.h"
#include "app/wave_view_set_child_dlg.h"
#include "device/dev_records.h"
#include "res/sensor_wave_view_q_ids.h"

class CSensorWaveViewQ : public CSensorWaveWindowBase {
 public:
  static constexpr UINT IDD = res::sensor_wave_view_q::kTemplate;
  static constexpr POINT kDefaultPos = {40, 20};
  static constexpr int kHeightType = 2;

  CSensorWaveViewQ(CTouchDevBase* device, CWnd* parent);
  ~CSensorWaveViewQ() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);

  // The set of a camera, or null when the device has no such camera.
  CWaveViewSetChildDlg* GetSet(int camera) const { return m_sets[camera].get(); }
  static POINT& SavedPosition();

 protected:
  CSize CreatePanels() override;
  void SetPanelsWaveMode(int mode) override;
  void SetPanelsStop(int halt) override;
  void PostCloseRequest() override;
  void PlaceStopBox() override;

 private:
  OwnedWindow<CWaveViewSetChildDlg> m_sets[kMaxCameras];
};
