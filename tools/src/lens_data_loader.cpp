#include "tools/lens_data_loader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "device/exe_folder.h"
#include "engine/fixed_math.h"
#include "plat/profile_read_scope.h"
#include "tools/param_calib_child_dlg.h"
#include "win/crt_strings.h"
#include "win/file_dialog.h"
#include "win/message_box.h"
#include "win/profile.h"

namespace {

constexpr LPCWSTR kSection = u"Parameters";
constexpr LPCWSTR kAbsent = u"invalid";
constexpr LPCWSTR kDefaultFile = u"LensData.prm";
constexpr LPCWSTR kFilter = u"Lens Parameter Files (*.prm)|*.prm|All Files (*.*)|*.*||";
constexpr LPCWSTR kPrefixes[CLensDataLoader::kMaxCameras] = {u"r", u"l", u"c", u"d"};
constexpr UINT kMsgApply = 124;
constexpr UINT kMsgKeyNotFound = 128;
constexpr UINT kMsgKeyUnreadable = 129;
constexpr int kTextSize = 80;
constexpr int kCentreSlot = 0;  // cp, the one value in pixels (Q16)
constexpr int kXOffsetSlot = 2;

// The keys in the order they are read, with the slot of the lens record each fills.
constexpr struct {
  LPCWSTR name;
  int slot;
} kKeys[] = {{u"cp", 0},   {u"p_h", 1},  {u"phy0", 3}, {u"a[0]", 4}, {u"a[1]", 5},
             {u"a[2]", 6}, {u"a[3]", 7}, {u"a[4]", 8}, {u"a[5]", 9}};

// The value as a float. Text that does not begin with a number reads as 0 and the conversion
// stops at the first character that is not part of the number, as the file format has it. A value
// that is not finite, too large for a float, or beyond the fixed-point lens the calculation makes
// of it (the centre in Q16, the others in Q22), is none a lens can have, so it is refused.
bool ParseLensValue(LPCWSTR text, int slot, float& value) {
  const double number = wcstod(text, nullptr);
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return false;
  const float narrowed = static_cast<float>(number);
  if (!(slot == kCentreSlot ? FitsQ16(narrowed) : FitsQ22(narrowed))) return false;
  value = narrowed;
  return true;
}

}  // namespace

CLensDataLoader::CLensDataLoader(int cameraCount, CParamCalibChildDlg* const pages[kMaxCameras])
    : m_cameraCount(std::clamp(cameraCount, 2, kMaxCameras)) {
  std::copy(pages, pages + m_cameraCount, m_pages);
}

int CLensDataLoader::ReadCameraLens(LPCWSTR path, int camera, float values[kValueCount], CString& error) {
  if (camera < 0 || camera >= kMaxCameras) return 0;
  for (const auto& key : kKeys) {
    const CString name = CString(kPrefixes[camera]) + key.name;
    WCHAR text[kTextSize] = {};
    GetPrivateProfileStringW(kSection, name, kAbsent, text, kTextSize, path);
    if (CString(text) == kAbsent) {
      error.Format(kMsgKeyNotFound, name.GetString());
      return 0;
    }
    if (!ParseLensValue(text, key.slot, values[key.slot])) {
      error.Format(kMsgKeyUnreadable, name.GetString());
      return 0;
    }
  }
  values[kXOffsetSlot] = 0;
  return 1;
}

void CLensDataLoader::LoadAndApply() {
  // The dialog opens in the program folder with the usual file's name proposed.
  CString folder;
  GetExeFolder(folder);
  CFileDialog dialog(TRUE, nullptr, kDefaultFile,
                     OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_LONGNAMES, kFilter);
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();

  CString error;
  {
    const plat::ProfileReadScope readOnce;  // the file is parsed once for every camera's keys
    for (int camera = 0; camera < m_cameraCount && error.IsEmpty(); ++camera)
      ReadCameraLens(path, camera, m_lens[camera], error);
  }
  if (!error.IsEmpty()) {
    AfxMessageBox(error, MB_OK);
    return;
  }
  for (int camera = 0; camera < m_cameraCount; ++camera)
    if (m_pages[camera]) m_pages[camera]->ShowPendingLens(m_lens[camera]);

  const bool apply = AfxMessageBox(kMsgApply, MB_YESNO) == IDYES;
  for (int camera = 0; camera < m_cameraCount; ++camera) {
    if (!m_pages[camera]) continue;
    if (apply)
      m_pages[camera]->ApplyPendingLens();
    else
      m_pages[camera]->RevertPendingLens();
  }
}
