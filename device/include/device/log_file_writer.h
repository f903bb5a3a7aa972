#pragma once

// Line-oriented data and dump files (sampling results, capture dumps, light-line adjust dumps).
// The file appears with its first line and is named from the prefix and the local date and time
// of that line; a new file starts every kLinesPerFile lines. A writer set to a fixed name writes
// one file "<folder>\<prefix>.<extension>", recreated each time the writer opens it: it is written
// beside under a temporary name and replaces the earlier file when the writer closes, only if every
// line was written. The first failure (a file that cannot be created, a line that cannot be
// written) is kept for the owner to report.
#include "win/cstring.h"
#include "win/types.h"

class CLogFileWriter {
 public:
  static constexpr int kLinesPerFile = 10000;
  static constexpr DWORD kNameRetryMs = 50;

  // Null arguments give the prefix "App_", the extension "log" and the program folder.
  CLogFileWriter(LPCWSTR prefix = nullptr, LPCWSTR extension = nullptr, LPCWSTR folder = nullptr);
  ~CLogFileWriter();
  CLogFileWriter(const CLogFileWriter&) = delete;
  CLogFileWriter& operator=(const CLogFileWriter&) = delete;

  void SetFixedName();
  // One line, CR LF ended, optionally after a "yy/mm/dd hh:mm:ss.mmm " stamp. Nothing for a null
  // text; a line that cannot be written is dropped and the next call tries again.
  void Write(int withStamp, LPCWSTR text);
  // The path of the file last opened (empty until the first line).
  void GetPath(CString& out) const;
  void Close();
  // Opens the next file: 1, or 0 and no file.
  int Open();
  // The Win32 error of the first failure so far, ERROR_SUCCESS while everything was written.
  DWORD GetWriteError() const { return m_error; }
  // Closes the file and removes it (a fixed name's earlier file stays as it was).
  void Discard();

 private:
  CString BuildDatedName() const;
  void Fail(DWORD error);

  int m_enabled = 1;
  CString m_folder;  // without a trailing backslash
  CString m_prefix;
  CString m_extension;
  HANDLE m_file = nullptr;
  int m_lineCount = 0;
  int m_fixedName = 0;
  CString m_path;
  CString m_writing;  // the file being written: the path, or a fixed name's temporary
  DWORD m_error = 0;  // the first failure
};
