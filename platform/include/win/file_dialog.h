#pragma once

// Open and save file dialogs: modal windows of the layer with every timer running underneath.
// Tests answer them through plat::setFileDialogAnswerer (the testkit's script).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "win/dialog.h"

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;
// OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON and OFN_LONGNAMES only shape the system's dialog; the
// layer's own dialog accepts them and behaves the same.
constexpr DWORD OFN_NOTESTFILECREATE = 0x10000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x20000;
constexpr DWORD OFN_EXPLORER = 0x80000;
constexpr DWORD OFN_LONGNAMES = 0x200000;

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  // pairs of "description\0pattern\0", ending with "\0\0"
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;  // in: initial name; out: the chosen path
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCWSTR lpTemplateName;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);
BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn);

class CFileDialog : public CDialog {
 public:
  // The filter is MFC's form: "description|pattern|...||".
  explicit CFileDialog(BOOL openFileDialog, LPCWSTR defaultExt = nullptr, LPCWSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                       CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
  INT_PTR DoModal() override;
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;

  OPENFILENAMEW m_ofn{};

 private:
  BOOL open_;
  std::u16string filter_;
  std::u16string defaultExt_;
  std::u16string initialDir_;
  std::u16string title_;
  std::u16string file_;
};

namespace plat {

struct FileDialogRequest {
  bool open;  // open (true) or save
  HWND owner;
  std::u16string title;
  // (description, pattern) pairs of the filter
  std::vector<std::pair<std::u16string, std::u16string>> filters;
  std::u16string initialFolder;
  std::u16string fileName;  // the name the dialog starts with
  std::u16string defaultExt;
  DWORD flags;
};
// Asked when a file dialog is up: a path chooses that file (the dialog's checks still apply:
// overwrite prompt, must-exist), an empty string cancels, nothing leaves the dialog waiting.
using FileDialogAnswerer = std::function<std::optional<std::u16string>(const FileDialogRequest&)>;
void setFileDialogAnswerer(FileDialogAnswerer answerer);
// Runs the dialog until the user picks an acceptable file (the chosen path) or cancels.
std::optional<std::u16string> runFileDialog(FileDialogRequest request);

}  // namespace plat
