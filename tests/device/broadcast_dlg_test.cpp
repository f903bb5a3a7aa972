/*
 * Checks that a CBroadCastDlg, created from a dialog template registered in the test, stays hidden
 * and hands WM_BROADCAST_EVENT messages to the listeners on its own list. Sent and posted messages
 * both arrive, with the event number in WPARAM and the record in LPARAM. That list is kept apart
 * from the registered broadcaster's, and the window is destroyed when the dialog object goes out
 * of scope.
 */
#include "device/broadcast_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "plat/dialog_template.h"
#include "testkit/session.h"
#include "win/window.h"

namespace {

// Logs each event number, and the record's camera or -1 when the message carries no record, so a
// null LPARAM can be told apart from a real record.
class Listener : public CMsgThrower {
 public:
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    events.push_back(eventNumber);
    cameras.push_back(record ? record->camera : -1);
  }
  std::vector<int> events;
  std::vector<int> cameras;
};

TEST(BroadCastDlg, HiddenWindowBroadcastsEventMessagesOnItsOwnList) {
  testkit::Session session;
  plat::DialogTemplate t;
  // The template is registered under the dialog's IDD before Create, so Create has a template to
  // build the window from.
  t.id = CBroadCastDlg::IDD;
  t.caption = u"broadcast dlg";
  // The template asks for WS_VISIBLE, yet the window is expected to stay hidden after Create.
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.size = {120, 40};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);

  Listener listener;
  {
    CBroadCastDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    const HWND hwnd = dlg.m_hWnd;
    EXPECT_FALSE(IsWindowVisible(hwnd));
    dlg.Add(&listener);

    BroadcastEvent record;
    record.camera = 2;
    // A sent message is handled before SendMessageW returns, and its result is 0; the posted one
    // is only heard after runUntilIdle drains the queue.
    EXPECT_EQ(SendMessageW(hwnd, WM_BROADCAST_EVENT, EBC_PARAMS_UPDATED, reinterpret_cast<LPARAM>(&record)),
              0);
    PostMessageW(hwnd, WM_BROADCAST_EVENT, EBC_VIEWER_OPENED, 0);
    session.runUntilIdle();
    EXPECT_EQ(listener.events, (std::vector<int>{EBC_PARAMS_UPDATED, EBC_VIEWER_OPENED}));
    EXPECT_EQ(listener.cameras, (std::vector<int>{2, -1}));

    // Its list is its own: a throw goes to the registered broadcaster, not to the window.
    CBroadCaster registered;
    SetBroadCaster(&registered);
    Listener thrower;
    thrower.Throw(EBC_TOUCH_DATA, &record);
    // Still two events: the throw reached the registered broadcaster's list, where the listener
    // was never added.
    EXPECT_EQ(listener.events.size(), 2u);
    SetBroadCaster(nullptr);
  }
  // Its end destroys the window.
  EXPECT_TRUE(session.findByCaption(u"broadcast dlg") == nullptr);
}

}  // namespace
