#pragma once

// The data-sampling window: collects up to 25 hand-picked samples of the per-frame calculation
// (status word and first shadow centre of every camera), lists them and saves them as two
// tab-separated files in the program folder. A sample is taken only when a valid frame arrived
// within the last 700 ms. Its owner deletes it when it posts the notify message on closing.
#include <array>
#include <memory>

#include "app/sampling_records.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "win/collections.h"
#include "win/dialog.h"

class CTouchDevBase;

class CDataSamplingDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT kTemplateId = 153;
  static constexpr UINT WM_SAMPLING_SLOT_READY = WM_APP + 1001;  // slot index, 0
  static constexpr int kRingSize = 10;
  static constexpr int kMaxSamples = 25;
  static constexpr DWORD kFreshMs = 700;
  static constexpr DWORD kRefusalBeepHz = 19000;
  static constexpr DWORD kRefusalBeepMs = 1;

  CDataSamplingDlg(CTouchDevBase* device, CWnd* notifyWindow, UINT notifyMessage);
  ~CDataSamplingDlg() override;

  BOOL Create(CWnd* parent);
  int SampleCount() const { return static_cast<int>(m_samples.GetSize()); }

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void EvaluateSample(int slot);
  void OnDataCapture();
  void OnCancelLast();
  void OnClearAll();
  void OnSaveFile();
  void ClearSamples();
  void ShowCount();
  // The save failed: says so with the reason; the samples stay.
  void ShowSaveFailure(DWORD error);
  void RefreshList();
  void EnableControl(int id, BOOL enable);

  CTouchDevBase* m_pDev;
  SensorSpec m_spec{};
  CWnd* m_pNotify;
  UINT m_notifyMessage;
  std::unique_ptr<std::array<PeakPixelDataRL, kRingSize>> m_ring;
  int m_ringPos = 0;
  std::unique_ptr<StampedSample> m_latestValid;
  CArray<PeakPixelDataRL, const PeakPixelDataRL&> m_samples;
  CString m_countLabel;
  CWnd* m_pList = nullptr;
};
