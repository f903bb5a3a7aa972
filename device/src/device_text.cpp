/*
 * Returns the text after plat::cleanText has processed it, as a new CString.
 */
#include "device/device_text.h"

#include "plat/paths.h"

CString CleanDeviceText(const CString& text) {
  return CString(plat::cleanText(text.str()));
}
