#pragma once

// The tuning-wizard program's start-up road on the virtual clock: its resources and window table,
// its settings file in the program folder, the application object's settings path, the
// broadcaster and the hub, which opens the wizard; simulated sensors are plugged in by the test.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/hub_factory.h"
#include "app/hub_messages.h"
#include "app/light_line_progress_runner.h"
#include "app/lumetra_app.h"
#include "app/main_dlg.h"
#include "device/touch_dev_base.h"
#include "plat/device_bus.h"
#include "plat/paths.h"
#include "programs/program_start.h"
#include "res/resources.h"
#include "res/tuning_wiz_ids.h"
#include "sim/attach.h"
#include "support/program_road.h"
#include "testkit/session.h"
#include "tuning/tuning_wiz_dlg.h"
#include "win/controls.h"
#include "win/crt_strings.h"

namespace e2e {

namespace wiz = res::tuning_wiz;

// Whether any pixel of the picture has the colour (text drawn in it).
inline bool ShowsColour(const QImage& picture, COLORREF colour) {
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      if (RGB(qRed(p), qGreen(p), qBlue(p)) == colour) return true;
    }
  return false;
}

class WizardRoad : public ProgramRoad {
 protected:
  WizardRoad() : ProgramRoad(res::Program::Tovanel) { writeSettings("[MANAGE]\r\n"); }

  // "Tovanel.ini" in the program folder, as the application object finds it at start.
  void writeSettings(const std::string& text) {
    const std::filesystem::path file = session_.sandbox() / "Tovanel.ini";
    std::ofstream(file, std::ios::binary) << text;
    _snwprintf_s(app_.m_szSettingsPath, _TRUNCATE, u"%s", plat::windowsPath(file).c_str());
  }

  // Starts and waits until the wizard connected the sensor and shows its panels.
  void startConnected() {
    start();
    ASSERT_TRUE(wait([&] { return wizard() && wizard()->Device() && wizard()->WaveView(1); }, 30000));
    pass(200);
  }

  // A button pressed while the sensor streams; a step's handler runs to its end inside.
  void press(int id) {
    PostMessageW(session_.control(window(), id), BM_CLICK, 0, 0);
    pass(1);
  }

  CTuningWizDlg* wizard() const {
    return hub_ ? dynamic_cast<CTuningWizDlg*>(hub_->GetSlot(HUB_SLOT_TUNING_WIZARD)) : nullptr;
  }
  HWND window() const { return wizard()->GetSafeHwnd(); }
  std::u16string text(int id) const { return session_.text(window(), id); }
  bool visible(int id) const { return session_.isVisible(window(), id); }
  bool enabled(int id) const { return session_.isEnabled(window(), id); }
};

}  // namespace e2e
