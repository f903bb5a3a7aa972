#pragma once

// A simulated sensor with a finger, its device opened and streaming on the virtual clock, and the
// waveform windows made over it as the hub makes them.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/hub_messages.h"
#include "app/main_dlg.h"
#include "app/owned_window.h"
#include "device/events.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "plat/device_bus.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "support/registered_broadcaster.h"
#include "testkit/session.h"
#include "win/time.h"

namespace wave_test {

inline std::filesystem::path ArtifactFolder() {
  std::filesystem::path folder(TEST_ARTIFACT_FOLDER);
  std::filesystem::create_directories(folder);
  return folder;
}

// A window rectangle in its parent's client coordinates.
inline RECT RectInParent(const CWnd& child) {
  RECT r;
  child.GetWindowRect(&r);
  child.GetParent()->ScreenToClient(&r);
  return r;
}

inline COLORREF PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

class WaveViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    res::InstallResources(res::Program::Halvex);
    plat::deviceBus().useVirtual();
  }
  void TearDown() override {
    if (device) device->Close();
    device.reset();
    if (sensor) sim::detachSensor(*sensor);
  }

  // Opens the model streaming camera lines; a finger lands once the reference lines are taken.
  void Connect(int model) {
    sim::SensorConfig config;
    config.model = model;
    sensor = sim::attachSensor(config);
    device = CreateTouchDevice(model);
    ASSERT_EQ(device->Open(), kOpenConnected);
    ASSERT_EQ(device->SetWinUsbMode(1), kOpenConnected);
    device->SetCaptureMode(kCaptureLines, 1);
    Poll(3000);
    AddFinger(0, 9000);
  }
  // The same with no finger on the sensor and its lines settled.
  void ConnectEmpty(int model) {
    Connect(model);
    sensor->scene().clear();
    Poll(500);
  }
  int AddFinger(double x, double y) {
    sim::Finger finger;
    finger.x = x;
    finger.y = y;
    finger.radius = 300;
    return sensor->scene().add(finger);
  }

  // The monitor window's 10 ms poll, with every window's timers and paints on the way; each read
  // comes once its 10 ms have passed, as the poll timer's would.
  void Poll(DWORD ms) {
    for (DWORD done = 0; done < ms; done += 10) {
      session.advance(10);
      if (device) device->OnPollTimer();
    }
  }

  // Runs the hub modally with the window that openMessage asks for on the device; each step runs
  // once the previous one's messages are handled, and the hub ends after the last.
  void RunHubWith(CMainDlg& hub, UINT openMessage, std::vector<std::function<void()>> steps) {
    session.later([&hub, openMessage, this] {
      hub.PostMessage(openMessage, reinterpret_cast<WPARAM>(device.get()), 0);
    });
    for (auto& step : steps)
      session.later([&hub, step = std::move(step)] {
        if (hub.m_hWnd) step();
      });
    session.later([&hub] {
      if (hub.m_hWnd) hub.PostMessage(WM_HUB_END);
    });
    hub.DoModal();
  }

  // Throws a device event carrying a line of the test's own, as the poll would.
  void ThrowLine(int event, int camera, int row, std::vector<BYTE>& data) {
    BroadcastEvent record;
    record.device = device.get();
    record.camera = camera;
    record.line = row;
    record.data = data.data();
    device->Throw(event, &record);
  }

  testkit::Session session;
  test_support::RegisteredBroadcaster broadcaster;
  std::shared_ptr<sim::Sensor> sensor;
  std::unique_ptr<CTouchDevBase> device;
};

}  // namespace wave_test
