#pragma once

// The row-profile adjust window (hub slot 10): a brightness profile over the 2D image rows of
// cameras L and R, one canvas each, as the window's summed brightness, one pixel or one segment's
// mean. The hub opens it on WM_HUB_OPEN_ADJUST_DEBUG2 and deletes it on
// WM_HUB_CLOSE_ADJUST_DEBUG2; it remembers its top-left corner for the next one. Neither program
// carries its templates (res::InstallRowProfileDialogs installs them), so neither shows it.
#include "app/dbg_adjust2_child_dlg.h"
#include "app/owned_window.h"
#include "app/window_not_placed.h"
#include "device/dev_records.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/dbg_adjust2_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

class CTouchDevBase;

class CDbgAdjust2Dlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::dbg_adjust2::kTemplate;
  static constexpr POINT kDefaultTopLeft{830, 0};
  static constexpr LONG kNoPosition = kWindowNotPlaced;

  CDbgAdjust2Dlg(CTouchDevBase* device, CWnd* parent);
  ~CDbgAdjust2Dlg() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);

  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  CDbgAdjust2ChildDlg* GetChild(int camera) const { return m_children[camera].get(); }
  // The top-left corner the next window opens at (kNoPosition: the default).
  static POINT GetRememberedTopLeft();
  static void SetRememberedTopLeft(POINT topLeft);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;

 private:
  void Layout();
  void FillIndexBox(int count, int selection);
  void OnModeSum();
  void OnModePixel();
  void OnModeSegment();
  void PassModeToChildren();

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  int m_mode = CDbgAdjust2ChildDlg::kWindowSum;
  CComboBox m_indexBox;
  OwnedWindow<CDbgAdjust2ChildDlg> m_children[kMaxCameras];
};
