#pragma once

// The factory-settings window (CFactorySettingsDlg).
namespace res::factory_settings {
enum : int {
  kTemplate = 167,
  kWriteSerial = 1065,
  kWriteFactoryFlash = 1147,
  kSerialEdit = 1148,
};
}  // namespace res::factory_settings
