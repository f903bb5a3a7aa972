#pragma once

// The modeless factory-settings window (hub slot 7): writes the sensor's serial number (flash
// page 3, no confirmation) and stores the current parameters as its factory settings (page 2,
// confirmed). Closing asks the hub, which deletes the window; the next window of the run opens
// where this one was.
#include "app/my_dis_paste_edit.h"
#include "app/tool_window_place.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/factory_settings_ids.h"
#include "win/cstring.h"
#include "win/dialog.h"

class CTouchDevBase;

class CFactorySettingsDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::factory_settings::kTemplate;
  static constexpr int kSerialDigits = 12;
  static constexpr int kNoSavedPos = kWindowNotPlaced;

  CFactorySettingsDlg(CTouchDevBase* device, CWnd* parent);
  ~CFactorySettingsDlg() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  void OnBnClickedWriteSerialNumber();
  void OnBnClickedWriteFactoryFlash();

  const CString& GetSerialText() const { return m_serialText; }
  // The process-wide top-left of the last window closed (kNoSavedPos until one was).
  static POINT& SavedPosition();

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void PlaceWindow();
  void RememberPosition();

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  MyDisPasteEdit m_serialEdit;
  CString m_serialText;
};
