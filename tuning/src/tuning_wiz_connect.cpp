// The wizard's connect search, what follows a connect (streaming, views, overrides, the poll) and
// the disconnect that deletes the device a moment later. The search waits 50 ms after every try
// that did not connect and, once a sensor answered that it is still initialising, 800 ms after
// every pass without a device, the last one too.
#include <algorithm>

#include "app/lumetra_app.h"
#include "app/refused_sensor_message.h"
#include "device/message_pump.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "res/tuning_wiz_ids.h"
#include "tuning/tuning_wiz_dlg.h"
#include "tuning/wizard_texts.h"
#include "variant/build_variant.h"

namespace {

constexpr int kUnsetLevelOverride = 6666;
constexpr int kCaptureQuarterPercent = 25;
constexpr int kCaptureMarginPercent = 15;

}  // namespace

void CTuningWizDlg::Connect() {
  ConnectModels(kWizardModelList.data(), static_cast<int>(kWizardModelList.size()));
}

void CTuningWizDlg::ConnectModels(const int* modelIds, int count) {
  if (m_device.IsConnecting() || m_device) return;
  m_device.BeginConnect();
  EnableWindow(FALSE);

  DeviceSearch search;
  search.modelIds = {modelIds, static_cast<std::size_t>(count)};
  search.make = CreateTuningToolDevice;
  search.passes = kConnectPasses;
  search.afterFailedTryMs = kFailedTryPauseMs;
  search.waitAfterUnmadeModel = true;
  search.afterInitialisingPassMs = kInitialisingPassPauseMs;
  m_device.Connect(search);

  ShowRefusedSensor();
  if (m_device) {
    m_spec = *m_device->GetSpec();
    SetUiState(kStateConnecting);
    PumpMessages(1);
    BeginWaitCursor();
    const OpenResult result = m_device->SetWinUsbMode(1);
    if (result != kOpenConnected) {
      m_device.DeleteNow();
      SetUiState(kStateDisconnected, result == kOpenNoWinUsb ? WizardText(kTextWinUsbFailed) : nullptr,
                 kMessageRed);
    } else {
      m_device.MarkInService();
      ReadAdjustSettings(GetAppSettingsPath());
      m_paramsChanged = 0;
      m_calibrated = 0;
      SetUiState(kStateConnected);
      PostMessage(WM_WIZ_CONNECTED);
    }
    EndWaitCursor();
  }
  EnableWindow(TRUE);
  // Without a device, a sensor that came and went meanwhile is looked for once more.
  m_device.EndConnect();
}

void CTuningWizDlg::ShowRefusedSensor() {
  CWnd* box = GetDlgItem(res::tuning_wiz::kMessageBox);
  const CString message = m_device || !box ? CString() : RefusedSensorMessage(*box);
  if (!message.IsEmpty()) {
    ShowMessage(message, kMessageRed);
  } else if (m_showsRefusal) {
    ClearMessage();  // the sensor went, or opened
  }
  m_showsRefusal = !message.IsEmpty();
}

void CTuningWizDlg::OnConnected() {
  if (!m_device) {
    SetUiState(kStateDisconnected);
    return;
  }
  m_device->SetCaptureMode(kCaptureLines, 1);
  m_device->SetLedOn(1);

  // The scope step's 2D capture: the outer quarters and the middle half of each line, over the
  // image rows without the top and bottom 15 %.
  const int pixels = m_spec.pixelsPerLine, rows = m_spec.imageRows;
  const int quarter = pixels * kCaptureQuarterPercent / 100;
  m_quarterWidth = quarter;
  m_halfWidth = pixels - 2 * quarter;
  m_quarterOffset = quarter;
  m_threeQuarterOffset = pixels - quarter;
  const int margin = rows * kCaptureMarginPercent / 100;
  m_captureFirstRow = margin + 1;
  m_captureRowCount = rows - 2 * margin;
  m_imageSize = std::max(m_quarterWidth, m_halfWidth) * m_captureRowCount;
  FreeImageBuffers();
  if (m_spec.cameraCount > 2)
    for (int camera = 0; camera < m_spec.cameraCount && camera < 4; ++camera)
      m_images[camera] = std::make_unique<BYTE[]>(static_cast<std::size_t>(m_imageSize));

  // L on top, then R, R Low, L Low.
  const int heightType = m_spec.cameraCount > 2 ? 3 : 0;
  const CSize panel = CWaveViewSetChildDlg::CalcSize(m_device.get(), 0, heightType, 0);
  int y = m_y;
  for (int camera : {1, 0, 2, 3}) {
    if (camera >= m_spec.cameraCount) continue;
    m_waveViews[camera].reset();
    m_waveViews[camera].reset(new CWaveViewSetChildDlg(m_device.get(), camera, 0, heightType, 0, this));
    m_waveViews[camera]->Create(m_x, y, this);
    m_waveViews[camera]->ResetLineView();
    y += panel.cy;
  }
  ShowShadows(0, 1);

  const ModelCapabilities& model = m_device->GetCapabilities();
  if (model.offsetCorrection) {
    m_device->SetCaptureMode(kCaptureLines, 1);
    for (int camera : {0, 1}) m_device->SetOffsetCorrectType(camera, 0);
  }
  if (model.takesQrnOverrides) {
    // Only cameras R and L take the levels, on the four-camera model as well.
    const struct {
      int value;
      int id;
    } overrides[] = {{m_adjust.dlvlShOverride, EPRM_DLVL_SH}, {m_adjust.hlvlOverride, EPRM_HLVL}};
    for (const auto& level : overrides) {
      ParamLimit row{};
      if (level.value == kUnsetLevelOverride || !m_device->GetParamInfo(level.id, row)) continue;
      const int value = std::clamp(level.value, row.min, std::max(row.min, row.max));
      for (int camera : {0, 1}) m_device->SetParamCam(value, level.id, camera);
    }
  }
  m_device.StartPolling();
  if (m_autoMode) AutoAdvance(0);
}

void CTuningWizDlg::Disconnect() {
  // The wizard's own panels and calibration screen go first, while they still hold the device: the
  // screen, deleted while a new calibration is on trial, gives the sensor its old one back, which
  // it could no longer do once it had forgotten the device on the closing.
  DeleteBorrowers();
  FreeImageBuffers();
  if (m_device) {
    m_device->SetCaptureMode(kCaptureIdle, 1);
    // Every other window that borrows the device lets go of it; it goes 300 ms later.
    m_device.Close();
  }
  SetUiState(kStateDisconnected);
  m_shadowCheck = 0;
  m_check2D = 0;
  UpdateData(FALSE);
}

void CTuningWizDlg::DeleteBorrowers() {
  for (auto& view : m_waveViews) view.reset();
  if (m_calScreen) {
    // The calibrate step disabled the wizard while its screen was up.
    m_calScreen.reset();
    EnableWindow(TRUE);
  }
}

void CTuningWizDlg::FreeImageBuffers() {
  m_collecting = 0;
  for (auto& image : m_images) image.reset();
}
