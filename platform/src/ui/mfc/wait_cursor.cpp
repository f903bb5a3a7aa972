// The wait cursor: a nesting count over the layer's cursor.
#include "plat/desktop.h"
#include "win/cwnd.h"

namespace {

// Nesting count shared by CWnd's wait-cursor calls and CWaitCursor. Decrements stop at zero, and
// showWait shows the wait cursor while the count is positive.
int waitCount = 0;

void showWait() {
  ::SetCursor(::LoadCursorW(nullptr, waitCount > 0 ? IDC_WAIT : IDC_ARROW));
}

}  // namespace

void CWnd::BeginWaitCursor() {
  ++waitCount;
  showWait();
}

void CWnd::EndWaitCursor() {
  if (waitCount > 0) --waitCount;
  showWait();
}

void CWnd::RestoreWaitCursor() {
  showWait();
}

CWaitCursor::CWaitCursor() {
  ++waitCount;
  showWait();
}

CWaitCursor::~CWaitCursor() {
  if (waitCount > 0) --waitCount;
  showWait();
}

void CWaitCursor::Restore() {
  showWait();
}
