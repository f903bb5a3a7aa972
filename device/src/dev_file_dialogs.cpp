// The parameter-file dialogs of the sensor-adjust window: pick a file, save or load it, and say
// how it went.
#include "device/exe_folder.h"
#include "device/touch_dev_base.h"
#include "win/errors.h"
#include "win/file_dialog.h"
#include "win/message_box.h"

namespace {

constexpr LPCWSTR kFilter = u"Parameter Files (*.prm)|*.prm|All Files (*.*)|*.*||";
constexpr UINT kMsgWritten = 158;
constexpr UINT kMsgFileNotFound = 159;
constexpr UINT kMsgLoaded = 194;

// The step's message with the reason the system gives.
void ShowFileFailure(UINT messageId, DWORD error) {
  CString text;
  text.LoadString(messageId);
  WCHAR reason[256] = {};
  if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason,
                     256, nullptr))
    text += CString(u"\r\n") + reason;
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

}  // namespace

void CTouchDevBase::SaveParamFileDlg() {
  CString folder;
  GetExeFolder(folder);
  CFileDialog dialog(FALSE, u"prm", u"PARAMETERS_Pyx.prm",
                     OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NONETWORKBUTTON |
                         OFN_NOTESTFILECREATE | OFN_LONGNAMES,
                     kFilter);
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  // The user chose this name (and agreed to replace the file): it starts as a fresh skeleton, so
  // keys of another model's file cannot stay behind to be applied at the next load. Until every
  // value is written the earlier file stays as it was.
  if (const int failure = SaveParamFileBeside(path, false)) {
    ShowFileFailure(static_cast<UINT>(failure), GetLastError());
    return;
  }
  AfxMessageBox(kMsgWritten, MB_OK | MB_ICONINFORMATION);
}

void CTouchDevBase::LoadParamFileDlg() {
  CString folder;
  GetExeFolder(folder);
  CFileDialog dialog(TRUE, nullptr, nullptr,
                     OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_LONGNAMES, kFilter);
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  if (LoadParamFile(dialog.GetPathName(), 1))
    AfxMessageBox(kMsgLoaded, MB_OK | MB_ICONINFORMATION);
  else
    AfxMessageBox(kMsgFileNotFound, MB_OK | MB_ICONWARNING);
}
