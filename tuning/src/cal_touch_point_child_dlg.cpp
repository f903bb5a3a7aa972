/*
 * Shows a calibration mark in a small square window of kSize pixels, either animated through timed
 * bitmap frames or as a single still bitmap. SetMarkState picks the state's frame list and starts
 * a short timer; each NextFrame draws the current frame to the window and to a back buffer, then
 * sets the timer again for that frame's delay, so a delay of 0 ends the animation. The back buffer
 * lets PaintPicture repaint the window after it was covered. DrawCalMark stamps a state's still
 * bitmap, centred on a point, into another window's DC, which is how the screen draws taken and
 * pending marks.
 */
#include "tuning/cal_touch_point_child_dlg.h"

#include <array>
#include <span>

#include "device/result_codes.h"
#include "win/gdi.h"
#include "win/window_dc.h"

namespace {

struct Frame {
  // Bitmap resource id loaded by CopyMark.
  UINT bitmap;
  UINT delayMs;  // 0: the animation stops on this frame
};

constexpr std::array<Frame, 7> kTargetFrames = {
    {{155, 150}, {157, 100}, {158, 100}, {159, 150}, {160, 180}, {161, 500}, {154, 1000}}};
// One-frame states with delay 0: the frame is drawn once and no timer follows.
constexpr std::array<Frame, 1> kPlain = {{{154, 0}}};
constexpr std::array<Frame, 1> kTaken = {{{163, 0}}};
constexpr std::array<Frame, 1> kPending = {{{164, 0}}};
constexpr std::array<Frame, 1> kRings = {{{165, 0}}};
constexpr std::array<Frame, 1> kBad = {{{166, 0}}};

// Indexed by MarkState.
constexpr std::array<std::span<const Frame>, 6> kAnimations = {kPlain,   kTargetFrames, kTaken,
                                                               kPending, kRings,        kBad};
// DrawCalMark shows the first frame of each state.
constexpr std::array<UINT, 6> kStaticMarks = {154, 155, 163, 164, 165, 166};

bool IsMarkState(CCalTouchPointChildDlg::MarkState state) {
  // Keeps array indexing in range; any other state draws nothing.
  return state >= 0 && state < static_cast<int>(kAnimations.size());
}

}  // namespace

CCalTouchPointChildDlg::CCalTouchPointChildDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

CCalTouchPointChildDlg::~CCalTouchPointChildDlg() {
  // The old bitmap goes back into the DC before ours is deleted, as GDI cannot delete a selected
  // bitmap.
  if (m_replacedBitmap) m_backDC.SelectObject(m_replacedBitmap);
  m_backBitmap.DeleteObject();
  m_mark.DeleteObject();
  m_backDC.DeleteDC();
  DestroyWindow();
}

BOOL CCalTouchPointChildDlg::Create(CWnd* parent) {
  return CDialog::Create(kTemplateId, parent);
}

BOOL CCalTouchPointChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowPos(nullptr, 0, 0, kSize, kSize, SWP_NOZORDER);
  m_picture.Attach(res::cal_touch_point::kPicture, this, [this] { PaintPicture(); });
  m_picture.SetWindowPos(nullptr, 0, 0, kSize, kSize, SWP_NOZORDER);

  CClientDC pictureDC(&m_picture);
  m_backDC.CreateCompatibleDC(&pictureDC);
  m_backDC.SetBkMode(TRANSPARENT);
  if (m_backBitmap.CreateCompatibleBitmap(&pictureDC, kSize, kSize)) {
    m_replacedBitmap = m_backDC.SelectObject(static_cast<HGDIOBJ>(m_backBitmap.m_hObject));
    // Filled white so the window paints white before the first frame is drawn.
    m_backDC.FillSolidRect(0, 0, kSize, kSize, RGB(255, 255, 255));
    m_backReady = 1;
  }
  return TRUE;
}

void CCalTouchPointChildDlg::Hide() {
  ShowWindow(SW_HIDE);
}

void CCalTouchPointChildDlg::CenterOn(int x, int y) {
  // Centres the window on (x, y): the top-left corner goes kSize/2 up and left of the point.
  SetWindowPos(nullptr, x - kSize / 2, y - kSize / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CCalTouchPointChildDlg::SetMarkState(MarkState state) {
  m_animState = state;
  m_frame = 0;
  // A 1 ms timer gets the first frame drawn from the message loop almost at once.
  SetTimer(kFrameTimer, 1, nullptr);
}

void CCalTouchPointChildDlg::OnTimer(UINT_PTR id) {
  if (id == kFrameTimer) NextFrame();
}

void CCalTouchPointChildDlg::CopyMark(UINT bitmapId, CDC* dc, int x, int y) {
  // The bitmap is loaded again on each call; the previous one is deleted first so handles do not
  // pile up.
  m_mark.DeleteObject();
  m_mark.LoadBitmap(bitmapId);
  CDC source;
  source.CreateCompatibleDC(dc);
  const HGDIOBJ old = source.SelectObject(static_cast<HGDIOBJ>(m_mark.m_hObject));
  dc->BitBlt(x, y, kSize, kSize, &source, 0, 0, SRCCOPY);
  // The temporary DC gets its old object back before it is destroyed at the end of the call.
  source.SelectObject(old);
}

void CCalTouchPointChildDlg::NextFrame() {
  // The timer is killed first and set again only for a frame with a delay, which is how a 0 delay
  // stops the animation.
  KillTimer(kFrameTimer);
  if (!IsMarkState(m_animState)) return;
  const std::span<const Frame> frames = kAnimations[static_cast<std::size_t>(m_animState)];
  const Frame& frame = frames[static_cast<std::size_t>(m_frame)];
  {
    CClientDC pictureDC(&m_picture);
    CopyMark(frame.bitmap, &pictureDC, 0, 0);
  }
  if (m_backReady) CopyMark(frame.bitmap, &m_backDC, 0, 0);
  if (frame.delayMs) SetTimer(kFrameTimer, frame.delayMs, nullptr);
  // Wraps to 0, so a looping animation restarts and a one-frame state stays at its only frame.
  if (++m_frame >= static_cast<int>(frames.size())) m_frame = 0;
}

void CCalTouchPointChildDlg::PaintPicture() {
  if (!m_backReady) return;
  CClientDC pictureDC(&m_picture);
  pictureDC.BitBlt(0, 0, kSize, kSize, &m_backDC, 0, 0, SRCCOPY);
}

void CCalTouchPointChildDlg::DrawCalMark(MarkState state, int x, int y, CDC* dc) {
  // Draws only the still bitmap and leaves this window's own animation and position alone.
  if (!IsMarkState(state) || !dc) return;
  CopyMark(kStaticMarks[static_cast<std::size_t>(state)], dc, x - kSize / 2, y - kSize / 2);
}

const char* CalMarkStateName(CCalTouchPointChildDlg::MarkState state) {
  switch (state) {
    case CCalTouchPointChildDlg::kMarkPlain:
      return "kMarkPlain";
    case CCalTouchPointChildDlg::kMarkTarget:
      return "kMarkTarget";
    case CCalTouchPointChildDlg::kMarkTaken:
      return "kMarkTaken";
    case CCalTouchPointChildDlg::kMarkPending:
      return "kMarkPending";
    case CCalTouchPointChildDlg::kMarkRings:
      return "kMarkRings";
    case CCalTouchPointChildDlg::kMarkBad:
      return "kMarkBad";
  }
  // Values outside the enum give "?".
  return "?";
}

void PrintTo(CCalTouchPointChildDlg::MarkState state, std::ostream* out) {
  PrintResultCode(CalMarkStateName(state), state, out);
}
