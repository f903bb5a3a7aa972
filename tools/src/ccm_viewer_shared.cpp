/*
 * Keeps the CCM viewer's serial number, last error text and all-line-view exit flag in one
 * function-local static, so every setter and getter here shares a single copy; a null text is
 * stored as empty.
 */
#include "tools/ccm_viewer_shared.h"

namespace {

struct ViewerShared {
  CString serialNumber;
  CString lastError;
  int exitFlag = 0;
};

ViewerShared& Shared() {
  static ViewerShared shared;
  return shared;
}

}  // namespace

void SetCcmSerialNumber(LPCWSTR serial) {
  Shared().serialNumber = serial ? serial : u"";
}

CString GetCcmSerialNumber() {
  return Shared().serialNumber;
}

void SetCcmLastErrorText(LPCWSTR text) {
  Shared().lastError = text ? text : u"";
}

CString GetCcmLastErrorText() {
  return Shared().lastError;
}

void SetAllLineViewExitFlag(int flag) {
  Shared().exitFlag = flag;
}

int GetAllLineViewExitFlag() {
  return Shared().exitFlag;
}
