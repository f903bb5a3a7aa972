#pragma once

// The stand-in the hub creates for a slot whose window class the program has not put into the
// factory table: an empty window of the slot's dialog template, so that every hub message can be
// exercised before the real window exists. Like the real windows it never deletes itself: its
// close box and Esc ask the hub to close its slot.
#include "app/hub_factory.h"
#include "win/dialog.h"

class CTouchDevBase;

class CHubPlaceholderDlg : public CDialog {
 public:
  CHubPlaceholderDlg(int slot, CTouchDevBase* device, CWnd* hub);

  // Creates the slot's template. The templates no program carries (slots 5 and 10) stay
  // missing, so their Create fails as the real windows' does; the others get a minimal template
  // when the resources have none yet.
  BOOL Create(CWnd* parent, BOOL autoOpen = FALSE);

  int Slot() const { return m_slot; }
  CTouchDevBase* Device() const { return m_pDevice; }
  CWnd* CreateParent() const { return m_pCreateParent; }
  BOOL AutoOpen() const { return m_autoOpen; }

 protected:
  void OnOK() override {}
  void OnCancel() override;

 private:
  int m_slot;
  CTouchDevBase* m_pDevice;
  CWnd* m_pCreateParent = nullptr;
  BOOL m_autoOpen = FALSE;
};

// The dialog template id of the window class of a slot.
int HubSlotTemplateId(int slot);
// The message and parameter with which a window of the slot asks the hub to close it.
struct HubCloseRequest {
  UINT message;
  WPARAM wParam;
};
HubCloseRequest HubSlotCloseRequest(int slot);
HubWindowFactory HubPlaceholderFactory(int slot);
