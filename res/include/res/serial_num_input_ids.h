#pragma once

// The camera-module viewer's serial-number prompt (CSerialNumInputDlg).
namespace res::serial_num_input {
enum : int {
  kTemplate = 199,
  kEdit = 1244,
  kFirstInstruction = 1245,
  kSecondInstruction = 1246,
  kMessageLine = 1247,
};
}  // namespace res::serial_num_input
