#pragma once

// The modeless parameter window (hub slot 3): one tab per kind of parameter page the sensor's
// model has; the tab selection shows and hides the pages, which live as long as the window. The
// window edits nothing itself. Closing asks the hub, which deletes the window; the next window of
// the run opens where this one was.
#include "app/owned_window.h"
#include "app/window_not_placed.h"
#include "device/dev_records.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/param_main_ids.h"
#include "tools/param_page.h"
#include "win/controls.h"
#include "win/dialog.h"

class CTouchDevBase;

class CParamMainDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::param_main::kTemplate;
  static constexpr int kNoSavedPos = kWindowNotPlaced;
  static constexpr int kMaxTabs = 9;
  static constexpr BYTE kTranslucentAlpha = 170;

  // The kinds of page a tab shows (the numbers of the tab-kind lists).
  enum TabKind : int {
    kKindNone = 0,
    kKindCommon = 1,
    kKindCapture = 2,
    kKindScope = 3,
    kKindThresh = 4,
    kKindLens = 5,
    kKindTherm = 6,
    kKindOffsetCorrection = 7,
    kKindLevelTracking = 8,
    kKindCount = 9,
  };

  CParamMainDlg(CTouchDevBase* device, CWnd* parent);
  ~CParamMainDlg() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  void OnTcnSelchangeTab(NMHDR* header, LRESULT* result);
  void OnBnClickedTranslucent();
  void OnBnClickedReadLensData();

  int GetTabCount() const { return m_tabCount; }
  int GetTabKind(int index) const { return m_tabKinds[index]; }
  // The page of a kind for a camera (0 for the sensor-wide kinds); null when there is none.
  CParamPage* GetPage(int kind, int camera = 0) const { return m_pages[kind][camera].get(); }
  CSize GetPageAreaSize(int index) const { return m_pageAreaSizes[index]; }
  POINT GetPageOrigin() const { return m_pageOrigin; }
  // The process-wide top-left of the last window deleted (kNoSavedPos until one was).
  static POINT& SavedPosition();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // The tabs' kinds in order, up to a terminating kKindNone (at most kMaxTabs); before Create.
  void SetTabKinds(const int* list);

 private:
  void InitTabs();
  void CreatePages();
  void ShowTab(int index);
  void ResizeToPage(CSize size);
  void DestroyPages();
  bool IsPerCameraKind(int kind) const;

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  CTabCtrl m_tab;
  int m_currentTab = 0;
  int m_tabKinds[kMaxTabs]{};
  int m_tabCount = 0;
  OwnedWindow<CParamPage> m_pages[kKindCount][kMaxCameras];
  POINT m_pageOrigin{0, 0};
  std::unique_ptr<CSize[]> m_pageAreaSizes;
  int m_offsetCorrectionTab = 0;
  int m_translucent = 0;
};
