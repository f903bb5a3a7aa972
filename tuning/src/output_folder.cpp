// The wizard's output folder and the file-name form of a sensor's serial.
#include "tuning/output_folder.h"

#include "device/exe_folder.h"
#include "device/file_probe.h"
#include "win/files.h"
#include "win/time.h"

namespace {

bool IsAbsolute(const CString& base) {
  return (base.GetLength() >= 1 && base[0] == u'\\') ||
         (base.GetLength() >= 3 && base[1] == u':' && base[2] == u'\\');
}

void DropTrailingBackslash(CString& path) {
  if (!path.IsEmpty() && path[path.GetLength() - 1] == u'\\') path = path.Left(path.GetLength() - 1);
}

bool IsPlainNameCharacter(WCHAR c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-' ||
         c == u'_';
}

bool IsLetterOrDigit(WCHAR c) {
  return IsPlainNameCharacter(c) && c != u'-' && c != u'_';
}

}  // namespace

BOOL BuildOutputFolder(LPCWSTR base, LPCWSTR suffix, int withDate, CString& path) {
  CString folder;
  GetExeFolder(folder);
  if (base) {
    const CString name(base);
    if (IsAbsolute(name)) {
      folder = name;
    } else {
      if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
      folder += name;
    }
  }
  if (suffix) {
    DropTrailingBackslash(folder);
    folder += suffix;
  }
  if (withDate) {
    DropTrailingBackslash(folder);
    SYSTEMTIME today;
    GetLocalTime(&today);
    CString date;
    date.Format(u"%04d%02d%02d", today.wYear, today.wMonth, today.wDay);
    folder += date;
  }
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
  path = folder;
  return MakeSureDirectoryPathExists(folder.toUtf8().c_str());
}

CString SerialFileName(const CString& serial) {
  CString name;
  bool meaningful = false;
  for (int k = 0; k < serial.GetLength() && k < kSerialNameLength; ++k) {
    const WCHAR c = serial[k];
    name += IsPlainNameCharacter(c) ? c : u'_';
    meaningful = meaningful || IsLetterOrDigit(c);
  }
  return meaningful ? name : CString(kUnknownSerialName);
}
