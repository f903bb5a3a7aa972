// The sensor-adjust window's layouts: the normal one, the compact one the hidden toggle switches
// to, and the debug controls that no layout the programs use shows.
#include <algorithm>

#include "app/touch_mon_dlg.h"
#include "device/touch_dev_base.h"
#include "variant/build_variant.h"

using namespace res::touch_mon;

namespace {

constexpr int kNoText = 0;

// The "Parameters" group box: its place and full height, and the room it keeps above the client
// area's bottom.
constexpr int kGroupX = 5, kGroupY = 143, kGroupWidth = 381, kGroupHeight = 54;
constexpr int kGroupBottomRoom = 2;

constexpr LPCWSTR kUndefinedModelCaption = u"model : undefined";

// Shown only in the normal layout.
constexpr int kNormalOnly[] = {kSeparator,        kButtonLightLine, kButtonSampling, kGroupParameters,
                               kButtonWriteFlash, kButtonSaveFile,  kButtonLoadFile};

}  // namespace

void CTouchMonDlg::PlaceControl(int id, UINT textId, int x, int y, int w, int h) {
  CWnd* control = GetDlgItem(id);
  if (!control) return;
  if (textId != kNoText) {
    CString text;
    text.LoadString(textId);
    control->SetWindowText(text);
  }
  control->MoveWindow(x, y, w, h);
  control->ShowWindow(SW_SHOW);
}

void CTouchMonDlg::ShowControl(int id, int show) {
  if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show);
}

void CTouchMonDlg::HideAndDisable(int id) {
  if (CWnd* control = GetDlgItem(id)) {
    control->ShowWindow(SW_HIDE);
    control->EnableWindow(FALSE);
  }
}

void CTouchMonDlg::LayoutControls() {
  const POINT saved = SavedPosition();
  const POINT origin = saved.x == kNoSavedPos && saved.y == kNoSavedPos ? kDefaultPosition : saved;
  const SIZE size = m_layoutMode == kLayoutDebug ? kDebugSize : kNormalSize;
  MoveWindow(origin.x, origin.y, size.cx, size.cy);
  ShowWindow(SW_SHOW);

  for (int id : {kRadioDual, kRadioTriple, kCheckTracking})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);

  const bool parameters = m_spec.configBoxFlag != 0 || (m_pDev && m_pDev->GetParamViewFlag());
  if (CWnd* button = GetDlgItem(kButtonParameters)) button->EnableWindow(parameters);

  // By the descriptor's id, so that a descriptor naming no model shows as undefined.
  const SensorModelTable* model = FindModelTable(m_spec.modelId);
  SetDlgItemText(kModelCaption, model ? model->capabilities.adjustCaption : kUndefinedModelCaption);

  PlaceControl(kModelCaption, kNoText, 5, 5, 450, 24);
  PlaceControl(kTouchText, kNoText, 5, 32, 450, 24);
  PlaceControl(kButtonWaveforms, 210, 5, 62, 120, 24);
  PlaceControl(kButtonParameters, 211, 128, 62, 120, 24);
  PlaceControl(kButtonXyPlot, 212, 251, 62, 120, 24);
  PlaceControl(kButtonLayout, 213, 395, 62, 50, 24);
  PlaceControl(kSeparator, kNoText, 5, 89, 450, 11);
  PlaceControl(kButtonLightLine, 216, 5, 116, 120, 24);
  PlaceControl(kButtonSampling, 217, 128, 116, 120, 24);
  if (CWnd* calibration = GetDlgItem(kButtonCalibration)) calibration->MoveWindow(251, 116, 120, 24);
  // The window's size leaves a client area of less than the box's full height under the caption;
  // the box ends above the client's bottom edge so that its frame shows whole.
  RECT client{};
  GetClientRect(&client);
  const int groupHeight =
      std::max(0, std::min(kGroupHeight, static_cast<int>(client.bottom) - kGroupBottomRoom - kGroupY));
  PlaceControl(kGroupParameters, 221, kGroupX, kGroupY, kGroupWidth, groupHeight);
  PlaceControl(kButtonWriteFlash, 218, 10, 161, 120, 24);
  PlaceControl(kButtonSaveFile, 219, 139, 161, 120, 24);
  PlaceControl(kButtonLoadFile, 220, 262, 161, 120, 24);

  if (m_layoutMode != kLayoutDebug) {
    for (int id :
         {kGroupFingerMode, kRadioSingle, kRadioDual, kRadioTriple, kCheckTracking, kCheckSendInput,
          kButtonAdjustDebug, kEdit1, kEdit2, kEdit3, kButtonRefInit, kButtonCalcDebug, kButtonLayout})
      ShowControl(id, SW_HIDE);
    // The fifteen flash-page buttons.
    for (int id = kFlashWrite1; id <= kFlashLoad5; ++id) ShowControl(id, SW_HIDE);
    for (int id = kFlashClear1; id <= kFlashClear5; ++id) ShowControl(id, SW_HIDE);
    HideAndDisable(kButtonCalibration);
  }
  if (m_layoutMode == kLayoutCompact)
    for (int id : kNormalOnly) ShowControl(id, SW_HIDE);

  if (!kSamplingEnabled) HideAndDisable(kButtonSampling);
  if (kHideCalibrationButtons) HideAndDisable(kButtonCalibration);
}

void CTouchMonDlg::ToggleLayout() {
  RECT rect;
  GetWindowRect(&rect);
  const bool toCompact = m_layoutMode == kLayoutNormal;
  if (!toCompact && m_layoutMode != kLayoutCompact) return;
  for (int id : kNormalOnly) ShowControl(id, toCompact ? SW_HIDE : SW_SHOW);
  m_layoutMode = toCompact ? kLayoutCompact : kLayoutNormal;
  const SIZE size = toCompact ? kCompactSize : kNormalSize;
  MoveWindow(rect.left, rect.top, size.cx, size.cy);
}
