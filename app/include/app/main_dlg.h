#pragma once

// The hub: a hidden, disabled modal dialog that is the main window for the whole run. It owns
// every top-level tool window in one of sixteen slots, opens them, brings an open one to the
// front, deletes them when their windows ask through a posted hub message (app/hub_messages.h),
// and ends the program on WM_HUB_END. Windows are made through the factory table
// (app/hub_factory.h).
#include <array>

#include "app/hub_messages.h"
#include "res/hub_ids.h"
#include "win/dialog.h"

class CTouchDevBase;

class CMainDlg : public CDialog {
 public:
  enum { IDD = res::hub::kTemplate };

  explicit CMainDlg(CWnd* parent = nullptr);
  ~CMainDlg() override;

  // The window in a slot, null when it is not open. Valid until the hub clears the slot.
  CWnd* GetSlot(int slot) const;

 protected:
  BOOL OnInitDialog() override;
  // Enter and Esc never end the hub; only WM_HUB_END does.
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Brings the slot's window to the front, or makes it when there is a device.
  void OpenSlot(int slot, CTouchDevBase* device, CWnd* parent, BOOL autoOpen = FALSE);
  void DeleteSlot(int slot);
  void OpenKind(int kind, CTouchDevBase* device);
  void CloseKind(int kind);
  void CloseAll();
  void End();

  std::array<CWnd*, HUB_SLOT_COUNT> m_slots{};
};
