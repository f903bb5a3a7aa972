#pragma once

// One camera's waveform panel as a single child window: a line panel above an area panel. The
// tuning wizard, the all-lines view, the quad data view and the four-camera waveform window place
// sets where they like; they size their windows with CalcSize before creating any.
#include "app/area_data_view_child_dlg.h"
#include "app/line_data_view_child_dlg.h"
#include "app/owned_window.h"
#include "res/wave_view_set_ids.h"

class CWaveViewSetChildDlg : public CDialog {
 public:
  static constexpr UINT IDD = res::wave_view_set::kTemplate;
  static constexpr COLORREF kBackground = RGB(230, 235, 250);

  CWaveViewSetChildDlg(CTouchDevBase* device, int camera, int sizeMode, int heightType, int thermRow,
                       CWnd* parent);
  ~CWaveViewSetChildDlg() override;

  using CDialog::Create;
  virtual BOOL Create(int x, int y, CWnd* parent);

  static CSize CalcSize(CTouchDevBase* device, int sizeMode, int heightType, int thermRow);
  void SetStop(int halt);
  void ShowReferenceLine(bool show);
  void ResetLineView();
  void SetWaveMode(int mode);

  CLineDataViewChildDlg* GetLinePanel() const { return m_linePanel.get(); }
  CAreaDataViewChildDlg* GetAreaPanel() const { return m_areaPanel.get(); }

 protected:
  void DoDataExchange(CDataExchange*) override {}
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

 private:
  CTouchDevBase* m_device;
  int m_sizeMode;
  int m_heightType;
  int m_thermRow;
  OwnedWindow<CAreaDataViewChildDlg> m_areaPanel;
  OwnedWindow<CLineDataViewChildDlg> m_linePanel;
  int m_x = 0, m_y = 0;
  CBrush m_backgroundBrush;
};
