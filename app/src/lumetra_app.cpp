#include "app/lumetra_app.h"

#include "app/file_version_info.h"
#include "app/main_dlg.h"
#include "device/events.h"
#include "device/exe_folder.h"
#include "device/settings_file.h"
#include "variant/build_variant.h"
#include "win/crt_strings.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/gdiplus.h"
#include "win/message_box.h"
#include "win/sync.h"

namespace {

// The run's registrations point at objects that live inside InitInstance; they must not
// outlive them (static destructors and later runs would reach freed objects).
class RunRegistrations {
 public:
  explicit RunRegistrations(CWinApp& app) : app_(app) {}
  ~RunRegistrations() {
    app_.m_pMainWnd = nullptr;
    SetThrowerPostTarget(nullptr);
    SetBroadCaster(nullptr);
  }
  RunRegistrations(const RunRegistrations&) = delete;
  RunRegistrations& operator=(const RunRegistrations&) = delete;

 private:
  CWinApp& app_;
};

}  // namespace

CLumetraApp::CLumetraApp() : CWinApp(nullptr) {}

BOOL CLumetraApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{8, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  CWinApp::InitInstance();
  AfxEnableControlContainer();

  // Both programs share the name: while either runs, neither starts again. A refused start
  // leaves its handle to the end of the process.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, u"Lumetra Application");
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    AfxMessageBox(u"The application already runs.", MB_OK);
    return FALSE;
  }

  // The folder ends with its separator and the file name begins with one: join them with one.
  CString folder;
  GetExeFolder(folder);
  const bool folderEndsWithSeparator = !folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\';
  const CString path = folder + (folderEndsWithSeparator ? kSettingsFileName + 1 : kSettingsFileName);
  _snwprintf_s(m_szSettingsPath, _TRUNCATE, u"%s", static_cast<LPCWSTR>(path));
  SetProfileName(m_szSettingsPath);
  SetProgramFileVersion(CFileVersionInfo().GetFileVersion());

  if (kRequireSettingsFile) {
    HANDLE file = CreateFileW(m_szSettingsPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      CString text;
      text.Format(u"Setting file %s is missing.", kSettingsFileName + 1);
      AfxMessageBox(text, MB_OK);
      return FALSE;
    }
    CloseHandle(file);
  }

  UINT_PTR gdiplusToken = 0;
  const Gdiplus::GdiplusStartupInput gdiplusInput;
  Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);

  // Destroyed in reverse: the hub (its windows unsubscribe while the broadcaster exists), then
  // the broadcaster, then the registrations.
  RunRegistrations registrations(*this);
  CBroadCaster broadcaster;
  if (kBroadcasterLocking) broadcaster.EnableLock(TRUE);
  SetBroadCaster(&broadcaster);
  CMainDlg hub;
  m_pMainWnd = &hub;
  SetThrowerPostTarget(&hub);
  hub.DoModal();

  CloseHandle(mutex);
  Gdiplus::GdiplusShutdown(gdiplusToken);
  return FALSE;
}

CLumetraApp* GetLumetraApp() {
  return dynamic_cast<CLumetraApp*>(AfxGetApp());
}

LPCWSTR GetAppSettingsPath() {
  const CLumetraApp* app = GetLumetraApp();
  return app ? app->m_szSettingsPath : u"";
}
