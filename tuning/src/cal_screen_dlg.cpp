// The calibration screen's life: covering the desktop, the back buffer its marks are drawn into,
// the stages of a calibration and its end.
#include "tuning/cal_screen_dlg.h"

#include "device/dev_record.h"
#include "device/result_codes.h"
#include "device/touch_dev_base.h"
#include "win/gdi.h"
#include "win/window.h"
#include "win/window_dc.h"

namespace {

// White fill for the calibration screen, used for the back buffer or, when that could not be made,
// for the picture itself.
constexpr COLORREF kScreenColour = RGB(255, 255, 255);

}  // namespace

CCalScreenDlg::CCalScreenDlg(int kind, CTouchDevBase* device, CWnd* owner, UINT endMessage)
    : CDialog(kTemplateId, owner), m_kind(kind), m_pDev(device), m_owner(owner), m_endMessage(endMessage) {
  // The sensor spec is read only when a device is given; with a null device m_spec keeps whatever
  // the header initialises it to.
  if (m_pDev) m_spec = DevRecord<DevRecordTable::kSensorSpec>(*m_pDev);
}

CCalScreenDlg::~CCalScreenDlg() {
  // Deleted by its owner while the new calibration was still on trial (the owner lost another
  // device, or is going itself): nobody kept it, so the sensor gets its old one back, as on Esc.
  if (m_stage == kStageTrying && !m_finished) RestoreSavedRecord();
  m_markWnd.reset();
  m_panel.reset();
  m_sampler.reset();
  // Undoes HideCursor from Restart, so the cursor comes back even when the screen ends
  // mid-calibration.
  ShowCursorAgain();
  // Skipped once ForgetDevice has cleared m_pDev, so a sensor that has gone away is never called
  // from here.
  if (m_pDev) m_pDev->SetMouseOutput(0);
  ReleaseBackBuffer();
  DestroyWindow();
  Unsubscribe();
}

BOOL CCalScreenDlg::Create(CWnd* parent) {
  return CDialog::Create(kTemplateId, parent);
}

void CCalScreenDlg::GetErrorText(CString* out) const {
  // A null out is ignored.
  if (out) *out = m_errorText;
}

BOOL CCalScreenDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The dialog and its picture take the whole desktop rectangle, topmost, so marks are drawn in
  // screen coordinates.
  CWnd::GetDesktopWindow()->GetWindowRect(&m_screenRect);
  m_width = m_screenRect.Width();
  m_height = m_screenRect.Height();
  SetWindowPos(&wndTopMost, m_screenRect.left, m_screenRect.top, m_width, m_height, SWP_SHOWWINDOW);
  // The picture's paint callback is PaintPicture, which repaints it from the back buffer.
  m_picture.Attach(res::cal_screen::kPicture, this, [this] { PaintPicture(); });
  m_picture.MoveWindow(0, 0, m_width, m_height);

  // Must come before ClearScreen and Restart, which draw into the back buffer whenever it exists.
  CreateBackBuffer();
  m_markWnd.reset(new CCalTouchPointChildDlg(this));
  m_markWnd->Create(this);
  m_panel.reset(new CCalInstChildDlg(this, &m_picture, WM_CAL_PANEL_COMMAND));
  m_panel->Create(this);
  m_sampler = std::make_unique<CCalTouchSampler>();
  // The picture is the screen's background: the target and the panel lie over it.
  m_picture.SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // Restart draws every entry of m_marks and moves the target to m_marks[0], so the positions must
  // be built first.
  BuildMarkPositions();
  ClearScreen();
  Restart();
  // Broadcasts are taken only after Restart has set kStageSampling, so the first touch already
  // finds the stage and sampler it needs.
  Subscribe();
  // Keys are polled on a timer rather than taken from messages; OnKeyTimer reads them.
  SetTimer(kKeyTimer, kKeyPollMs, nullptr);
  return TRUE;
}

void CCalScreenDlg::CreateBackBuffer() {
  CClientDC pictureDC(&m_picture);
  // m_backReady is set only when the screen-sized bitmap was made; without it the drawing methods
  // paint straight onto the picture.
  m_backDC.CreateCompatibleDC(&pictureDC);
  if (m_backBitmap.CreateCompatibleBitmap(&pictureDC, m_width, m_height)) {
    // The bitmap the DC had before is kept so ReleaseBackBuffer can select it back before deleting
    // ours.
    m_replacedBitmap = m_backDC.SelectObject(static_cast<HGDIOBJ>(m_backBitmap.m_hObject));
    m_backReady = 1;
  }
  m_backDC.SetBkMode(TRANSPARENT);
}

void CCalScreenDlg::ReleaseBackBuffer() {
  // GDI will not delete a bitmap still selected into a DC, so the old one goes back in first;
  // clearing the fields lets a second call do no harm.
  if (m_replacedBitmap) m_backDC.SelectObject(m_replacedBitmap);
  m_replacedBitmap = nullptr;
  m_backReady = 0;
  m_backBitmap.DeleteObject();
  m_backDC.DeleteDC();
}

void CCalScreenDlg::BuildMarkPositions() {
  if (m_pDev) {
    // The generation state is read afresh from the sensor; with no device m_gen keeps its last
    // value, so the grid is still built from it.
    m_gen = DevRecord<DevRecordTable::kCalibGenState>(*m_pDev);
    m_work = DeviceRecord();
  }
  m_grid = CalMarkGridFor(m_kind, m_mode, m_columnMajor, m_gen);
  // The mark positions are scaled to this screen's width and height by way of CalMarkEdges.
  CalMarkPositions(m_grid, CalMarkEdges(m_gen, m_width, m_height), m_marks);
}

void CCalScreenDlg::ClearScreen() {
  if (m_backReady) {
    m_backDC.FillSolidRect(0, 0, m_width, m_height, kScreenColour);
    // FALSE avoids a background erase, so PaintPicture's copy of the back buffer is the only thing
    // painted.
    m_picture.Invalidate(FALSE);
    return;
  }
  CClientDC pictureDC(&m_picture);
  pictureDC.FillSolidRect(0, 0, m_width, m_height, kScreenColour);
}

void CCalScreenDlg::PaintPicture() {
  // Copies the whole back buffer to the picture, so marks drawn earlier survive a repaint.
  if (!m_backReady) return;
  CClientDC pictureDC(&m_picture);
  pictureDC.BitBlt(0, 0, m_width, m_height, &m_backDC, 0, 0, SRCCOPY);
}

void CCalScreenDlg::DrawMark(POINT point, CCalTouchPointChildDlg::MarkState state) {
  if (!m_markWnd) return;
  {
    CClientDC pictureDC(&m_picture);
    // The mark is drawn on screen at once, then into the back buffer so it is still there on the
    // next repaint.
    m_markWnd->DrawCalMark(state, point.x, point.y, &pictureDC);
  }
  if (m_backReady) m_markWnd->DrawCalMark(state, point.x, point.y, &m_backDC);
}

void CCalScreenDlg::Restart() {
  // Starts over from the first mark, used on opening and for both restart commands: points taken
  // and the sampler's accepted history are dropped, and every mark is redrawn as pending.
  if (m_pDev) m_work = DeviceRecord();
  m_taken.RemoveAll();
  m_takenCount = 0;
  m_sampler->ClearAccepted();
  for (INT_PTR k = 0; k < m_marks.GetSize(); ++k) DrawMark(m_marks[k], CCalTouchPointChildDlg::kMarkPending);
  m_markWnd->SetMarkState(CCalTouchPointChildDlg::kMarkTarget);
  // m_takenCount is 0 here, so the target goes to m_marks[0].
  ShowMarkToTake();
  HideCursor();
  SetStage(kStageSampling);
}

void CCalScreenDlg::ShowMarkToTake() {
  // Needs m_takenCount below the number of marks; its callers call it only while fewer than
  // m_grid.total points are taken.
  const POINT mark = m_marks[m_takenCount];
  m_markWnd->MoveToPoint(mark);
  m_panel->SetState(SamplingPanelState());
  m_panel->PlaceNearPoint(mark);
}

void CCalScreenDlg::SetStage(ScreenStage stage) {
  m_stage = stage;
  // Only Releasing and Trying set the panel here; the sampling panel is set by ShowMarkToTake.
  if (m_stage == kStageReleasing) m_panel->SetState(ReleasePanelState());
  if (m_stage == kStageTrying) {
    m_panel->SetState(CCalInstChildDlg::kPanelApplyButtons);
    m_panel->CenterInScreen();
  }
}

void CCalScreenDlg::SetKeyGuard() {
  // While set, OnKeyTimer ignores every key; OnTimer clears it kKeyGuardMs later, so an Enter
  // still held does not take the next mark at once.
  m_keyGuard = 1;
  SetTimer(kKeyGuardTimer, kKeyGuardMs, nullptr);
}

void CCalScreenDlg::HideCursor() {
  // ShowCursor returns the display counter, so this steps it down until it is negative and the
  // cursor is hidden however many times it was shown.
  while (::ShowCursor(FALSE) >= 0) {
  }
}

void CCalScreenDlg::ShowCursorAgain() {
  // Steps the counter up until it is at least 1, e.g. from -3 it takes four calls to reach 1.
  while (::ShowCursor(TRUE) < 1) {
  }
}

void CCalScreenDlg::ForgetDevice() {
  // The sensor is going away: nothing may reach it from here on, and without it no touch can come,
  // so the screen hands control back to its owner.
  m_pDev = nullptr;
  // Stops the release timer so OnReleaseTimer cannot show the next mark after the sensor is gone.
  KillTimer(kReleaseTimer);
  m_panel->SetState(CCalInstChildDlg::kPanelHidden);
  m_markWnd->Hide();
  ShowCursorAgain();
  Finish();
}

void CCalScreenDlg::Finish() {
  // Runs once: later calls, and panel commands after it, do nothing.
  if (m_finished) return;
  m_finished = 1;
  KillTimer(kKeyTimer);
  // Posted rather than sent, so the owner handles the end only after the current handler has
  // returned.
  if (m_owner) m_owner->PostMessage(m_endMessage, 0, 0);
}

void CCalScreenDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case kKeyTimer:
      OnKeyTimer();
      break;
    case kKeyGuardTimer:
      // The guard timer fires once; killing it keeps it from clearing a guard set later.
      KillTimer(kKeyGuardTimer);
      m_keyGuard = 0;
      break;
    case kReleaseTimer:
      OnReleaseTimer();
      break;
    default:
      CDialog::OnTimer(id);
  }
}

LRESULT CCalScreenDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CAL_PANEL_COMMAND:
      // The panel's command comes in wParam.
      OnPanelCommand(wParam);
      return 0;
    case WM_CAL_ACCEPT_POINT:
      AcceptPoint();
      return 0;
    case WM_CAL_TOUCH_SAMPLE:
      // Touch samples and the calculation arrive as posted messages, so they run on this window's
      // thread after the broadcast that caused them.
      OnTouchSample();
      return 0;
    case WM_CAL_CALCULATE:
      OnCalculate();
      return 0;
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}

void CCalScreenDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  // Events from any other device are ignored.
  if (!IsFromDevice(m_pDev, record)) return;
  switch (eventNumber) {
    case EBC_DEV_CLOSING:
    case EBC_DEV_LOST:
      ForgetDevice();
      break;
    case EBC_TOUCH_DATA:
      if (m_stage == kStageSampling) {
        const TouchCoord& touch = m_pDev->GetCalcResult()->coord[0];
        // The coordinate is copied now and handled through WM_CAL_TOUCH_SAMPLE.
        m_lastTouch = {touch.xc, touch.yc};
        PostMessage(WM_CAL_TOUCH_SAMPLE);
      } else if (m_stage == kStageReleasing) {
        // Any touch while releasing restarts the quiet wait, so the next mark appears only after
        // no touch for kReleaseQuietMs.
        m_releaseWatch.Restart();
      }
      break;
    case EBC_TOUCH_RELEASED:
      m_panel->ShowReadout(nullptr, 0);
      // A lifted finger ends the run of samples, so the next touch starts a new one.
      m_sampler->Reset();
      break;
    default:
      break;
  }
}

const char* CalScreenStageName(CCalScreenDlg::ScreenStage stage) {
  switch (stage) {
    case CCalScreenDlg::kStageIdle:
      return "kStageIdle";
    case CCalScreenDlg::kStageSampling:
      return "kStageSampling";
    case CCalScreenDlg::kStageReleasing:
      return "kStageReleasing";
    case CCalScreenDlg::kStageCalculating:
      return "kStageCalculating";
    case CCalScreenDlg::kStageNodeError:
      return "kStageNodeError";
    case CCalScreenDlg::kStageCalcError:
      return "kStageCalcError";
    case CCalScreenDlg::kStageTrying:
      return "kStageTrying";
  }
  // Values outside the enum give "?".
  return "?";
}

void PrintTo(CCalScreenDlg::ScreenStage stage, std::ostream* out) {
  // Printing hook that shows a stage by name and value through PrintResultCode.
  PrintResultCode(CalScreenStageName(stage), stage, out);
}
