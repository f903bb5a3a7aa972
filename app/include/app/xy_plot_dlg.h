#pragma once

// The X-Y plot (hub slot 9): a small window with a scale box over a canvas of the connected
// sensor's computed touches. The hub opens it on WM_HUB_OPEN_XY_PLOT and deletes it on
// WM_HUB_CLOSE_XY_PLOT; it remembers its top-left corner for the next one.
#include "app/owned_window.h"
#include "app/window_not_placed.h"
#include "app/xy_plot_child_dlg.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/xy_plot_ids.h"
#include "win/dialog.h"

class CTouchDevBase;

class CXYPlotDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::xy_plot::kTemplate;
  static constexpr POINT kDefaultTopLeft{30, 368};
  static constexpr LONG kNoPosition = kWindowNotPlaced;

  CXYPlotDlg(CTouchDevBase* device, CWnd* parent);
  ~CXYPlotDlg() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);

  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  CXYPlotChildDlg* GetCanvas() const { return m_canvas.get(); }
  // The top-left corner the next window opens at (kNoPosition: the default).
  static POINT GetRememberedTopLeft();
  static void SetRememberedTopLeft(POINT topLeft);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;

 private:
  void LayoutWindow(bool keepPosition);
  void OnScaleChanged();

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  OwnedWindow<CXYPlotChildDlg> m_canvas;
  int m_scaleIndex = 0;
};
