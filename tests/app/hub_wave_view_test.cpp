/*
 * Checks that the hub keeps at most one waveform window per slot, builds them through the window
 * factories installed for each slot, and empties the slot once a window closes. SetUp connects a
 * sensor, installs the factories and sends thrower posts to the hub; TearDown undoes these in
 * reverse order. Each test queues its steps with Run, and the steps then run in order inside the
 * hub's modal loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/hub_factory.h"
#include "app/main_dlg.h"
#include "app/sensor_wave_view_dlg.h"
#include "app/sensor_wave_view_q.h"
#include "res/sensor_wave_window_ids.h"
#include "support/wave_view_support.h"

namespace {

namespace wave = res::sensor_wave_window;

// The hub with the waveform windows in their slots, over a connected sensor.
class HubWaveView : public wave_test::WaveViewFixture {
 protected:
  void SetUp() override {
    WaveViewFixture::SetUp();
    Connect(4);
    SetHubWindowFactory(HUB_SLOT_WAVE_VIEW, MakeHubWindowFactory<CSensorWaveViewDlg>());
    SetHubWindowFactory(HUB_SLOT_WAVE_VIEW_Q, MakeHubWindowFactory<CSensorWaveViewQ>());
    SetThrowerPostTarget(&hub);
  }
  void TearDown() override {
    SetThrowerPostTarget(nullptr);
    ResetHubWindowFactories();
    WaveViewFixture::TearDown();
  }
  // Every step is queued before DoModal starts, and the WM_HUB_END post is queued last, so it
  // comes after all the steps.
  void Run(std::vector<std::function<void()>> steps) {
    for (auto& step : steps) session.later(std::move(step));
    session.later([this] { hub.PostMessage(WM_HUB_END); });
    hub.DoModal();
  }
  WPARAM Device() const { return reinterpret_cast<WPARAM>(device.get()); }

  CMainDlg hub;
};

TEST_F(HubWaveView, OneWaveformWindowPerSlotClosedThroughTheHub) {
  CWnd* first = nullptr;
  Run({
      [&] {
        hub.PostMessage(WM_HUB_OPEN_WAVE_VIEW, Device());
        // A second open for the same device must not make a second window; the next step finds
        // exactly the first one.
        hub.PostMessage(WM_HUB_OPEN_WAVE_VIEW, Device());
      },
      [&] {
        first = hub.GetSlot(HUB_SLOT_WAVE_VIEW);
        ASSERT_NE(dynamic_cast<CSensorWaveViewDlg*>(first), nullptr);
        EXPECT_EQ(session.findObject<CSensorWaveViewDlg>(), first);
        first->SendMessage(WM_CLOSE);
      },
      [&] {
        EXPECT_EQ(hub.GetSlot(HUB_SLOT_WAVE_VIEW), nullptr);
        EXPECT_EQ(session.findObject<CSensorWaveViewDlg>(), nullptr);
        hub.PostMessage(WM_HUB_OPEN_KIND, HUB_KIND_WAVE_VIEW_Q, static_cast<LPARAM>(Device()));
      },
      [&] {
        auto* quad = dynamic_cast<CSensorWaveViewQ*>(hub.GetSlot(HUB_SLOT_WAVE_VIEW_Q));
        ASSERT_NE(quad, nullptr);
        // Checking LED OFF on the quad window switches the device's LED to 0.
        session.check(quad->m_hWnd, wave::kLedOff, true);
        EXPECT_EQ(device->GetLedOn(), 0);
        quad->SendMessage(WM_CLOSE);
      },
      [&] {
        EXPECT_EQ(hub.GetSlot(HUB_SLOT_WAVE_VIEW_Q), nullptr);
        // Closing the quad window through the hub sets the LED back to 1.
        EXPECT_EQ(device->GetLedOn(), 1);
      },
  });
}

}  // namespace
