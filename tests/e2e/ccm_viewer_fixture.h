#pragma once

// A program started for the camera-module test bench: the monitor program's start-up road with
// the viewer's connect window as the hub's first window, a settings file in the program folder
// and simulated sensors on the bench. A watcher sees every event as it is thrown, so that a test
// can act in the middle of a test the window runs in a loop of its own.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/hub_first_window.h"
#include "monitor_road_fixture.h"
#include "plat/paths.h"
#include "tools/all_line_view_dlg.h"
#include "tools/ccm_view_conn_dlg.h"
#include "tools/ccm_viewer_shared.h"
#include "tools/serial_num_input_dlg.h"
#include "win/crt_strings.h"

namespace e2e {

// Calls its handler for every event thrown while it is subscribed.
class EventWatcher : public CMsgThrower {
 public:
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    if (handler) handler(eventNumber, record);
  }
  std::function<void(int, BroadcastEvent*)> handler;
};

class CcmViewerRoad : public MonitorRoad {
 protected:
  CcmViewerRoad() {
    SetHubFirstWindowSlot(HUB_SLOT_CCM_VIEWER);
    const std::u16string path = plat::windowsPath(session_.sandbox() / "Halvex.ini");
    _snwprintf_s(app_.m_szSettingsPath, _TRUNCATE, u"%s", path.c_str());
    watcher_.Subscribe();
  }
  ~CcmViewerRoad() override {
    watcher_.Unsubscribe();
    ResetHubFirstWindowSlot();
    SetCcmSerialNumber(nullptr);
    SetCcmLastErrorText(nullptr);
    SetAllLineViewExitFlag(0);
  }

  void writeSettings(const std::string& ccmView) {
    std::ofstream(session_.sandbox() / "Halvex.ini") << "[CCM_VIEW]\n" << ccmView;
  }

  CcmViewConnDlg* viewer() const { return dynamic_cast<CcmViewConnDlg*>(hub_->GetSlot(HUB_SLOT_CCM_VIEWER)); }
  CAllLineViewDlg* testWindow() const {
    return hub_ ? dynamic_cast<CAllLineViewDlg*>(hub_->GetSlot(HUB_SLOT_ALL_LINE_VIEW)) : nullptr;
  }
  HWND viewerWindow() const { return viewer()->GetSafeHwnd(); }
  HWND testHwnd() const { return testWindow()->GetSafeHwnd(); }
  std::u16string status() const { return session_.text(viewerWindow(), res::ccm_view_conn::kStatus); }
  std::u16string viewerMessage() const { return session_.text(viewerWindow(), res::ccm_view_conn::kMessage); }
  std::u16string testMessage() const { return session_.text(testHwnd(), res::all_line_view::kMessage); }
  bool connectShown() const { return session_.isVisible(viewerWindow(), res::ccm_view_conn::kConnect); }

  // Started, connected and the test window open with its 1D adjustment done and mode 0 running.
  void startTesting(DWORD timeoutMs = 30000) {
    start();
    ASSERT_TRUE(
        wait([&] { return testWindow() && testWindow()->GetViewMode() == CAllLineViewDlg::kModeLines; },
             timeoutMs));
  }
  // Presses a button of the test window and waits until its action is over.
  bool runTest(int buttonId, DWORD timeoutMs = 30000) {
    press(testHwnd(), buttonId);
    return wait([&] { return !testWindow() || !testWindow()->IsBusy(); }, timeoutMs);
  }
  // The viewer back after the test window closed, with no test window.
  bool waitForViewerAlone(DWORD timeoutMs = 10000) {
    return wait([&] { return !testWindow() && IsWindowVisible(viewerWindow()) && !viewer()->Device(); },
                timeoutMs);
  }

  // Acts on a dialog once it shows, inside its own loop. Until then each idle look lets a
  // millisecond pass, so that the loops that look (the connect's pumped waits) go on.
  void whenDialogShows(int templateId, std::function<void(HWND)> action) {
    session_.later([this, templateId, action] {
      if (const HWND dialog = session_.findDialog(templateId)) {
        action(dialog);
      } else {
        plat::clock().advance(plat::millis(1));
        whenDialogShows(templateId, action);
      }
    });
  }
  // The serial prompt answered with a number, as an operator does.
  void answerSerialPrompt(std::u16string number) {
    whenDialogShows(CSerialNumInputDlg::IDD, [this, number](HWND prompt) {
      session_.type(prompt, CSerialNumInputDlg::kEdit, number);
      session_.enter();
    });
  }

  EventWatcher watcher_;
};

}  // namespace e2e
