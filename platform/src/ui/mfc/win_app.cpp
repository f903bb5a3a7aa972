/*
 * Holds the most recently constructed application object and runs it. runApplication starts the
 * presenter, calls InitInstance, then either Run's message loop or ExitInstance, and stops the
 * presenter. Profile reads and writes go to the file set by SetProfileName, and the wait-cursor
 * calls go through the main window or a temporary CWnd sharing the same count.
 */
#include "win/win_app.h"

#include "plat/presenter.h"
#include "win/message_box.h"
#include "win/profile.h"

namespace {

CWinApp* theApp = nullptr;

}  // namespace

CWinApp::CWinApp(LPCWSTR appName) {
  theApp = this;
  if (appName) {
    appName_ = appName;
    plat::setApplicationName(appName_);
  } else {
    appName_ = plat::applicationName();
  }
  // appName_ owns the text, so m_pszAppName points at storage this object keeps.
  m_pszAppName = appName_.c_str();
}

CWinApp::~CWinApp() {
  if (theApp == this) theApp = nullptr;
}

int CWinApp::Run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ExitInstance();
  // The exit code is the wParam of the WM_QUIT that ended the loop; ExitInstance's return value is
  // not used here.
  return static_cast<int>(msg.wParam);
}

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) {
  return GetPrivateProfileIntW(section, entry, defaultValue, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) {
  WCHAR buffer[4096];
  GetPrivateProfileStringW(section, entry, defaultValue ? defaultValue : u"", buffer, 4096, m_pszProfileName);
  return CString(buffer);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) {
  CString text;
  text.Format(u"%d", value);
  return WritePrivateProfileStringW(section, entry, text, m_pszProfileName);
}

BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
  return WritePrivateProfileStringW(section, entry, value, m_pszProfileName);
}

void CWinApp::SetProfileName(LPCWSTR path) {
  profileName_ = path ? path : u"";
  // A null path leaves m_pszProfileName null rather than pointing at an empty string.
  m_pszProfileName = path ? profileName_.c_str() : nullptr;
}

void CWinApp::BeginWaitCursor() {
  if (m_pMainWnd) {
    m_pMainWnd->BeginWaitCursor();
  } else {
    CWnd().BeginWaitCursor();
  }
}

void CWinApp::EndWaitCursor() {
  if (m_pMainWnd) {
    m_pMainWnd->EndWaitCursor();
  } else {
    CWnd().EndWaitCursor();
  }
}

CWinApp* AfxGetApp() {
  return theApp;
}
CWnd* AfxGetMainWnd() {
  return theApp ? theApp->m_pMainWnd : nullptr;
}
void AfxEnableControlContainer() {}
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  return init ? TRUE : FALSE;
}

int plat::runApplication() {
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  startPresenter();
  // When InitInstance fails, ExitInstance's return value becomes the exit code.
  const int code = app->InitInstance() ? app->Run() : app->ExitInstance();
  stopPresenter();
  return code;
}
