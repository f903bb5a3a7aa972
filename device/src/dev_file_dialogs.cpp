// The parameter-file dialogs of the sensor-adjust window: pick a file, save or load it, and say
// how it went.
#include "device/exe_folder.h"
#include "device/touch_dev_base.h"
#include "win/file_dialog.h"
#include "win/message_box.h"

namespace {

constexpr LPCWSTR kFilter = u"Parameter Files (*.prm)|*.prm|All Files (*.*)|*.*||";
constexpr UINT kMsgWritten = 158;
constexpr UINT kMsgFileNotFound = 159;
constexpr UINT kMsgLoaded = 194;

}  // namespace

void CTouchDevBase::SaveParamFileDlg() {
  CString folder;
  GetExeFolder(folder);
  CFileDialog dialog(FALSE, u"prm", u"PARAMETERS_Pyx.prm",
                     OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, kFilter);
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  // The user chose this name (and agreed to replace the file): it starts as a fresh skeleton, so
  // keys of another model's file cannot stay behind to be applied at the next load.
  if (const int failure = CreateParamFile(path)) {
    AfxMessageBox(static_cast<UINT>(failure), MB_OK);
    return;
  }
  if (WriteParamValues(path))
    AfxMessageBox(kMsgWritten, MB_OK | MB_ICONINFORMATION);
  else
    AfxMessageBox(kMsgFileNotFound, MB_OK);
}

void CTouchDevBase::LoadParamFileDlg() {
  CString folder;
  GetExeFolder(folder);
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                     kFilter);
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  if (LoadParamFile(dialog.GetPathName(), 1))
    AfxMessageBox(kMsgLoaded, MB_OK | MB_ICONINFORMATION);
  else
    AfxMessageBox(kMsgFileNotFound, MB_OK | MB_ICONWARNING);
}
