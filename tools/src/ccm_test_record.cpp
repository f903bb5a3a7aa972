/*
 * Keeps one module test's serial, start time and verdict; once NG, a pass cannot replace it and
 * the first NG code stays, while Start clears everything and stamps the local time.
 */
#include "tools/ccm_test_record.h"

void CcmTestRecord::Reset() {
  m_serial.Empty();
  m_start = SYSTEMTIME{};
  m_state = kNone;
  m_ngCode = 0;
}

void CcmTestRecord::Start(LPCWSTR serial) {
  Reset();
  m_serial = serial;
  GetLocalTime(&m_start);
}

void CcmTestRecord::SetPass() {
  if (m_state != kNg) m_state = kPass;
}

void CcmTestRecord::SetNg(int code) {
  if (m_state == kNg) return;
  m_state = kNg;
  m_ngCode = code;
}
