#pragma once

// What the all-lines test window knows of the module under test: its serial number, when its
// test began and how it ended (pass, or NG with a code). Kept only while the window lives.
#include "win/cstring.h"
#include "win/time.h"
#include "win/types.h"

class CcmTestRecord {
 public:
  static constexpr int kNone = 0;
  static constexpr int kPass = 2;
  static constexpr int kNg = 6;

  CcmTestRecord() { Reset(); }

  void Reset();
  // Reset, then the serial and the local time.
  void Start(LPCWSTR serial);
  // Pass only when the module is not NG already.
  void SetPass();
  // The first NG and its code stay.
  void SetNg(int code);

  const CString& Serial() const { return m_serial; }
  const SYSTEMTIME& StartTime() const { return m_start; }
  int State() const { return m_state; }
  int NgCode() const { return m_ngCode; }
  bool IsNg() const { return m_state == kNg; }

 private:
  CString m_serial;
  SYSTEMTIME m_start{};
  int m_state = kNone;
  int m_ngCode = 0;
};
