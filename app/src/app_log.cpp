/*
 * Sends text to the log window; without one it does nothing.
 */
#include "app/lumetra_app.h"
#include "app/lumetra_dlg.h"

void AppLog(LPCWSTR text) {
  if (CLumetraApp* app = GetLumetraApp(); app && app->m_pLogWnd) app->m_pLogWnd->AddLog(text);
}
