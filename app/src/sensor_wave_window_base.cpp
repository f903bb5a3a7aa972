/*
 * Runs the shared part of the sensor wave windows: the control row, the mode, 2D, LED, stop and
 * level boxes, and keeping those boxes in step with the device. OnInitDialog lets the derived
 * window make its panels and report a client size, then turns that into a window size and
 * position. It next lays out the row and calls the derived hooks, sets line capture and starts a
 * state timer. Each button handler calls ReadControls before using the box members, and the timer
 * re-reads the device's 2D mode and level simulation bit. The window position lives in a POINT
 * owned by the derived class and is written back on destruction.
 */
#include "app/sensor_wave_window_base.h"

#include "app/capture_2d_switch.h"
#include "app/file_version_info.h"
#include "app/wave_mode.h"
#include "device/dev_record.h"
#include "device/touch_dev_base.h"
#include "res/sensor_wave_view_ids.h"
#include "win/controls.h"

using namespace res::sensor_wave_window;

namespace {

struct RowControl {
  int id;
  UINT textId;  // 0: the template's text
  RECT place;   // x, y, width, height
};

// The control row in pixels; the reflection and stop boxes keep the template's hidden state.
constexpr RowControl kControlRow[] = {
    {kInfo, 0, {8, 8, 780, 20}},
    {kModeLabel, 230, {8, 36, 40, 18}},
    {kModeRaw, 231, {53, 36, 70, 18}},
    {kModeShadow, 232, {128, 36, 70, 18}},
    {k2DImages, 235, {373, 36, 80, 18}},
    {kLedOff, 236, {458, 36, 80, 18}},
    {res::sensor_wave_view::kAutoOffset, 0, {468, 56, 160, 18}},
    {kAllLineImage, 237, {543, 35, 100, 21}},
    {kLevelSimulation, 0, {653, 36, 160, 18}},
    {kLevelMonitoring, 0, {653, 56, 160, 18}},
};

}  // namespace

CSensorWaveWindowBase::CSensorWaveWindowBase(UINT templateId, CTouchDevBase* device, CWnd* parent,
                                             POINT& savedPos, POINT defaultPos)
    : CDialog(templateId, parent), m_device(device), m_savedPos(savedPos), m_defaultPos(defaultPos) {
  if (device) {
    m_spec = *device->GetSpec();
    m_capabilities = device->GetCapabilities();
  }
  // The raw through reflection radios share one handler.
  MapCommandRange(kModeRaw, kModeReflection, BN_CLICKED, [this](UINT) { OnModeChanged(); });
  MapCommand(k2DImages, BN_CLICKED, [this] { On2DImages(); });
  MapCommand(kLedOff, BN_CLICKED, [this] { OnLedOff(); });
  MapCommand(kStop, BN_CLICKED, [this] {
    ReadControls();
    SetPanelsStop(m_stop);
  });
  MapCommand(kAllLineImage, BN_CLICKED, [this] {
    ReadControls();
    OnAllLineImage();
  });
  MapCommand(kLevelSimulation, BN_CLICKED, [this] { OnLevelSimulation(); });
  MapCommand(kLevelMonitoring, BN_CLICKED, [this] { OnLevelMonitoring(); });
}

CSensorWaveWindowBase::~CSensorWaveWindowBase() {
  if (m_hWnd) {
    RECT r;
    GetWindowRect(&r);
    // Stored through the reference, so the next window of the same kind opens here.
    m_savedPos = {r.left, r.top};
  }
  m_infoFont.DeleteObject();
  // Lights switched off here come back on through the device's LED switch, which also keeps the
  // device's own LED flag true for the windows that read it.
  if (m_ledOff && m_device) m_device->SetLedOn(1);
  Unsubscribe();
  if (m_hWnd) DestroyWindow();
}

void CSensorWaveWindowBase::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kModeRaw, m_mode);
  DDX_Check(dx, k2DImages, m_2dImages);
  DDX_Check(dx, kLedOff, m_ledOff);
  DDX_Check(dx, kStop, m_stop);
  DDX_Check(dx, kLevelSimulation, m_levelSimulation);
  DDX_Check(dx, kLevelMonitoring, m_levelMonitoring);
}

BOOL CSensorWaveWindowBase::OnInitDialog() {
  CDialog::OnInitDialog();
  const CSize client = CreatePanels();
  RECT frame{0, 0, client.cx, client.cy};
  // Grows the client size by the popup caption frame, so the panels get the whole client area.
  AdjustWindowRect(&frame, WS_POPUP | WS_CAPTION, FALSE);
  m_fullSize = CSize(frame.right - frame.left, frame.bottom - frame.top);
  // kNoSavedPos in x means no window of this kind has closed yet.
  const POINT at = m_savedPos.x == kNoSavedPos ? m_defaultPos : m_savedPos;
  SetWindowPos(nullptr, at.x, at.y, m_fullSize.cx, m_fullSize.cy, SWP_NOZORDER | SWP_SHOWWINDOW);

  PlaceControlRow();
  // A hook run after the row, so a derived window can move the stop box from its row place.
  PlaceStopBox();
  ParamLimit ledRow{};
  // The LED-off box works only when the device reports the parameter as read-only or editable.
  const bool ledOffUsable = m_device && m_device->GetParamInfo(EPRM_LED_OFF, ledRow) &&
                            (ledRow.access == EPRM_ACCESS_READONLY || ledRow.access == EPRM_ACCESS_EDIT);
  GetDlgItem(kLedOff)->EnableWindow(ledOffUsable);
  SetTitle();
  PlaceAutoOffsetBox();
  SetInfoLine();
  On2DStateChanged();

  Subscribe();
  // Starts in line capture; level monitoring and 2D switching change the mode later.
  if (m_device) m_device->SetCaptureMode(kCaptureLines, 1);
  SetTimer(kStateTimer, kStateMs, nullptr);
  return TRUE;
}

void CSensorWaveWindowBase::PlaceControlRow() {
  for (const RowControl& row : kControlRow) {
    CWnd* control = GetDlgItem(row.id);
    if (!control) continue;
    // The RECT fields hold x, y, width and height here, in the order MoveWindow takes them.
    control->MoveWindow(row.place.left, row.place.top, row.place.right, row.place.bottom);
    if (row.textId) {
      CString text;
      text.LoadString(row.textId);
      control->SetWindowText(text);
    }
    control->ShowWindow(SW_SHOW);
  }
}

void CSensorWaveWindowBase::SetTitle() {
  const CFileVersionInfo version;
  CString caption;
  GetWindowText(caption);
  SetWindowText(caption + u"  " + version.GetFileDescription() + u" " + version.GetFileVersion());
}

void CSensorWaveWindowBase::SetInfoLine() {
  CWnd* info = GetDlgItem(kInfo);
  if (CFont* font = info->GetFont()) {
    LOGFONTW description{};
    font->GetLogFont(&description);
    // CreatePointFontIndirect reads lfHeight in tenths of a point, so 110 gives 11 points;
    // m_infoFont lives until the destructor.
    description.lfHeight = 110;
    if (m_infoFont.CreatePointFontIndirect(&description)) info->SetFont(&m_infoFont);
  }
  if (!m_device) return;
  CString model, serial, text;
  m_device->GetModelString(model);
  m_device->GetHidSerial(serial);
  text.Format(u"VID: %04X,  PID: %04X, Model: %s, FW Ver.: %X.%02X, Serial: %s", m_device->GetVendorId(),
              m_device->GetProductId(), model.GetString(), m_device->GetFirmwareMajor(),
              m_device->GetFirmwareMinor(), serial.GetString());
  info->SetWindowText(text);
}

// Covers only raw and shadow; the reflection radio is left as it is.
void CSensorWaveWindowBase::EnableModeRadios(BOOL enable) {
  GetDlgItem(kModeRaw)->EnableWindow(enable);
  GetDlgItem(kModeShadow)->EnableWindow(enable);
}

void CSensorWaveWindowBase::OnModeChanged() {
  ReadControls();
  SetPanelsWaveMode(m_mode);
  // 2D images can be turned on only in raw mode.
  GetDlgItem(k2DImages)->EnableWindow(m_mode == WAVE_MODE_RAW);
}

void CSensorWaveWindowBase::On2DImages() {
  ReadControls();
  if (!m_device) return;
  SwitchCapture2D(*m_device, m_2dImages);
  // The mode radios stay disabled while 2D images are on or the LED is off.
  EnableModeRadios(m_2dImages ? FALSE : !m_ledOff);
  On2DStateChanged();
}

void CSensorWaveWindowBase::OnLedOff() {
  ReadControls();
  if (!m_device) return;
  m_device->SetLedOn(m_ledOff ? 0 : 1);
  EnableModeRadios(m_ledOff ? FALSE : !m_2dImages);
  OnLedSwitched();
}

void CSensorWaveWindowBase::OnLevelSimulation() {
  ReadControls();
  // Follow2DState shows the device's setting back from bit 0 of calc_option.
  if (m_device) m_device->SetOptionBit(1, m_levelSimulation);
}

void CSensorWaveWindowBase::OnLevelMonitoring() {
  ReadControls();
  if (!m_device) return;
  if (m_levelMonitoring) {
    // Level monitoring needs its own capture mode plus a timer that requests each reading.
    m_device->SetCaptureMode(kCaptureLevelMonitor, 1);
    SetTimer(kLevelMonitorTimer, kLevelMonitorMs, nullptr);
  } else {
    m_device->SetCaptureMode(kCaptureLines, 1);
    KillTimer(kLevelMonitorTimer);
  }
}

void CSensorWaveWindowBase::OnTimer(UINT_PTR id) {
  if (!m_device) return;
  if (id == kLevelMonitorTimer) {
    m_device->RequestLevelMonitor();
    return;
  }
  if (id == kStateTimer) Follow2DState();
}

void CSensorWaveWindowBase::Follow2DState() {
  ReadControls();
  const auto* params = &DevRecord<DevRecordTable::kCalcParams>(*m_device);
  CheckDlgButton(kLevelSimulation, (params->calc_option & 1) ? BST_CHECKED : BST_UNCHECKED);
  const int in2D = m_device->Is2DMode() ? 1 : 0;
  // Only a change in the device's 2D mode updates the box, the radios and the derived window.
  if (in2D != m_2dImages) {
    CheckDlgButton(k2DImages, in2D ? BST_CHECKED : BST_UNCHECKED);
    EnableModeRadios(!in2D);
    ReadControls();
    On2DStateChanged();
  }
  GetDlgItem(kLevelMonitoring)->EnableWindow(!in2D);
  // 2D mode ends level monitoring: the box is cleared and its request timer is stopped.
  if (in2D && m_levelMonitoring) {
    CheckDlgButton(kLevelMonitoring, BST_UNCHECKED);
    KillTimer(kLevelMonitorTimer);
  }
  ReadControls();
}

void CSensorWaveWindowBase::OnCancel() {
  // Cancel does not end the dialog here; the derived class asks the main window to close it.
  PostCloseRequest();
}

void CSensorWaveWindowBase::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  // Closes only when its own device reports that it is closing.
  if (eventNumber == EBC_DEV_CLOSING && IsFromDevice(m_device, record)) PostMessage(WM_CLOSE);
}
