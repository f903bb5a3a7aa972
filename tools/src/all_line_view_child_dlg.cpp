/*
 * Shows a camera's line image, scaled and zoomed, in a child window. Each 8-bit row is painted
 * through a 256-entry palette into an off-screen image bitmap that has white margins to the right
 * and below. That bitmap is copied, at the current zoom, into a view bitmap and from there to the
 * window. DrawRow and DrawImage mark the view dirty, and a 600 ms timer blits it only then. A 200
 * ms timer rebuilds the palette when the highlight mask set by WM_CCM_HIGHLIGHT_LEVEL has changed.
 * Wheel steps forwarded by the parent request a zoom level through a posted WM_CCM_REZOOM, a
 * left-button drag pans while zoomed, and a navigator rectangle marks the part on view.
 * CreateBuffers, run from OnInitDialog, must come before any row can be painted.
 */
#include "tools/all_line_view_child_dlg.h"

#include <algorithm>
#include <cmath>

#include "device/desktop_helpers.h"
#include "win/controls.h"
#include "win/cstring.h"
#include "win/gdiplus.h"
#include "win/messages.h"
#include "win/window.h"
#include "win/window_dc.h"

namespace {

namespace ids = res::all_line_view_child;

constexpr UINT_PTR kBlitTimer = 1;
constexpr UINT kBlitMs = 600;
constexpr UINT_PTR kHighlightTimer = 2;
constexpr UINT kHighlightMs = 200;
constexpr COLORREF kBackground = 0xFAEBE6;
constexpr COLORREF kNavigatorFrame = 0x7F0000;
constexpr COLORREF kVisiblePart = 0x7F00FF;
constexpr COLORREF kUnfilledImage = 0x663399;
constexpr int kImageMarginRight = 50;
constexpr int kImageMarginBottom = 120;
constexpr int kViewMargin = 100;

// RGBQUAD stores blue first, so the arguments are reordered here, and the reserved byte is 0.
RGBQUAD Quad(int red, int green, int blue) {
  return {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red), 0};
}

// The step divisor of a drag at scale s: the finer the zoom, the slower the image follows the mouse.
double DragDivisor(double s) {
  // Example: at s = 10 the divisor is 5. A 20-pixel horizontal drag then moves the offset by 4
  // image pixels. Vertically the divisor becomes 4, so the same drag moves 5.
  if (s > 20) return s * 0.3;
  if (s > 15) return s * 0.4;
  if (s > 8) return s * 0.5;
  if (s > 2) return s * 0.6;
  if (s > 1) return s * 0.7;
  return s;
}

}  // namespace

// Tries the scales from 1.0 down and keeps the first whose scaled width plus 1 fits. Example:
// width 1600 and 1190 available fails at 1.0 (1601) and every step down to 0.75 (1201), then stops
// at 0.7 with cx 1121. When nothing fits, 0.4 is kept even if it is too wide. The height is never
// scaled, and the result is always 1.
int CalcFitScale(int imageWidth, int imageHeight, int availableWidth, SIZE& viewSize, double& scale) {
  static constexpr double kScales[] = {1.0, 0.95, 0.9, 0.85, 0.8, 0.75, 0.7, 0.65, 0.6, 0.55, 0.5, 0.4};
  for (double s : kScales) {
    scale = s;
    viewSize = {static_cast<int>(imageWidth * s) + 1, imageHeight + 66};
    if (viewSize.cx <= availableWidth) break;
  }
  if (scale == 1.0) viewSize.cy += 75;
  return 1;
}

// When the fit scale leaves the width whole, the 1:1 level (index 1) becomes the smallest zoom,
// and the view area gains 75 rows for the room CalcFitScale added.
CAllLineViewChildDlg::CAllLineViewChildDlg(int imageWidth, int imageHeight, double fitScale, CWnd* parent)
    : CDialog(IDD, parent), m_width(imageWidth), m_height(imageHeight), m_fitScale(fitScale) {
  m_viewWidth = static_cast<int>(imageWidth * fitScale);
  m_viewHeight = static_cast<int>(fitScale * imageHeight);
  m_areaHeight = imageHeight;
  if (m_viewWidth == imageWidth) {
    m_areaHeight += 75;
    m_zoomIndex = m_smallestIndex = m_requestedIndex = 1;
    m_fitScale = 1;
  }
  // A one-row, 8-bit DIB header shared by every PutRow, so each call writes exactly one line
  // through the 256-colour palette that BuildPalette fills.
  m_rowInfo.header.biSize = sizeof(BITMAPINFOHEADER);
  m_rowInfo.header.biWidth = imageWidth;
  m_rowInfo.header.biHeight = 1;
  m_rowInfo.header.biPlanes = 1;
  m_rowInfo.header.biBitCount = 8;
  m_rowInfo.header.biCompression = BI_RGB;
  m_rowInfo.header.biClrUsed = 256;
  BuildPalette();
  // Both boxes repaint from the stored image buffer, so a palette change also reaches rows already
  // drawn.
  MapCommand(ids::kColored, BN_CLICKED, [this] { OnColoredClicked(); });
  MapCommand(ids::k64Color, BN_CLICKED, [this] {
    UpdateData(TRUE);
    BuildPalette();
    RedrawAllRows();
  });
}

CAllLineViewChildDlg::~CAllLineViewChildDlg() {
  // The window goes first, with its timers, so that no blit runs against the GDI objects freed
  // next.
  if (m_hWnd) DestroyWindow();
  ReleaseBuffers();
}

BOOL CAllLineViewChildDlg::Create(int x, int y, CWnd* parent) {
  m_x = x;
  m_y = y;
  return CDialog::Create(IDD, parent);
}

void CAllLineViewChildDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, ids::kColored, m_colored);
  DDX_Check(dx, ids::k64Color, m_64Color);
}

// Layout comes before the buffers, and the timers start only after the buffers exist. BlitView and
// PutRow do nothing until m_bitmapsReady is set.
BOOL CAllLineViewChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LayoutControls();
  CreateBuffers();
  m_redrawWatch.Restart();
  SetTimer(kBlitTimer, kBlitMs, nullptr);
  SetTimer(kHighlightTimer, kHighlightMs, nullptr);
  return TRUE;
}

// The colour boxes stay disabled until PutRow sees the first row. The navigator stays hidden until
// PlaceVisiblePart finds a zoom above the smallest.
void CAllLineViewChildDlg::LayoutControls() {
  const SIZE window = GetWindowSize();
  MoveWindow(m_x, m_y, window.cx, window.cy);
  auto place = [this](int id, int x, int y, int w, int h) {
    if (CWnd* item = GetDlgItem(id)) item->MoveWindow(x, y, w, h);
  };
  place(ids::kPlaceholder, 0, 0, 0, 0);
  if (CWnd* item = GetDlgItem(ids::kPlaceholder)) item->ShowWindow(SW_HIDE);
  const int row = window.cy - 35;
  place(ids::kColored, 5, row, 100, 20);
  place(ids::k64Color, 110, row, 100, 20);
  for (int id : {ids::kColored, ids::k64Color})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(FALSE);
  place(ids::kZoomText, window.cx - 65, row, 60, 20);
  ShowZoomText();
  place(ids::kNavigator, window.cx - 180, row, kNavigatorWidth, kNavigatorHeight);
  place(ids::kVisiblePart, window.cx - 180, row, kNavigatorWidth, kNavigatorHeight);
  for (int id : {ids::kNavigator, ids::kVisiblePart})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
}

// The image bitmap is 50 pixels wider and 120 taller than the image, and those margins are white.
// The image area itself shows a fill colour until rows arrive. If either bitmap fails, everything
// is released and m_bitmapsReady stays 0.
void CAllLineViewChildDlg::CreateBuffers() {
  m_background = ::CreateSolidBrush(kBackground);
  m_navigatorBrush = ::CreateSolidBrush(kNavigatorFrame);
  m_visibleBrush = ::CreateSolidBrush(kVisiblePart);
  const int imageW = m_width + kImageMarginRight, imageH = m_height + kImageMarginBottom;
  HDC windowDC = ::GetDC(m_hWnd);
  m_imageDC = ::CreateCompatibleDC(windowDC);
  m_viewDC = ::CreateCompatibleDC(windowDC);
  if (m_imageDC && m_viewDC) {
    m_imageBitmap = ::CreateCompatibleBitmap(windowDC, imageW, imageH);
    m_viewBitmap = ::CreateCompatibleBitmap(windowDC, m_viewWidth + kViewMargin, m_areaHeight + kViewMargin);
  }
  ::ReleaseDC(m_hWnd, windowDC);
  if (!m_imageBitmap || !m_viewBitmap) {
    ReleaseBuffers();
    return;
  }
  // The objects these selections displace are kept so that ReleaseBuffers can put them back before
  // it deletes the bitmaps.
  m_imageDCStock = ::SelectObject(m_imageDC, m_imageBitmap);
  m_viewDCStock = ::SelectObject(m_viewDC, m_viewBitmap);
  m_bitmapsReady = 1;
  HBRUSH unfilled = ::CreateSolidBrush(kUnfilledImage);
  HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
  const RECT image{0, 0, m_width, m_height};
  const RECT right{m_width, 0, imageW, imageH};
  const RECT below{0, m_height, m_width, imageH};
  ::FillRect(m_imageDC, &image, unfilled);
  ::FillRect(m_imageDC, &right, white);
  ::FillRect(m_imageDC, &below, white);
  ::DeleteObject(unfilled);
  ::DeleteObject(white);
}

// Each handle is nulled after release, so a second call does nothing. The bitmaps are deselected
// first, because GDI does not delete a bitmap that is still selected into a context.
void CAllLineViewChildDlg::ReleaseBuffers() {
  m_bitmapsReady = 0;
  if (m_imageDC && m_imageDCStock) ::SelectObject(m_imageDC, m_imageDCStock);
  if (m_viewDC && m_viewDCStock) ::SelectObject(m_viewDC, m_viewDCStock);
  m_imageDCStock = m_viewDCStock = nullptr;
  for (HBITMAP* bitmap : {&m_imageBitmap, &m_viewBitmap}) {
    if (*bitmap) ::DeleteObject(*bitmap);
    *bitmap = nullptr;
  }
  for (HDC* dc : {&m_imageDC, &m_viewDC}) {
    if (*dc) ::DeleteDC(*dc);
    *dc = nullptr;
  }
  for (HBRUSH* brush : {&m_background, &m_navigatorBrush, &m_visibleBrush}) {
    if (*brush) ::DeleteObject(*brush);
    *brush = nullptr;
  }
}

// Each value's top four bits pick one of 16 levels. With colour and the 64-colour ramp, bits 2–3
// step a quarter of the way toward the next level's colour per step. Example: value 0x37 is level
// 3 with q = 1, a quarter toward level 4.
void CAllLineViewChildDlg::BuildPalette() {
  const bool colored = m_colored != 0;
  const bool ramp = colored && m_64Color != 0;
  for (int v = 0; v < 256; ++v) {
    const int level = v >> 4;
    RGBQUAD& entry = m_rowInfo.colors[v];
    if (!colored) {
      entry = Quad(v, v, v);
    } else {
      const COLORREF c = kCcmLevelColours[level];
      int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      if (ramp) {
        const COLORREF n = kCcmLevelColours[level + 1];
        const int q = (v >> 2) & 3;
        r += q * (GetRValue(n) - r) / 4;
        g += q * (GetGValue(n) - g) / 4;
        b += q * (GetBValue(n) - b) / 4;
      }
      entry = Quad(r, g, b);
    }
    // With no highlighted level, the palette is the plain grey or colour one built above.
    if (m_highlightMask == 0) continue;
    // Highlighted levels turn magenta. The other levels are dimmed to two thirds only in colour
    // mode, so grey stays as it is.
    if (m_highlightMask & (1u << level)) {
      entry = Quad(255, 0, 255);
    } else if (colored) {
      entry = Quad(entry.rgbRed * 2 / 3, entry.rgbGreen * 2 / 3, entry.rgbBlue * 2 / 3);
    }
  }
}

void CAllLineViewChildDlg::PutRow(const BYTE* row, int rowIndex) {
  // A row the image does not have would land in the margins or outside the bitmap.
  if (!m_bitmapsReady || !row || rowIndex < 0 || rowIndex >= m_height) return;
  ::SetDIBitsToDevice(m_imageDC, 0, m_height - 1 - rowIndex, static_cast<DWORD>(m_width), 1, 0, 0, 0, 1, row,
                      reinterpret_cast<const BITMAPINFO*>(&m_rowInfo), DIB_RGB_COLORS);
  // The next blit timer tick copies the change to the window.
  m_dirty = 1;
  // The colour boxes are enabled only once, on the first row. The 64-colour box follows only when
  // colour is already on.
  if (m_firstRowPending) {
    m_firstRowPending = 0;
    if (CWnd* item = GetDlgItem(ids::kColored)) item->EnableWindow(TRUE);
    if (CWnd* item = GetDlgItem(ids::k64Color); item && m_colored) item->EnableWindow(TRUE);
  }
}

// The palette is rebuilt before every row, so a changed highlight mask applies to this row at
// once. The stopwatch restarts on each row.
void CAllLineViewChildDlg::DrawRow(const BYTE* row, int rowIndex) {
  BuildPalette();
  PutRow(row, rowIndex);
  m_redrawWatch.Restart();
}

// A null argument falls back to the buffer given through SetImageBuffer. Rows are stored one after
// another, m_width bytes each.
void CAllLineViewChildDlg::DrawImage(const BYTE* image) {
  if (!image) image = m_image;
  if (!image) return;
  BuildPalette();
  for (int row = 0; row < m_height; ++row) PutRow(image + static_cast<size_t>(row) * m_width, row);
}

void CAllLineViewChildDlg::RedrawAllRows() {
  if (m_image) DrawImage(m_image);
}

// Index 0 stretches the whole image into the view, and index 1 copies it 1:1 from the offset.
// Higher indices copy ceil(view / s) source pixels. Example: a view 1121 wide at s = 2 takes 561
// pixels and draws them 1122 wide.
void CAllLineViewChildDlg::BlitView() {
  if (!m_bitmapsReady) return;
  if (m_zoomIndex == 0) {
    ::StretchBlt(m_viewDC, 0, 0, m_viewWidth, m_viewHeight, m_imageDC, 0, 0, m_width, m_height, SRCCOPY);
  } else if (m_zoomIndex == 1) {
    ::BitBlt(m_viewDC, 0, 0, m_viewWidth, m_viewHeight, m_imageDC, m_offsetX, m_offsetY, SRCCOPY);
  } else {
    const double s = kZoomTable[m_zoomIndex];
    const int w = static_cast<int>(std::ceil(m_viewWidth / s));
    const int h = static_cast<int>(std::ceil(m_viewHeight / s));
    ::StretchBlt(m_viewDC, 0, 0, static_cast<int>(w * s), static_cast<int>(h * s), m_imageDC, m_offsetX,
                 m_offsetY, w, h, SRCCOPY);
  }
  HDC windowDC = ::GetDC(m_hWnd);
  ::BitBlt(windowDC, 0, 0, m_viewWidth, m_viewHeight, m_viewDC, 0, 0, SRCCOPY);
  ::ReleaseDC(m_hWnd, windowDC);
  m_dirty = 0;
}

void CAllLineViewChildDlg::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  if (m_background) ::FillRect(dc, &client, m_background);
  BlitView();
}

HBRUSH CAllLineViewChildDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (wnd && wnd->GetDlgCtrlID() == ids::kNavigator && m_navigatorBrush) return m_navigatorBrush;
  if (wnd && wnd->GetDlgCtrlID() == ids::kVisiblePart && m_visibleBrush) return m_visibleBrush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

// A repaint of every row runs only when the mask differs from the one last drawn, so several level
// changes within 200 ms cost one redraw.
void CAllLineViewChildDlg::OnTimer(UINT_PTR id) {
  if (id == kBlitTimer) {
    if (m_dirty) BlitView();
  } else if (id == kHighlightTimer && m_highlightMask != m_drawnMask) {
    m_drawnMask = m_highlightMask;
    BuildPalette();
    RedrawAllRows();
  }
}

LRESULT CAllLineViewChildDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // wParam is the level from 0 to 15, and other values are ignored. A nonzero lParam sets the
  // level's bit and zero clears it. The highlight timer does the repaint.
  if (message == WM_CCM_HIGHLIGHT_LEVEL) {
    const auto level = static_cast<int>(wParam);
    if (level >= 0 && level < 16) {
      if (lParam)
        m_highlightMask |= 1u << level;
      else
        m_highlightMask &= ~(1u << level);
    }
    return 0;
  }
  if (message == WM_CCM_REZOOM) {
    Rezoom();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CAllLineViewChildDlg::OnColoredClicked() {
  UpdateData(TRUE);
  if (CWnd* item = GetDlgItem(ids::k64Color)) item->EnableWindow(m_colored != 0);
  BuildPalette();
  RedrawAllRows();
}

// The coordinates arrive in screen form, as in WM_MOUSEWHEEL. Each 120 units of delta is one step,
// so a smaller delta does nothing. The request is held between 0 and the smallest index and the
// top level, and the zoom itself runs later from the posted message.
void CAllLineViewChildDlg::OnParentMouseWheel(WPARAM wParam, LPARAM lParam) {
  if (m_dragging) return;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(&p);
  if (!InView(p)) return;
  const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / 120;
  m_requestedIndex = std::max(std::clamp(m_requestedIndex + steps, 0, kZoomLevels - 1), m_smallestIndex);
  m_zoomPoint = p;
  PostMessage(WM_CCM_REZOOM, 0, 0);
}

// The visible span is kept inside the image. When the span is larger than the image, the offset
// becomes 0.
void CAllLineViewChildDlg::ClampOffset() {
  const double s = ScaleOf(m_zoomIndex);
  const int visibleW = static_cast<int>(m_viewWidth / s), visibleH = static_cast<int>(m_viewHeight / s);
  m_offsetX = std::max(0, std::min(m_offsetX, m_width - visibleW));
  m_offsetY = std::max(0, std::min(m_offsetY, m_height - visibleH));
}

// Keeps the image pixel under the mouse fixed. Example: from a = 1 to b = 2 with the mouse at x
// 400 and offset 0, px is 400 and the new offset is 200. At 2x, x 400 then shows 200 + 400 / 2 =
// 400.
void CAllLineViewChildDlg::Rezoom() {
  if (m_requestedIndex == m_zoomIndex) return;
  const double a = ScaleOf(m_zoomIndex), b = ScaleOf(m_requestedIndex);
  const int px = std::min(m_width - 1, static_cast<int>(m_zoomPoint.x / a + m_offsetX));
  const int py = std::min(m_height - 1, static_cast<int>(m_zoomPoint.y / a + m_offsetY));
  m_offsetX = std::max(0, static_cast<int>(px - m_zoomPoint.x / b));
  m_offsetY = std::max(0, static_cast<int>(py - m_zoomPoint.y / b));
  if (m_smallestIndex == 1)
    m_viewHeight = m_requestedIndex == 1 ? m_height : m_areaHeight;
  else
    m_viewHeight = m_requestedIndex == 0 ? static_cast<int>(m_height * m_fitScale) : m_areaHeight;
  m_zoomIndex = m_requestedIndex;
  ClampOffset();
  ShowZoomText();
  PlaceVisiblePart();
  // At the smallest zoom the view can shrink, so the whole window is invalidated to repaint the
  // background around it.
  if (m_zoomIndex == m_smallestIndex)
    Invalidate(TRUE);
  else
    BlitView();
}

void CAllLineViewChildDlg::ShowZoomText() {
  CString text;
  text.Format(u"%.2f x", GetScale());
  SetDlgItemText(ids::kZoomText, text);
}

void CAllLineViewChildDlg::PlaceVisiblePart() {
  CWnd* navigator = GetDlgItem(ids::kNavigator);
  CWnd* visible = GetDlgItem(ids::kVisiblePart);
  if (!navigator || !visible) return;
  if (m_zoomIndex == m_smallestIndex) {
    navigator->ShowWindow(SW_HIDE);
    visible->ShowWindow(SW_HIDE);
    return;
  }
  RECT frame;
  navigator->GetWindowRect(&frame);
  ScreenToClient(&frame);
  const double s = GetScale();
  const int visibleW = static_cast<int>(m_viewWidth / s), visibleH = static_cast<int>(m_viewHeight / s);
  // Offset and span are scaled to the navigator and rounded to nearest by adding half the divisor.
  // Example: offset 400 of a 1600-wide image on a 160-wide navigator gives 64800 / 1600 = 40. The
  // part shown is never less than 2 pixels.
  const int x = frame.left + (m_offsetX * kNavigatorWidth + m_width / 2) / m_width;
  const int y = frame.top + (m_offsetY * kNavigatorHeight + m_height / 2) / m_height;
  const int w = std::max(2, (visibleW * kNavigatorWidth + m_width / 2) / m_width);
  const int h = std::max(2, (visibleH * kNavigatorHeight + m_height / 2) / m_height);
  visible->MoveWindow(x, y, w, h);
  navigator->ShowWindow(SW_SHOW);
  visible->ShowWindow(SW_SHOW);
}

void CAllLineViewChildDlg::OnLButtonDown(UINT, CPoint point) {
  // Dragging needs a zoom above the smallest and a press inside the view. The capture keeps moves
  // outside the window arriving.
  if (m_zoomIndex <= m_smallestIndex || !InView(point)) return;
  m_dragging = 1;
  m_lastPoint = point;
  SetCapture();
}

void CAllLineViewChildDlg::OnLButtonUp(UINT, CPoint) {
  if (!m_dragging) return;
  m_dragging = 0;
  ::ReleaseCapture();
}

void CAllLineViewChildDlg::OnMouseMove(UINT, CPoint point) {
  if (!m_dragging) return;
  const int dx = m_lastPoint.x - point.x, dy = m_lastPoint.y - point.y;
  const double s = GetScale();
  // Moves smaller than the scale on both axes are ignored. m_lastPoint changes only when the
  // offset does, so small moves add up until they shift the image.
  if (std::abs(dx) < s && std::abs(dy) < s) return;
  const double d = DragDivisor(s);
  const POINT before{m_offsetX, m_offsetY};
  m_offsetX += static_cast<int>(dx / d);
  m_offsetY += static_cast<int>(dy / (d * 0.8));
  ClampOffset();
  if (m_offsetX == before.x && m_offsetY == before.y) return;
  m_lastPoint = point;
  PlaceVisiblePart();
  BlitView();
}

// Saves the whole image bitmap, margins included, as AllLineImage.bmp in the current directory. It
// returns quietly when no BMP encoder is found.
void CAllLineViewChildDlg::SaveBitmap() {
  if (!m_bitmapsReady) return;
  CLSID encoder;
  if (GetEncoderClsid(u"image/bmp", encoder) < 0) return;
  // The image bitmap is selected into its memory context; GDI+ reads it from there as it stands.
  Gdiplus::Bitmap bitmap(m_imageBitmap, nullptr);
  bitmap.Save(u"AllLineImage.bmp", &encoder);
}
