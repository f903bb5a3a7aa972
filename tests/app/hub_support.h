#pragma once

// Runs the hub modally over placeholder windows that record their construction and deletion,
// with a script of steps that run inside its loop.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "app/hub_factory.h"
#include "app/hub_placeholder.h"
#include "app/main_dlg.h"
#include "device/events.h"
#include "res/resources.h"
#include "testkit/session.h"

namespace hub_test {

struct Record {
  std::array<int, HUB_SLOT_COUNT> constructed{};
  std::vector<int> deleted;  // slots, in deletion order
};

class RecordingWindow : public CHubPlaceholderDlg {
 public:
  RecordingWindow(int slot, CTouchDevBase* device, CWnd* hub, Record& record)
      : CHubPlaceholderDlg(slot, device, hub), record_(record) {
    ++record_.constructed[static_cast<size_t>(slot)];
  }
  ~RecordingWindow() override { record_.deleted.push_back(Slot()); }

 private:
  Record& record_;
};

inline void installRecordingWindows(Record& record) {
  for (int slot = 0; slot < HUB_SLOT_COUNT; ++slot) {
    HubWindowFactory factory = HubPlaceholderFactory(slot);
    factory.construct = [slot, &record](CTouchDevBase* device, CWnd* hub) -> CWnd* {
      return new RecordingWindow(slot, device, hub, record);
    };
    SetHubWindowFactory(slot, std::move(factory));
  }
}

// A device pointer the hub only passes on; nobody looks behind it.
inline CTouchDevBase* fakeDevice() {
  static int token;
  return reinterpret_cast<CTouchDevBase*>(&token);
}

class HubFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    res::InstallResources(res::Program::Halvex);
    installRecordingWindows(record);
    SetThrowerPostTarget(&hub);
  }
  void TearDown() override {
    SetThrowerPostTarget(nullptr);
    ResetHubWindowFactories();
  }

  // Runs the hub; each step runs inside its loop once the previous step's messages are handled.
  // A script that leaves the hub running is ended with WM_HUB_END after its last step.
  INT_PTR run(std::vector<std::function<void()>> steps) {
    for (auto& step : steps)
      session.later([this, step = std::move(step)] {
        if (hub.m_hWnd) step();
      });
    session.later([this] {
      if (hub.m_hWnd) hub.PostMessage(WM_HUB_END);
    });
    return hub.DoModal();
  }

  testkit::Session session;
  Record record;
  CMainDlg hub;
};

}  // namespace hub_test
