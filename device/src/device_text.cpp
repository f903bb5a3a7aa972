#include "device/device_text.h"

namespace {

constexpr char16_t kReplacement = u'?';

bool IsControl(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

CString CleanDeviceText(const CString& text) {
  CString clean = text;
  for (int i = 0; i < clean.GetLength(); ++i)
    if (IsControl(clean[i])) clean.SetAt(i, kReplacement);
  return clean;
}
