#pragma once

// The operand of the flash command (plain command 3): write, load or clear one of the four pages.
enum FlashPage : int {
  kFlashPageParams = 0,
  kFlashPageCalibration = 1,
  kFlashPageFactory = 2,  // lens and light lines
  kFlashPageSerial = 3,
};

struct FlashOp {
  static constexpr int Write(int page) { return page; }
  static constexpr int Load(int page) { return 5 + page; }
  static constexpr int Clear(int page) { return 9 + page; }
  // The sensor ignores 4 and everything above kLast.
  static constexpr int kUnused = 4;
  static constexpr int kLast = 12;
};
