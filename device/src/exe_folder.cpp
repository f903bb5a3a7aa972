#include "device/exe_folder.h"

#include "win/module.h"

void GetExeFolder(CString& out) {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  CString full(path);
  // A drive is the leading "X:" when there is one; the directory runs to the last backslash.
  const int driveLength = full.GetLength() >= 2 && full[1] == u':' ? 2 : 0;
  const int lastSlash = full.ReverseFind(u'\\');
  const CString drive = full.Left(driveLength);
  const CString directory =
      lastSlash >= driveLength ? full.Mid(driveLength, lastSlash + 1 - driveLength) : CString();
  out = drive + directory;
}
