/*
 * Writes text lines as UTF-8 to a log file in the given folder, or in the executable's folder when
 * none is given, opening the file on the first Write. In dated mode a new time-stamped file starts
 * every kLinesPerFile lines. In fixed-name mode lines go to the name plus ".new", and Close moves
 * that file over the fixed name, so the earlier log survives until the new one is complete. Fail
 * keeps the first error, and Close reads it to choose between replacing and deleting.
 */
#include "device/log_file_writer.h"

#include <string>

#include "device/exe_folder.h"
#include "device/file_probe.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/handle.h"
#include "win/time.h"

CLogFileWriter::CLogFileWriter(LPCWSTR prefix, LPCWSTR extension, LPCWSTR folder)
    : m_prefix(prefix ? prefix : u"App_"), m_extension(extension ? extension : u"log") {
  if (folder) {
    m_folder = folder;
  } else {
    GetExeFolder(m_folder);
    // Trimming a trailing backslash keeps the "%s\\%s" formats in BuildDatedName and Open from
    // doubling the separator.
    m_folder.TrimRight(u'\\');
  }
}

CLogFileWriter::~CLogFileWriter() {
  Close();
}

void CLogFileWriter::SetFixedName() {
  m_fixedName = 1;
}

void CLogFileWriter::GetPath(CString& out) const {
  out = m_path;
}

void CLogFileWriter::Close() {
  if (!m_file) return;
  CloseHandle(m_file);
  m_file = nullptr;
  // Dated files are written under their final name, so there is nothing to move.
  if (m_writing == m_path) return;
  // A fixed name: the new file replaces the earlier one only when it is complete.
  if (m_error == ERROR_SUCCESS && MoveFileExW(m_writing, m_path, MOVEFILE_REPLACE_EXISTING)) return;
  if (m_error == ERROR_SUCCESS) Fail(GetLastError());
  // Reached after an earlier error or a failed move: the .new file is removed and the old
  // fixed-name file stays.
  DeleteFileW(m_writing);
}

void CLogFileWriter::Discard() {
  if (!m_file) return;
  CloseHandle(m_file);
  m_file = nullptr;
  DeleteFileW(m_writing);
}

void CLogFileWriter::Fail(DWORD error) {
  // A zero code is turned into ERROR_GEN_FAILURE so that m_error still reads as failed.
  if (m_error == ERROR_SUCCESS) m_error = error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

CString CLogFileWriter::BuildDatedName() const {
  SYSTEMTIME now;
  GetLocalTime(&now);
  CString name;
  // Two-digit year, then month, day, hour, minute and second; with the default prefix and
  // extension this gives a name such as App_YYMMDD_hhmmss.log.
  name.Format(u"%s\\%s%02d%02d%02d_%02d%02d%02d.%s", m_folder, m_prefix, now.wYear % 100, now.wMonth,
              now.wDay, now.wHour, now.wMinute, now.wSecond, m_extension);
  return name;
}

int CLogFileWriter::Open() {
  Close();
  CString path;
  if (m_fixedName) {
    path.Format(u"%s\\%s.%s", m_folder, m_prefix, m_extension);
  } else {
    // Two writers started within one second must not share a file: wait for the next name.
    for (path = BuildDatedName(); CanOpenForReading(path); path = BuildDatedName()) Sleep(kNameRetryMs);
  }
  const CString writing = m_fixedName ? path + u".new" : path;
  // CREATE_ALWAYS truncates a leftover file of that name, and the share flags let others read the
  // log while it grows.
  const HANDLE file = CreateFileW(writing, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Fail(GetLastError());
    return 0;
  }
  m_file = file;
  m_lineCount = 0;
  m_path = path;
  m_writing = writing;
  return 1;
}

void CLogFileWriter::Write(int withStamp, LPCWSTR text) {
  if (!text || !m_enabled) return;
  // A fixed-name writer keeps its one file: rolling over would recreate that same name and
  // throw away the lines already written.
  if (m_file && m_lineCount >= kLinesPerFile && !m_fixedName) Close();
  // A failed Open drops this line, and Fail has already kept the error.
  if (!m_file && !Open()) return;

  CString line;
  if (withStamp) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    line.Format(u"%02d/%02d/%02d %02d:%02d:%02d.%03d ", now.wYear % 100, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond, now.wMilliseconds);
  }
  line += text;
  line += u"\r\n";
  const std::string bytes = line.toUtf8();
  DWORD written = 0;
  // The count rises only on a successful write, so failed writes never bring a rollover closer.
  if (WriteFile(m_file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
    ++m_lineCount;
  else
    Fail(GetLastError());
}
