#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/message_pump.h"
#include "hub_support.h"

namespace {

constexpr UINT kStartWaiting = WM_APP + 7;

std::vector<std::string> events;
int windowsMade = 0;

// A parameter window whose handler waits in a pumped loop, as the real windows do around device
// steps; the hub deletes it meanwhile.
class WaitingWindow : public CHubPlaceholderDlg {
 public:
  WaitingWindow(CTouchDevBase* device, CWnd* hub)
      : CHubPlaceholderDlg(HUB_SLOT_PARAMETERS, device, hub),
        hub_(static_cast<CMainDlg*>(hub)),
        name_("window " + std::to_string(++windowsMade)) {}
  // Like the real windows, it destroys its window itself, which dispatches to it once more.
  ~WaitingWindow() override {
    DestroyWindow();
    events.push_back(name_ + " deleted");
  }
  BOOL Create(CWnd* parent) { return CHubPlaceholderDlg::Create(parent); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kStartWaiting) return CHubPlaceholderDlg::WindowProc(message, wParam, lParam);
    events.push_back(name_ + " waiting");
    WaitPumping(500);
    // The object is still whole here: its members are read and written after the wait.
    ++resumed_;
    events.push_back(name_ + " resumed" + (hub_->GetSlot(HUB_SLOT_PARAMETERS) ? " in its slot" : "") +
                     (IsWindowVisible() ? " visible" : " hidden"));
    return 0;
  }

 private:
  CMainDlg* hub_;
  std::string name_;
  int resumed_ = 0;
};

class HubDeferredDelete : public hub_test::HubFixture {
 protected:
  void SetUp() override {
    HubFixture::SetUp();
    events.clear();
    windowsMade = 0;
    SetHubWindowFactory(HUB_SLOT_PARAMETERS, MakeHubWindowFactory<WaitingWindow>());
  }
};

TEST_F(HubDeferredDelete, AWindowClosedWhileItsHandlerWaitsGoesWhenTheHandlerReturns) {
  run({[&] { hub.PostMessage(WM_HUB_OPEN_PARAMETERS, reinterpret_cast<WPARAM>(hub_test::fakeDevice())); },
       [&] {
         hub.GetSlot(HUB_SLOT_PARAMETERS)->PostMessage(kStartWaiting);
         hub.PostMessage(WM_HUB_CLOSE_PARAMETERS);
       },
       [&] {
         EXPECT_EQ(hub.GetSlot(HUB_SLOT_PARAMETERS), nullptr);
         // A new one can be opened at once.
         hub.PostMessage(WM_HUB_OPEN_PARAMETERS, reinterpret_cast<WPARAM>(hub_test::fakeDevice()));
       },
       [&] { EXPECT_NE(hub.GetSlot(HUB_SLOT_PARAMETERS), nullptr); }});
  // The second window goes at the end, which the script reaches while the first still waits.
  EXPECT_EQ(events, (std::vector<std::string>{"window 1 waiting", "window 2 deleted",
                                              "window 1 resumed hidden", "window 1 deleted"}));
}

TEST_F(HubDeferredDelete, TheProgramsEndWaitsForAHandlerThatWaits) {
  const INT_PTR result =
      run({[&] { hub.PostMessage(WM_HUB_OPEN_PARAMETERS, reinterpret_cast<WPARAM>(hub_test::fakeDevice())); },
           [&] {
             hub.GetSlot(HUB_SLOT_PARAMETERS)->PostMessage(kStartWaiting);
             hub.PostMessage(WM_HUB_CLOSE_ALL);
           }});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(events,
            (std::vector<std::string>{"window 1 waiting", "window 1 resumed hidden", "window 1 deleted"}));
  // The monitor went last, before the end.
  EXPECT_EQ(record.deleted, (std::vector<int>{HUB_SLOT_MONITOR}));
  for (int slot = 0; slot < HUB_SLOT_COUNT; ++slot) EXPECT_EQ(hub.GetSlot(slot), nullptr);
}

}  // namespace
