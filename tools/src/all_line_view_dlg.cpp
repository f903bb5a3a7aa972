// The all-lines test window: construction, layout, frames, messages and closing. The modes and
// the tests are in all_line_view_runs.cpp.
#include "tools/all_line_view_dlg.h"

#include <algorithm>
#include <cstring>

#include "app/control_font.h"
#include "app/file_version_info.h"
#include "app/hub_messages.h"
#include "app/lumetra_app.h"
#include "device/touch_dev_base.h"
#include "tools/ccm_viewer_shared.h"
#include "win/sound.h"
#include "win/window.h"

namespace {

using namespace res::all_line_view;

// The title that OnInitDialog follows with the file version.
constexpr LPCWSTR kTitle = u"CCM Viewer";
// %s receives the bare name of the settings file.
constexpr LPCWSTR kScopeError =
    u"Found parameter error(s) in %s file.\r\nCheck vpos, shift, or peakseg settings.";
constexpr LPCWSTR kSerialCaption = u"CCM serial number: ";
constexpr COLORREF kBusyMarkerColour = 0x7FFF00;
constexpr COLORREF kPassFace = 0xD2FF8C;
constexpr COLORREF kNgFace = 0xDCA0FF;
// Text colours for ShowMessage, indexed by a kind from 0 to 3.
constexpr COLORREF kMessageColours[] = {0x000000, 0xFF1432, 0x0078FF, 0x3200FF};
constexpr int kMinAvailableWidth = 1200;
constexpr int kSerialTop = 25;
constexpr int kColumnLeft = 10;
constexpr int kButtonLeft = kColumnLeft + 17;
constexpr int kButtonWidth = 125;
constexpr int kPanelsLeft = 160;
constexpr int kSerialColumnHeight = 310;
constexpr int kColumnHeight = 286;
constexpr int kMessageHeight = 110;
constexpr int kMessagePoints = 12;
constexpr int kButtonPoints = 12;
constexpr int kSerialPoints = 10;
constexpr DWORD kFrameStartBeepHz = 3000;
constexpr DWORD kFrameStartBeepMs = 10;

}  // namespace

// The image buffer holds a full frame of pixelsPerLine times imageRows bytes. A CCM serial number
// that is already set turns on serial mode, which starts the test record and shows the Pass and NG
// buttons.
CAllLineViewDlg::CAllLineViewDlg(CTouchDevBase* device, CWnd* parent)
    : CDialog(IDD, parent), m_device(device) {
  if (m_device) {
    m_spec = *m_device->GetSpec();
    m_device->GetParamInfo(EPRM_OFFSET, m_offsetLimit);
    m_device->GetParamInfo(EPRM_GAIN, m_gainLimit);
  }
  m_width = m_spec.pixelsPerLine;
  m_height = m_spec.imageRows;
  m_image = std::make_unique<BYTE[]>(static_cast<size_t>(m_width) * m_height);
  m_record.Reset();
  const CString serial = GetCcmSerialNumber();
  if (!serial.IsEmpty()) {
    m_serialMode = 1;
    m_record.Start(serial);
  }
  SetCcmLastErrorText(nullptr);
  // Reading the settings also picks the camera in m_camera that every later event and command
  // uses.
  LoadViewerSettings(GetAppSettingsPath());
  m_busyBrush.CreateSolidBrush(kBusyMarkerColour);

  MapCommand(k1DTogglingLed, BN_CLICKED, [this] { OnBnClicked1DTogglingLed(); });
  MapCommand(k2DLedOff, BN_CLICKED, [this] { OnBnClicked2DLedOff(); });
  MapCommand(k2DLedOffAdjusted, BN_CLICKED, [this] { OnBnClicked2DLedOffOffsetAdjusted(); });
  MapCommand(k2DLedOnAdjusted, BN_CLICKED, [this] { OnBnClicked2DLedOnOffsetAdjusted(); });
  MapCommand(kCheckVerticalLineDefect, BN_CLICKED, [this] { OnBnClickedCheckVerticalLineDefect(); });
  MapCommand(kContinue, BN_CLICKED, [this] { OnBnClickedContinue(); });
  MapCommand(kParameters, BN_CLICKED, [this] { OnBnClickedParameters(); });
  MapCommand(kPassAndExit, BN_CLICKED, [this] { OnBnClickedPassAndExit(); });
  MapCommand(kNgAndExit, BN_CLICKED, [this] { OnBnClickedNgAndExit(); });
  MapCommand(kUpdateHistogram, BN_CLICKED, [this] {
    if (m_histogram) m_histogram->UpdateHistogram(m_image.get());
  });
  MapCommand(kDebugSave, BN_CLICKED, [this] {
    if (m_imageView) m_imageView->SaveBitmap();
  });
}

// Resources go first, while the device can still take the light-line command in ReleaseResources.
// The subscription ends last.
CAllLineViewDlg::~CAllLineViewDlg() {
  ReleaseResources();
  DestroyWindow();
  Unsubscribe();
}

BOOL CAllLineViewDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CAllLineViewDlg::LoadViewerSettings(LPCWSTR path) {
  if (!m_device) return;
  LoadCcmViewerSettings(path, *m_device, m_settings);
  m_camera = m_settings.camera;
}

void CAllLineViewDlg::ReleaseResources() {
  // Leaves the light line on whatever mode last toggled it. The serial number is cleared so that
  // the next window starts without serial mode.
  if (m_device && !m_device->GetLedOn()) m_device->SetLedOn(1);
  m_imageView.reset();
  m_histogram.reset();
  m_waveSet.reset();
  m_image.reset();
  m_busyBrush.DeleteObject();
  m_messageFont.DeleteObject();
  SetCcmSerialNumber(nullptr);
}

void CAllLineViewDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, kContinue, m_continue);
  DDX_Control(dx, kSerialText, m_serialText);
}

BOOL CAllLineViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A window refused below must not leave an earlier window's exit behind: the connect window
  // would then hide its Connect button and the refusal's text.
  SetAllLineViewExitFlag(0);
  // A refused window closes through the posted WM_CLOSE and never subscribes or applies settings.
  // Example: a path ending in dir\viewer.ini yields viewer.ini.
  if (m_settings.scopeState == kCcmScopeError) {
    // The operator is told which file to mend: the one the settings were read from.
    const CString path(GetAppSettingsPath());
    CString refusal;
    refusal.Format(kScopeError, path.Mid(path.ReverseFind(u'\\') + 1).GetString());
    SetCcmLastErrorText(refusal);
    PostMessage(WM_CLOSE);
    return TRUE;
  }
  CString caption;
  caption.Format(u"%s  ( %s )", kTitle, static_cast<LPCWSTR>(CFileVersionInfo().GetFileVersion()));
  SetWindowText(caption);
  LayoutControls();
  ApplyViewerSettings();
  Subscribe();
  // Rows are taken only after the settings are applied and the subscription exists. The auto-start
  // timer later clicks 1D Toggling LED if no mode has been chosen.
  m_frameAccept = 1;
  SetTimer(kAutoStartTimer, kAutoStartMs, nullptr);
  BroadcastEvent record;
  record.device = m_device;
  Throw(EBC_VIEWER_OPENED, &record);
  return TRUE;
}

// Offset correction type 0 is set for the camera first. Each optional setting is sent only when it
// is set, its parameter has a limit row, and it lies within min and max. Anything else is skipped
// without a message. The LED intensity goes to the common camera, and the peak record is sent only
// for a valid scope.
void CAllLineViewDlg::ApplyViewerSettings() {
  if (!m_device) return;
  m_device->SetOffsetCorrectType(m_camera, 0);
  auto applyWithinLimits = [this](int value, int id, int camera) {
    ParamLimit row{};
    if (value == kCcmNotSet || !m_device->GetParamInfo(id, row)) return;
    if (value >= row.min && value <= row.max) m_device->SetParamCam(value, id, camera);
  };
  applyWithinLimits(m_settings.ledIntensity, EPRM_LED_INTENSITY, kCameraCommon);
  applyWithinLimits(m_settings.gain, EPRM_GAIN, m_camera);
  applyWithinLimits(m_settings.integWidth, EPRM_INTEG_WIDTH, m_camera);
  applyWithinLimits(m_settings.vsmoother, EPRM_VSMOOTHER, m_camera);
  if (m_settings.scopeState == kCcmScopeValid) m_device->SetPeakRecord(m_camera, m_settings.scope, 1);
  m_device->SetCaptureMode(kCaptureLines, 1);
  if (m_waveSet) m_waveSet->ResetLineView();
}

// The available width is the desktop width less the frame, at least 1200, less 10. Example: 1920
// with a 16-pixel frame gives 1894. The image view gets the scale CalcFitScale picks for that
// width.
void CAllLineViewDlg::LayoutControls() {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
  const SIZE frameSize{frame.right - frame.left, frame.bottom - frame.top};
  RECT desktop{};
  CWnd::GetDesktopWindow()->GetWindowRect(&desktop);
  const int availableWidth =
      std::max<int>(desktop.right - desktop.left - frameSize.cx, kMinAvailableWidth) - 10;

  SIZE view{};
  double scale = 1.0;
  CalcFitScale(m_width, m_height, availableWidth, view, scale);
  const int top = m_serialMode ? kSerialTop : 0;
  m_imageView.reset(new CAllLineViewChildDlg(m_width, m_height, scale, this));
  m_imageView->SetImageBuffer(m_image.get());
  m_imageView->Create(5, top + 4, this);

  LayoutColumn(top, view);

  if (m_serialMode) {
    m_serialText.MoveWindow(5, 4, 800, 25);
    m_serialText.SetFontSize(kSerialPoints);
    m_serialText.SetBkColor(RGB(255, 255, 255));
    m_serialText.SetText(CString(kSerialCaption) + m_record.Serial());
  } else {
    ShowControl(kSerialText, false);
  }

  // The panels right of the button column.
  const int columnTop = top + view.cy - 12;
  int setLeft = kPanelsLeft;
  SIZE histogram{0, 0};
  if (m_settings.showHistogram) {
    histogram = CcmHistoGramChildDlg::CalcSize();
    m_histogram.reset(new CcmHistoGramChildDlg(m_width, m_height, m_imageView.get(), this));
    m_histogram->Create(kPanelsLeft, columnTop, this);
    setLeft += histogram.cx + 5;
  }
  const CSize set = CWaveViewSetChildDlg::CalcSize(m_device, 0, 1, 0);
  m_waveSet.reset(new CWaveViewSetChildDlg(m_device, m_camera, 0, 1, 0, this));
  m_waveSet->Create(setLeft, columnTop, this);
  m_waveSet->ShowReferenceLine(false);
  if (CWnd* message = GetDlgItem(kMessage)) {
    message->MoveWindow(setLeft, columnTop + set.cy + 4, set.cx, kMessageHeight);
    SetControlPointSize(*message, m_messageFont, kMessagePoints, kMessagePoints);
  }

  // The window's width fits both the view and the panel row. Its height is the tallest of the
  // button column, the wave set with 114 pixels of message room, and the histogram.
  const int width = std::max<int>(view.cx, setLeft + set.cx - 10) + 10;
  int column = m_serialMode ? kSerialColumnHeight : kColumnHeight;
  column = std::max<int>(column, set.cy + 114);
  if (m_histogram) column = std::max<int>(column, histogram.cy);
  const int height = top + view.cy + column;
  if (CWnd* save = GetDlgItem(kDebugSave)) {
    save->MoveWindow(width - 95, height - 32, 90, 28);
    save->ShowWindow(SW_HIDE);
    save->EnableWindow(FALSE);
  }
  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_SHOWWINDOW);
}

// The buttons stack down from columnTop + 24, and the Parameters button ends at columnTop + 238.
// In serial mode the separator sits at +242 and NG ends at +321. That is 309 pixels below the
// view's area, within the 310-pixel column.
void CAllLineViewDlg::LayoutColumn(int top, SIZE view) {
  auto place = [this](int id, int x, int y, int w, int h) {
    if (CWnd* control = GetDlgItem(id)) control->MoveWindow(x, y, w, h);
  };
  const int columnTop = top + view.cy - 12;
  place(kContinue, kColumnLeft, columnTop, 90, 20);
  int y = columnTop + 24;
  place(k1DTogglingLed, kButtonLeft, y, kButtonWidth, 28);
  y += 36;
  place(kCheckVerticalLineDefect, kButtonLeft, y, kButtonWidth, 42);
  y += 50;
  place(k2DLedOnAdjusted, kButtonLeft, y, kButtonWidth, 42);
  EnableControl(k2DLedOnAdjusted, FALSE);
  y += 50;
  place(k2DLedOffAdjusted, kButtonLeft, y, kButtonWidth, 42);
  EnableControl(k2DLedOffAdjusted, FALSE);
  y += 50;
  place(kParameters, kButtonLeft, y, kButtonWidth, 28);
  ShowControl(k2DLedOff, false);
  EnableControl(k2DLedOff, FALSE);
  ShowControl(kBusyMarker, false);
  ShowControl(kUpdateHistogram, false);

  if (!m_serialMode) {
    for (int id : {kSeparator, kPassAndExit, kNgAndExit}) {
      ShowControl(id, false);
      EnableControl(id, FALSE);
    }
    return;
  }
  // Below the Parameters button, within the column's 310 pixels.
  const int separator = y + 28 + 4;
  place(kSeparator, kButtonLeft, separator, kButtonWidth, 3);
  place(kPassAndExit, kButtonLeft, separator + 6, kButtonWidth, 35);
  place(kNgAndExit, kButtonLeft, separator + 6 + 38, kButtonWidth, 35);
  // Pass and NG start disabled. OnImageRow enables Pass after a complete lit, adjusted frame
  // unless the record is NG.
  m_passButton.Attach(kPassAndExit, this);
  m_passButton.SetFontSize(kButtonPoints);
  m_passButton.SetFaceColor(kPassFace);
  m_ngButton.Attach(kNgAndExit, this);
  m_ngButton.SetFontSize(kButtonPoints);
  m_ngButton.SetFaceColor(kNgFace);
  EnableControl(kPassAndExit, FALSE);
  EnableControl(kNgAndExit, FALSE);
}

void CAllLineViewDlg::EnableControl(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CAllLineViewDlg::ShowControl(int id, bool show) {
  if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// An out-of-range kind is clamped, and the invalidate makes OnCtlColor repaint the text in the new
// colour.
void CAllLineViewDlg::ShowMessage(LPCWSTR text, int kind) {
  m_messageColour = kMessageColours[std::clamp(kind, 0, 3)];
  SetDlgItemText(kMessage, text);
  if (CWnd* message = GetDlgItem(kMessage)) message->Invalidate();
}

// A buttonId of 0, a missing button or a hidden button hides the marker. Otherwise the marker sits
// 5 pixels left of the button, centred on it. Example: a button from y 100 to 142 puts it at y
// 111.
void CAllLineViewDlg::ShowBusyMarker(int buttonId) {
  CWnd* marker = GetDlgItem(kBusyMarker);
  if (!marker) return;
  CWnd* button = buttonId ? GetDlgItem(buttonId) : nullptr;
  if (!button || !button->IsWindowVisible()) {
    marker->ShowWindow(SW_HIDE);
    return;
  }
  RECT rect{};
  button->GetWindowRect(&rect);
  ScreenToClient(&rect);
  constexpr int kMarkerWidth = 15, kMarkerHeight = 20;
  marker->MoveWindow(rect.left - 5 - kMarkerWidth, (rect.top + rect.bottom - kMarkerHeight) / 2, kMarkerWidth,
                     kMarkerHeight);
  marker->ShowWindow(SW_SHOW);
}

HBRUSH CAllLineViewDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  const auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // The dialog background is white, and the Continue box is drawn transparent on white to match.
  if (ctlColor == CTLCOLOR_DLG) return white;
  switch (wnd ? wnd->GetDlgCtrlID() : 0) {
    case kContinue:
      dc->SetBkMode(TRANSPARENT);
      return white;
    case kBusyMarker:
      return m_busyBrush;
    case kMessage: {
      // Its own face, with the text in the colour of the message's kind.
      HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
      if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
      dc->SetTextColor(m_messageColour);
      return brush;
    }
    default:
      return CDialog::OnCtlColor(dc, wnd, ctlColor);
  }
}

// Wheel messages go to the window with focus, so the parent hands the ones over the image view to
// the child. The message still goes on to normal handling.
BOOL CAllLineViewDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_MOUSEWHEEL && m_imageView && m_imageView->GetSafeHwnd()) {
    RECT view{};
    m_imageView->GetWindowRect(&view);
    const POINT at{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    if (PtInRect(&view, at)) m_imageView->OnParentMouseWheel(msg->wParam, msg->lParam);
  }
  return CDialog::PreTranslateMessage(msg);
}

// Only this device's events are handled. After EBC_DEV_CLOSING m_device is null, so later events
// from it fail this test.
void CAllLineViewDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (!IsFromDevice(m_device, record)) return;
  switch (eventNumber) {
    case EBC_DEV_CLOSING:
      // m_exitRequested is set either way, so only the first closing event can post the exit, and
      // not while a run is busy.
      if (!m_busy && !m_exitRequested) PostMessage(WM_CCM_EXIT);
      m_exitRequested = 1;
      // Every close ends here, before the hub deletes the window: the light line goes back on
      // now, while the device still takes commands, since the destructor will not reach it.
      if (!m_device->GetLedOn()) m_device->SetLedOn(1);
      // The connect window deletes the device shortly: nothing here reaches it again.
      m_device = nullptr;
      break;
    case EBC_DEV_GOT_2D1D_LINES:
      if (record->camera != m_camera || !record->data) return;
      // The 2D/1D line event overwrites only the first m_width bytes of the image buffer, and
      // m_lineReceived records that it came.
      std::memcpy(m_image.get(), record->data, static_cast<size_t>(m_width));
      m_lineReceived = 1;
      break;
    case EBC_DEV_GOT_SINGLE_LINE:
      if (record->camera == m_camera && m_frameAccept && record->data) OnImageRow(record->line, record->data);
      break;
    default:
      break;
  }
}

void CAllLineViewDlg::OnImageRow(int line, const BYTE* data) {
  const int row = line - 1;
  if (row >= 0 && row < m_height) {
    BYTE* target = m_image.get() + static_cast<size_t>(row) * m_width;
    std::memcpy(target, data, static_cast<size_t>(m_width));
    if (m_imageView) m_imageView->DrawRow(target, row);
  }
  if (m_frameStartRow != 0 && line == m_frameStartRow) {
    // The work is posted rather than done here, so the offset calculation and histogram run
    // outside the broadcast handler.
    if (m_viewMode == kModeDarkFrame && m_2DOffset == kCcmNotSet) PostMessage(WM_CCM_CALC_2D_OFFSET);
    if (m_viewMode == kModeLitAdjusted && m_serialMode && !m_record.IsNg()) EnableControl(kPassAndExit, TRUE);
    PostMessage(WM_CCM_UPDATE_HISTOGRAM);
    m_frameComplete = 1;
  }
  if (m_frameArmed) {
    m_frameStartRow = line;
    m_frameArmed = 0;
    Beep(kFrameStartBeepHz, kFrameStartBeepMs);
  }
}

LRESULT CAllLineViewDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CCM_UPDATE_HISTOGRAM:
      if (m_histogram) m_histogram->UpdateHistogram(m_image.get());
      return 0;
    case WM_CCM_CALC_2D_OFFSET:
      Calc2DOffset();
      return 0;
    case WM_CCM_EXIT:
      // After the close was announced the connect window has read the flag already.
      if (!m_closing) {
        SetAllLineViewExitFlag(1);
        PostMessage(WM_CLOSE);
      }
      return 0;
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}

void CAllLineViewDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case kToggleTimer:
      // The light line flips every tick, but only in lines mode and while the device remains.
      if (m_viewMode == kModeLines && m_device) m_device->SetLedOn(m_device->GetLedOn() ? 0 : 1);
      break;
    // A one-shot timer that arms frame detection only in the modes from kModeLines through
    // kModeDefectCheck. The start row is reset so an old frame is not taken.
    case kArmTimer:
      KillTimer(kArmTimer);
      if (m_viewMode >= kModeLines && m_viewMode <= kModeDefectCheck) {
        m_frameArmed = 1;
        m_frameStartRow = 0;
      }
      break;
    case kAutoStartTimer:
      KillTimer(kAutoStartTimer);
      if (m_viewMode == kModeNone) {
        if (CWnd* button = GetDlgItem(k1DTogglingLed)) button->PostMessage(BM_CLICK);
      }
      break;
    default:
      CDialog::OnTimer(id);
  }
}

// Does not end the dialog directly. It asks the main window to close this window kind for this
// device, passing the device pointer, and announces the close once, guarded by m_closing.
void CAllLineViewDlg::OnCancel() {
  if (m_closing) return;
  m_closing = 1;
  PostToMain(WM_HUB_CLOSE_KIND, HUB_KIND_ALL_LINE_VIEW, reinterpret_cast<LPARAM>(m_device));
  BroadcastEvent record;
  record.device = m_device;
  Throw(EBC_VIEWER_CLOSED, &record);
}
