// The wizard's layout: a centred window, or the kiosk screen that covers the desktop with the
// window's block framed in its middle under a title bar of its own.
#include <algorithm>

#include "app/control_font.h"
#include "app/file_version_info.h"
#include "res/wizard_bitmaps.h"
#include "tuning/tuning_wiz_dlg.h"
#include "variant/build_variant.h"

namespace {

namespace id = res::tuning_wiz;

// Inset between the block's edge and its first controls, used again for the check boxes outside
// kiosk mode.
constexpr int kMargin = 6;
constexpr int kFrameLine = 2;
constexpr int kTitleBarHeight = 30;
// Step buttons and check marks pair by index: mark i is placed beside button i, and index 3 is the
// flash step's mark.
constexpr int kStepButtons[] = {id::kAdjustSignalLevel, id::kAdjustScope, id::kCalibrate, id::kWriteToFlash};
constexpr int kCheckMarks[] = {id::kCheckMarkLevel, id::kCheckMarkScope, id::kCheckMarkCalibrate,
                               id::kCheckMarkFlash};
constexpr int kStatusPoints = 40;
constexpr int kDevicePoints = 11;
constexpr int kTitlePoints = 13;
constexpr SIZE kCheckMarkSize = {18, 16};
// Distance from the mark's left edge to its button's left edge; a mark 18 wide leaves 6 pixels
// before the button.
constexpr int kCheckMarkGap = 24;

}  // namespace

// Sizes the block from the panels, decides between kiosk screen and centred window, moves the
// window, then places the controls relative to the block's origin; check marks come last because
// they are placed from the step buttons' new positions.
void CTuningWizDlg::LayoutControls() {
  const CFileVersionInfo version;
  CString title;
  title.Format(u"%s  ( %s )", u"Sensor Tuning Wizard", version.GetFileVersion().GetString());
  SetWindowText(title);

  const int n = kWizardPanelCount.panelCount;
  const CSize panel = CWaveViewSetChildDlg::CalcSize(m_device.get(), 0, kWizardPanelCount.heightType, 0);
  // At least 224 for the panels and their margins, then 38 more; for example two panels 150 high
  // give max(224, 416) + 38 = 454.
  int height = std::max(224, n * static_cast<int>(panel.cy) + 116) + 38;
  const int width = static_cast<int>(panel.cx) + 168;

  CWnd::GetDesktopWindow()->GetWindowRect(&m_desktop);
  const int dw = m_desktop.right - m_desktop.left;
  const int dh = m_desktop.bottom - m_desktop.top;
  // Kiosk mode is dropped when the block does not fit strictly inside the desktop both ways; the
  // test uses the height before the title bar is added.
  if (!(width < dw && height < dh)) m_kiosk = 0;
  // The kiosk's own title bar is part of the block, since the window loses its caption.
  if (m_kiosk) height += kTitleBarHeight;

  RECT block{0, 0, width, height};
  // In a window the block is the client area, so the frame and caption are added around it; the
  // kiosk screen has neither.
  if (!m_kiosk) CalcWindowRect(&block);
  const int ww = block.right - block.left;
  const int wh = block.bottom - block.top;
  // Centring offsets clamp at zero, so a block wider than the desktop starts at its left edge; a
  // 1920 desktop and an 800 block give 560.
  const int x0 = std::max(0, (dw - ww) / 2);
  const int y0 = std::max(0, (dh - wh) / 2);
  if (m_kiosk) {
    // The screen covers the desktop; where the desktop is lower than the block under its title bar
    // the screen holds the whole block, and the desktop lets it scroll.
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    // Each side reaches the desktop's or the block's far edge, whichever is larger.
    SetWindowPos(&CWnd::wndTop, m_desktop.left, m_desktop.top, std::max(dw, x0 + ww), std::max(dh, y0 + wh),
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  } else {
    SetWindowPos(&CWnd::wndTop, m_desktop.left + x0, m_desktop.top + y0, ww, wh, SWP_SHOWWINDOW);
  }

  int x = 0, y = 0;
  // In a window the client area is the block, so its origin is zero.
  const int left = m_kiosk ? x0 : 0;  // the block's origin in the client area
  const int top = m_kiosk ? y0 : 0;
  if (m_kiosk) {
    x = x0;
    y = y0;
    CreateKioskFrame(x0, y0, ww, wh, dw, dh);
    if (CWnd* bar = GetDlgItem(id::kTitleBar)) {
      bar->MoveWindow(x0, y0, ww, kTitleBarHeight);
      bar->SetWindowText(CString(u"  ") + title);
      SetControlPointSize(*bar, m_titleFont, kTitlePoints, kTitlePoints);
      bar->ShowWindow(SW_SHOW);
    }
    if (CWnd* close = GetDlgItem(id::kClose)) {
      // The close button sits inside the title bar's right end, 36 wide with 5 pixels to spare.
      close->MoveWindow(x0 + ww - 41, y0 + 1, 36, 20);
      close->ShowWindow(SW_SHOW);
    }
    y += kTitleBarHeight;
  }

  x += kMargin;
  y += kMargin;
  if (CWnd* device = GetDlgItem(id::kDeviceLine)) {
    device->MoveWindow(x, y, 700, 20);
    SetControlPointSize(*device, m_deviceFont, kDevicePoints, kDevicePoints);
  }
  // Step buttons are 40 high on a 46 pitch, leaving 6 between them.
  y += 26;
  x += 30;
  for (int button : kStepButtons) {
    if (CWnd* step = GetDlgItem(button)) step->MoveWindow(x, y, 120, 40);
    y += 46;
  }
  for (int button : {id::kDisconnect, id::kConnect})
    if (CWnd* control = GetDlgItem(button)) control->MoveWindow(x, top + height - 46, 120, 40);

  m_x = left + 162;
  // The panel column; in kiosk mode it starts 30 lower, the title bar's height.
  m_y = top + (m_kiosk ? 62 : 32);
  const int panelsHeight = n * static_cast<int>(panel.cy);
  if (CWnd* status = GetDlgItem(id::kStatusLabel)) {
    status->MoveWindow(m_x, m_y, panel.cx, panelsHeight);
    SetControlPointSize(*status, m_statusFont, kStatusPoints, kStatusPoints);
  }
  if (CWnd* message = GetDlgItem(id::kMessageBox)) {
    message->MoveWindow(m_x, m_y + panelsHeight + 2, panel.cx, 90);
    SetControlPointSize(*message, m_messageFont, kWizardPanelCount.messageFontPoints,
                        kWizardPanelCount.messageFontPoints);
  }
  if (CWnd* parameters = GetDlgItem(id::kParameters))
    parameters->MoveWindow(left + width - 136, top + height - 28, 130, 22);
  // Under the kiosk title bar: 30 for the bar plus the 6 margin.
  const int checkY = m_kiosk ? y0 + 36 : kMargin;
  if (CWnd* check2D = GetDlgItem(id::kCheck2D)) check2D->MoveWindow(left + width - 66, checkY, 60, 20);
  if (CWnd* shadow = GetDlgItem(id::kShadow)) shadow->MoveWindow(left + width - 66 - 86, checkY, 80, 20);

  HighlightControl(0);
  CreateBrushes();
  PlaceCheckMarks();
}

// Four bands fill the desktop around the block and four borders draw a ring kFrameLine wide just
// outside it; each border runs f past one corner, so the four meet without overlapping, and the
// bands stop where the ring begins.
void CTuningWizDlg::CreateKioskFrame(int x0, int y0, int ww, int wh, int dw, int dh) {
  const int f = kFrameLine;
  const struct {
    int id;
    RECT rect;
  } pieces[] = {
      {id::kBandTop, {0, 0, dw, y0 - f}},
      {id::kBandBottom, {0, y0 + wh + f, dw, dh}},
      {id::kBandLeft, {0, y0 - f, x0 - f, y0 + wh + f}},
      {id::kBandRight, {x0 + ww + f, y0 - f, dw, y0 + wh + f}},
      {id::kBorderTop, {x0 - f, y0 - f, x0 + ww, y0}},
      {id::kBorderBottom, {x0, y0 + wh, x0 + ww + f, y0 + wh + f}},
      {id::kBorderLeft, {x0 - f, y0, x0, y0 + wh + f}},
      {id::kBorderRight, {x0 + ww, y0 - f, x0 + ww + f, y0 + wh}},
  };
  for (const auto& piece : pieces) {
    // The statics live in m_frameStatics, so their windows last as long as the dialog holds them.
    auto control = std::make_unique<CStatic>();
    control->Create(u"", WS_CHILD | WS_VISIBLE, piece.rect, this, static_cast<UINT>(piece.id));
    m_frameStatics.push_back(std::move(control));
  }
}

void CTuningWizDlg::PlaceCheckMarks() {
  for (int i = 0; i < 4; ++i) {
    CBitmapButton& mark = m_checkMarks[i];
    // Subclassed only the first time, so a later layout reuses the attached window.
    if (!mark.GetSafeHwnd()) mark.SubclassDlgItem(kCheckMarks[i], this);
    mark.LoadBitmaps(res::kBitmapCheckMark);
    RECT button{};
    // Without the button the rectangle stays empty and the mark lands at (-24, -8), outside the
    // client area.
    if (CWnd* step = GetDlgItem(kStepButtons[i])) {
      step->GetWindowRect(&button);
      ScreenToClient(&button);
    }
    // Vertically centred: a 40-high button at top 100 puts the 16-high mark at 112.
    const int y = button.top + (button.bottom - button.top - kCheckMarkSize.cy) / 2;
    mark.MoveWindow(button.left - kCheckMarkGap, y, kCheckMarkSize.cx, kCheckMarkSize.cy);
    // Every layout hides all four marks, so a relayout clears marks already shown.
    mark.ShowWindow(SW_HIDE);
  }
}

// Visibility and enabled state are set independently, so a control can be shown yet disabled.
void CTuningWizDlg::ShowControl(int controlId, bool show, bool enable) {
  CWnd* control = GetDlgItem(controlId);
  if (!control) return;
  control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  control->EnableWindow(enable ? TRUE : FALSE);
}
