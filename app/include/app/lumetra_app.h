#pragma once

// The application object of both programs. InitInstance does the whole run: one instance at a
// time, the settings-file path, GDI+, the one event broadcaster and the hidden hub (CMainDlg)
// run modally; it always returns FALSE, so no message loop follows.
#include "win/types.h"
#include "win/win_app.h"

class CLumetraDlg;

class CLumetraApp : public CWinApp {
 public:
  static constexpr int kSettingsPathLength = 270;

  CLumetraApp();
  BOOL InitInstance() override;

  // The monitor window, which registers itself here for AppLog; null in the tuning-wizard build.
  CLumetraDlg* m_pLogWnd = nullptr;
  // The full path of the settings file, also the profile file of the profile functions.
  WCHAR m_szSettingsPath[kSettingsPathLength] = {};
};

// The application object, or null when none exists (tests of single windows).
CLumetraApp* GetLumetraApp();
// The full path of the settings file; empty before InitInstance fixed it or without an
// application object.
LPCWSTR GetAppSettingsPath();
// Appends a text to the monitor window's log list; nothing when no monitor window is registered.
void AppLog(LPCWSTR text);
