// The light-line adjust debug window: sampling, labels, events, trials and closing. The engine
// runs, results and dumps are in dbg_adjust_runs.cpp.
#include "tools/dbg_adjust_dlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "app/hub_messages.h"
#include "dbg_adjust_state.h"
#include "device/dev_record.h"
#include "device/touch_dev_base.h"
#include "win/message_box.h"
#include "win/window.h"

namespace {

using namespace res::dbg_adjust;

// Shown by ShowImage when the sampling countdown has not finished, that is while m_ready is 0.
constexpr LPCWSTR kNotReady = u"まだ準備ができていません。";
// m_animation climbs by 1 per stored line until it passes this turn value, then falls back to 0
// and climbs again.
constexpr int kAnimationTurn = 200;
// Each 4 animation units become one ideographic space before the progress text, so at the turn
// value of 201 the marker sits 50 spaces in.
constexpr int kAnimationPerSpace = 4;

struct Label {
  int id;
  const char16_t* format;
};

// "first : %d" and its siblings; without a camera the same texts show no value.
constexpr Label kLabels[] = {
    {kFirst, u"first : %d"},       {kPeakseg, u"peakseg1 : %d"}, {kLast, u"last : %d"},
    {kPeakseg2, u"peakseg2 : %d"}, {kShift0, u"shift 0 : %d"},   {kShift1, u"shift 1 : %d"},
    {kShift2, u"shift 2 : %d"},    {kShift3, u"shift 3 : %d"},   {kVpos, u"vpos : %d"}};

// Cuts the first "%d" out of a label format, e.g. "vpos : %d" becomes "vpos : "; each kLabels
// format contains "%d", which the find and erase rely on.
CString WithoutValue(const char16_t* format) {
  std::u16string text(format);
  text.erase(text.find(u"%d"), 2);
  return CString(text);
}

const CameraCaptureParams& CaptureOf(CTouchDevBase& device, int camera) {
  return DevRecord<DevRecordTable::kCameraCapture0>(device, camera);
}

}  // namespace

// One run state per process, shared with dbg_adjust_runs.cpp; it outlives any single window, so
// the selected camera and the values the trials replaced carry over to the next window, while the
// image is freed by each destructor.
DbgAdjustState& AdjustDebugState() {
  static DbgAdjustState state;
  return state;
}

// Puts every run field back to its default; the sampled image buffer is left as it is.
void CDbgAdjustDlg::ResetRunState() {
  AdjustDebugState().run = DbgAdjustRun{};
}

// Without a device m_spec keeps its default value; the image is sized imageRows by pixelsPerLine
// and handed to the engine from row 0, or freed again when allocation fails so no half-made buffer
// is kept.
CDbgAdjustDlg::CDbgAdjustDlg(CTouchDevBase* device, CWnd* parent) : CDialog(IDD, parent), m_device(device) {
  if (m_device) m_spec = *m_device->GetSpec();
  DbgAdjustState& state = AdjustDebugState();
  m_allocated = state.image.AllocBytes(m_spec.imageRows, m_spec.pixelsPerLine);
  if (m_allocated)
    AdjSetImage(static_cast<const std::uint8_t*>(state.image.Row(0)), m_spec.imageRows, m_spec.pixelsPerLine);
  else
    state.image.Free();
  // The radio starts on the camera of the previous window, with anything outside 0..3 falling back
  // to 0.
  m_radio = state.run.camera >= 0 && state.run.camera < 4 ? state.run.camera : 0;
  MapButtons();
}

// The trial values go back while m_device is still set; the engine's image pointer is cleared
// before the buffer it pointed into is freed.
CDbgAdjustDlg::~CDbgAdjustDlg() {
  RestoreAdjustments();
  m_painter.reset();
  AdjSetImage(nullptr, 0, 0);
  AdjustDebugState().image.Free();
  DestroyWindow();
  Unsubscribe();
}

BOOL CDbgAdjustDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CDbgAdjustDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
  DDX_Control(dx, kImage, m_image);
  DDX_Radio(dx, kCameraR, m_radio);
}

void CDbgAdjustDlg::MapButtons() {
  // Every camera radio from R through D restarts sampling, which reads the radio into run.camera.
  MapCommandRange(kCameraR, kCameraD, BN_CLICKED, [this](UINT) { RestartSampling(); });
  // Each capture-mode button changes the device's mode first, then restarts sampling so the image
  // holds only rows taken in the new mode.
  MapCommand(kCameraLines, BN_CLICKED, [this] {
    if (m_device) m_device->SetCaptureMode(kCaptureLines, 1);
    RestartSampling();
  });
  MapCommand(kImageRows, BN_CLICKED, [this] {
    if (m_device) m_device->SetCaptureMode(kCapture2DWindow, 1);
    RestartSampling();
  });
  MapCommand(kLightLineInit, BN_CLICKED, [this] {
    if (m_device) m_device->StartLightLineInit();
  });
  MapCommand(kTrialSmoother, BN_CLICKED, [this] { TrialSmoother(AdjustDebugState().run.camera, 0); });
  MapCommand(kRestoreSmoother, BN_CLICKED, [this] { RestoreSmoother(AdjustDebugState().run.camera); });
  // Offsets are relative to the vpos saved at the first trial, not cumulative: pressing +2 and
  // then -2 leaves saved-2, not the saved value.
  const std::pair<int, int> trials[] = {
      {kVposPlus0, 0}, {kVposPlus2, 2}, {kVposMinus2, -2}, {kVposMinus4, -4}, {kVposPlus4, 4}};
  for (const auto& trial : trials) {
    const int offset = trial.second;
    // offset is captured by value, so each button keeps its own number after the loop variable is
    // gone.
    MapCommand(trial.first, BN_CLICKED,
               [this, offset] { TrialVposOffset(AdjustDebugState().run.camera, offset); });
  }
  MapCommand(kVariant0, BN_CLICKED, [] { AdjustDebugState().run.variant = 0; });
  MapCommand(kVariant1, BN_CLICKED, [] { AdjustDebugState().run.variant = 1; });
  MapCommand(kStartAdjust, BN_CLICKED, [this] { StartAdjust(); });
  MapCommand(kRunScanAdjust, BN_CLICKED, [this] { RunScanAdjust(); });
  MapCommand(kRebuildOnce, BN_CLICKED, [this] { RebuildOnce(); });
  MapCommand(kRefine, BN_CLICKED, [this] { RunRefine(); });
  MapCommand(kShowImage, BN_CLICKED, [this] { ShowImage(); });
  MapCommand(kDumpImage, BN_CLICKED, [this] { DumpRows(0, m_spec.imageRows); });
  MapCommand(kDumpLitRows, BN_CLICKED, [this] { DumpLitRows(); });
  // Clicking the image stretches the dialog over the whole desktop from its top-left corner.
  MapCommand(kImage, STN_CLICKED, [this] {
    RECT desktop{};
    CWnd::GetDesktopWindow()->GetWindowRect(&desktop);
    MoveWindow(0, 0, desktop.right - desktop.left, desktop.bottom - desktop.top);
  });
}

BOOL CDbgAdjustDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  Subscribe();
  if (HICON icon = LoadIcon(nullptr, MAKEINTRESOURCEW(kIconId))) {
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
  }
  // Sampling stores imageRows*2 lines before it is done; with 480 rows, 960 lines are stored and
  // the 961st accepted line sets m_ready.
  m_countdown = static_cast<short>(m_spec.imageRows * 2);
  m_ready = 0;
  UpdateLabels();
  // Created after UpdateLabels so the painter is given the camera the radio has just written into
  // the run state.
  m_painter = std::make_unique<C2DViewCtl>(m_device, AdjustDebugState().run.camera, &m_image);
  m_painter->CreateBuffer();
  return TRUE;
}

int CDbgAdjustDlg::GetSelectedCamera() const {
  return AdjustDebugState().run.camera;
}

// Yields kNoCamera when the selected camera is past the device's count, e.g. radio 3 on a
// two-camera sensor.
int CDbgAdjustDlg::CameraWithWindow() const {
  const int camera = AdjustDebugState().run.camera;
  return camera >= 0 && camera < m_spec.cameraCount ? camera : kNoCamera;
}

// Null when the image was not allocated or the row is outside the buffer.
const BYTE* CDbgAdjustDlg::GetImageRow(int row) const {
  const C2DBuffer& image = AdjustDebugState().image;
  if (!m_allocated || row < 0 || row >= image.GetRowCount()) return nullptr;
  return static_cast<const BYTE*>(image.Row(row));
}

void CDbgAdjustDlg::UpdateLabels() {
  DbgAdjustState& state = AdjustDebugState();
  // Here the radio value becomes the shared run camera; a value outside 0..3 becomes kNoCamera.
  state.run.camera = m_radio >= 0 && m_radio < 4 ? m_radio : kNoCamera;
  const int camera = CameraWithWindow();
  if (m_device && camera != kNoCamera) {
    const CamCalcParams& detection = m_device->GetCalcParams()->cam[camera];
    const PeakRecord& peak = CaptureOf(*m_device, camera).peak;
    // The order of these values matches kLabels entry by entry; changing one list means changing
    // the other.
    const int values[] = {detection.first, peak.peakseg, detection.last, peak.peakseg2, peak.shift0,
                          peak.shift1,     peak.shift2,  peak.shift3,    peak.vpos};
    for (size_t k = 0; k < std::size(kLabels); ++k) {
      CString text;
      text.Format(kLabels[k].format, values[k]);
      SetText(kLabels[k].id, text);
    }
  } else {
    for (const Label& label : kLabels) SetText(label.id, WithoutValue(label.format));
  }
  // Without a device the window-rows label is set to an empty text.
  CString rows;
  if (m_device) {
    const auto* capture = &DevRecord<DevRecordTable::kDeviceCapture>(*m_device);
    rows.Format(u"woi : %d", capture->windowRows);
  }
  SetText(kWindowRows, rows);
}

// The countdown restarts at imageRows*2 and the radios are read before UpdateLabels, so the labels
// and later stored lines follow the newly chosen camera.
void CDbgAdjustDlg::RestartSampling() {
  AdjustDebugState().image.ClearBytes();
  m_list.ResetContent();
  m_countdown = static_cast<short>(m_spec.imageRows * 2);
  m_ready = 0;
  UpdateData(TRUE);
  UpdateLabels();
}

void CDbgAdjustDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  // Events of any other device are ignored.
  if (!IsFromDevice(m_device, record)) return;
  switch (eventNumber) {
    case EBC_DEV_CLOSING:
      // The device is still whole while it is being closed: the trial values go back now, and
      // nothing here reaches the device again.
      RestoreAdjustments();
      ForgetDevice();
      PostMessage(WM_CLOSE);
      break;
    case EBC_DEV_LOST:
      // Nothing reaches a lost sensor; its trial values are forgotten with it.
      ForgetDevice();
      RestoreAdjustments();
      PostMessage(WM_CLOSE);
      break;
    case EBC_DEV_GOT_2D1D_LINES: {
      // A camera outside the device's count is dropped before it can reach StoreLine or index the
      // status formats.
      if (record->camera < 0 || record->camera >= m_spec.cameraCount) return;
      // For these events the first status byte is used as the row number.
      StoreLine(record->camera, record->status[0], record->data);
      static constexpr const char16_t* kStatusFormats[] = {u"ECAM_R %d : %d / %d / %d / %d  ",
                                                           u"ECAM_L %d : %d / %d / %d / %d  ",
                                                           u"ECAM_C %d : %d / %d / %d / %d  "};
      // Only cameras 0 to 2 have a status label; camera 3's line is stored without one.
      if (record->camera < 3) {
        CString text;
        const BYTE* s = record->status;
        text.Format(kStatusFormats[record->camera], s[0], s[1], s[2], s[3], s[4]);
        SetText(kStatusR + record->camera, text);
      }
      SetText(kMode, u"MODE : EBC_DEV_GOT_2D1D_LINES");
      break;
    }
    case EBC_DEV_GOT_SINGLE_LINE:
      StoreLine(record->camera, record->line, record->data);
      SetText(kMode, u"MODE : EBC_DEV_GOT_SINGLE_LINE");
      break;
    default:
      break;
  }
}

// Rows arrive 1-based (1..imageRows) and are stored at row-1; lines of any camera other than the
// selected one are dropped.
void CDbgAdjustDlg::StoreLine(int camera, int row, const BYTE* line) {
  if (camera != AdjustDebugState().run.camera || row < 1 || row > m_spec.imageRows || !m_allocated || !line)
    return;
  // Once the countdown has run out the image is frozen: further lines only mark it ready.
  if (m_countdown <= 0) {
    m_ready = 1;
    return;
  }
  m_ready = 0;
  --m_countdown;
  // With step 1 the value rises to 201, the step turns to -1, and at 0 it turns back to 1.
  m_animation += m_animationStep;
  if (m_animation > kAnimationTurn) m_animationStep = -1;
  if (m_animation <= 0) m_animationStep = 1;
  ShowProgress();
  // Copies one row of pixelsPerLine bytes, the width the buffer was allocated with.
  std::memcpy(AdjustDebugState().image.Row(row - 1), line, m_spec.pixelsPerLine);
}

void CDbgAdjustDlg::ShowProgress() {
  // Division of a negative animation value is held at zero spaces.
  CString text(u'\u3000', std::max(0, m_animation / kAnimationPerSpace));
  text += m_countdown > 0 ? u"まってね　" : u"おわり　";
  text += u"o(≧▽≦)o";
  SetText(kProgress, text);
}

// The first trial of a camera saves its current vpos; every trial then writes saved+offset, so
// offset 0 puts the saved value back. A record the device rejects is not written, but the saved
// value stays.
void CDbgAdjustDlg::TrialVposOffset(int camera, int offset) {
  if (!m_device || camera < 0 || camera >= m_spec.cameraCount) return;
  DbgAdjustState& state = AdjustDebugState();
  PeakRecord record = CaptureOf(*m_device, camera).peak;
  if (!state.run.vposSaved[camera]) {
    state.run.savedVpos[camera] = record.vpos;
    state.run.vposSaved[camera] = 1;
  }
  record.vpos = static_cast<std::int16_t>(state.run.savedVpos[camera] + offset);
  if (m_device->ValidatePeakRecord(record) == kPeakRecordValid) m_device->SetPeakRecord(camera, record, 1);
}

// The first trial saves the camera's current vsmoother; the button passes 0 as the trial value.
void CDbgAdjustDlg::TrialSmoother(int camera, int value) {
  if (!m_device || camera < 0 || camera >= m_spec.cameraCount) return;
  DbgAdjustState& state = AdjustDebugState();
  if (!state.run.smootherSaved[camera]) {
    state.run.savedSmoother[camera] = CaptureOf(*m_device, camera).vsmoother;
    state.run.smootherSaved[camera] = 1;
  }
  ParamValue request;
  request.Set(value, EPRM_VSMOOTHER, camera);
  m_device->SetParam(request, 1);
}

// Bounded by kCameras rather than the device's count so the saved flag is cleared even when the
// device is gone; the device is written only when present and having that camera.
void CDbgAdjustDlg::RestoreSmoother(int camera) {
  if (camera < 0 || camera >= DbgAdjustState::kCameras) return;
  DbgAdjustState& state = AdjustDebugState();
  if (!state.run.smootherSaved[camera]) return;
  if (m_device && camera < m_spec.cameraCount) {
    ParamValue request;
    request.Set(state.run.savedSmoother[camera], EPRM_VSMOOTHER, camera);
    m_device->SetParam(request, 1);
  }
  state.run.smootherSaved[camera] = 0;
}

// Because TrialVposOffset returns early without a device, after EBC_DEV_LOST this only clears the
// saved flags.
void CDbgAdjustDlg::RestoreAdjustments() {
  // Every camera the trials touched, not only the first two: a four-camera sensor must not keep
  // a trial value on its lower cameras. Values of a device that went are forgotten with it.
  DbgAdjustState& state = AdjustDebugState();
  for (int camera = 0; camera < DbgAdjustState::kCameras; ++camera) RestoreSmoother(camera);
  for (int camera = 0; camera < DbgAdjustState::kCameras; ++camera) {
    if (!state.run.vposSaved[camera]) continue;
    TrialVposOffset(camera, 0);
    state.run.vposSaved[camera] = 0;
  }
}

// Needs a completed sampling; every pixel of every row is copied to the painter before one paint.
void CDbgAdjustDlg::ShowImage() {
  if (!m_ready) {
    AfxMessageBox(kNotReady, MB_OK);
    return;
  }
  if (!m_painter) return;
  for (int row = 0; row < m_spec.imageRows; ++row) {
    const BYTE* pixels = GetImageRow(row);
    for (int column = 0; column < m_spec.pixelsPerLine; ++column)
      m_painter->SetPixel(row, column, pixels[column]);
  }
  m_painter->Paint();
}

void CDbgAdjustDlg::OnPaint() {
  CDialog::OnPaint();
  // The painter redraws over the dialog's own painting.
  if (m_painter) m_painter->Paint();
}

void CDbgAdjustDlg::OnCancel() {
  // Cancel leaves closing to the main window through this message instead of ending the dialog
  // here.
  PostToMain(WM_HUB_CLOSE_ADJUST_DEBUG, 0, 0);
}
