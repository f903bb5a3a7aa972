#pragma once

// The application object: the program's entry into the window layer. A program defines one
// object of a class derived from CWinApp; its main calls plat::runApplication(), which runs
// InitInstance and then, when that returns TRUE, the message loop (Run), as MFC does.
#include <string>

#include "win/cwnd.h"

class CWinApp {
 public:
  // The name is the program's name in message-box captions (the program file's name if null).
  explicit CWinApp(LPCWSTR appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // The main message loop: until WM_QUIT, then ExitInstance.
  virtual int Run();

  // The profile functions over the profile file (m_pszProfileName).
  UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
  CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
  BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
  BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
  // Replaces the profile file name with a copy of `path` that the application keeps.
  void SetProfileName(LPCWSTR path);

  void BeginWaitCursor();
  void EndWaitCursor();

  CWnd* m_pMainWnd = nullptr;
  LPCWSTR m_pszAppName = nullptr;
  LPCWSTR m_pszProfileName = nullptr;
  HINSTANCE m_hInstance = nullptr;

 private:
  std::u16string appName_;
  std::u16string profileName_;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
void AfxEnableControlContainer();

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
// The controls are the layer's own and always there.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

namespace plat {
// What a program's main calls: starts the presenter, runs the application object's
// InitInstance and, when it returns TRUE, its Run; the result is the process exit code.
int runApplication();
}  // namespace plat
