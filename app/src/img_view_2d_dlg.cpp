/*
 * Shows a device's 2D images in a dialog sized to fit the monitor under the main window. Each row
 * broadcast reaches StoreRow, which copies the row into that camera's C2DBuffer and into its
 * C2DViewCtl painter and sets m_dirty. A repaint timer then paints every camera once per tick.
 * CreateImages must succeed before any row is kept, because m_ready and m_imagePointers gate
 * StoreRow. Capture and SegmentOutput write the first two cameras' buffers to CSV, and Capture
 * also saves a bitmap of the whole window.
 */
#include "app/img_view_2d_dlg.h"

#include <cstring>

#include "app/hub_messages.h"
#include "app/line_image_csv.h"
#include "device/desktop_helpers.h"
#include "device/touch_dev_base.h"
#include "win/controls.h"
#include "win/file_dialog.h"
#include "win/gdiplus.h"
#include "win/win_app.h"
#include "win/window.h"
#include "win/window_dc.h"

namespace {

// Indexed by camera number, so camera 0 is the R image control and camera 1 the L image, matching
// the R CAM and L CAM titles in the CSV export.
constexpr int kImageIds[kMaxCameras] = {C2DImgViewDlg::IDC_R_IMAGE, C2DImgViewDlg::IDC_L_IMAGE,
                                        C2DImgViewDlg::IDC_C_IMAGE, C2DImgViewDlg::IDC_D_IMAGE};
// FitImage tries these from largest to smallest, and the first one that fits wins.
constexpr float kScales[] = {1.0f, 0.8f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f};
constexpr int kFrameWidth = 14;
constexpr int kFrameHeight = 152;

// Measures the monitor holding the main window's top-left corner, or the one nearest (0,0) when
// there is no main window. It returns 0 if the monitor query fails, which makes FitImage fall
// through to its smallest scale.
int MonitorWidthNearMainWindow() {
  POINT corner{0, 0};
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) {
    RECT r;
    main->GetWindowRect(&r);
    corner = {r.left, r.top};
  }
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &info)) return 0;
  return info.rcMonitor.right - info.rcMonitor.left;
}

// The CSV prefix of a capture: the chosen name's last path component up to its first ".".
CString CsvPrefixOf(const CString& path) {
  // Example: a path ending in \caps\shot.v1.bmp gives shot__, and a name with no dot keeps its
  // whole last component.
  std::u16string name = path.str();
  if (const auto slash = name.find_last_of(u"\\/"); slash != std::u16string::npos) name.erase(0, slash + 1);
  if (const auto dot = name.find(u'.'); dot != std::u16string::npos) name.erase(dot);
  return CString(name + u"__");
}

}  // namespace

// The spec is copied once, so layout and row checks use the values from construction; with no
// device it keeps its default. Only the R and L controls toggle a grid, for cameras 0 and 1.
C2DImgViewDlg::C2DImgViewDlg(CTouchDevBase* device, CWnd* parent) : CDialog(IDD, parent), m_device(device) {
  if (device) m_spec = *device->GetSpec();
  m_gridPen.CreatePen(PS_SOLID, 1, kGridColor);
  MapCommand(IDC_R_IMAGE, STN_CLICKED, [this] { m_gridShown[0] = !m_gridShown[0]; });
  MapCommand(IDC_L_IMAGE, STN_CLICKED, [this] { m_gridShown[1] = !m_gridShown[1]; });
  MapCommand(IDC_RESET_VIEW, BN_CLICKED, [this] { ResetView(); });
  MapCommand(IDC_CAPTURE, BN_CLICKED, [this] { Capture(); });
  MapCommand(IDC_SEGMENT_OUTPUT, BN_CLICKED, [this] { SegmentOutput(); });
  MapCommand(IDC_ADJ_TEST2, BN_CLICKED,
             [this] { PostToMain(WM_HUB_OPEN_ADJUST_DEBUG2, reinterpret_cast<WPARAM>(m_device), 0); });
}

// Painters and buffers are released before the window is destroyed, and the broadcast subscription
// is dropped last.
C2DImgViewDlg::~C2DImgViewDlg() {
  FreeImages();
  m_gridPen.DeleteObject();
  if (m_hWnd) DestroyWindow();
  Unsubscribe();
}

BOOL C2DImgViewDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

SIZE C2DImgViewDlg::FitImage(int pixels, int rows, int monitorWidth) {
  SIZE size{};
  for (float scale : kScales) {
    size = {static_cast<LONG>(pixels * scale), static_cast<LONG>(rows * scale)};
    if (size.cx + kFrameWidth <= monitorWidth) break;
  }
  return size;
}

// The subscription starts before the buffers exist, and StoreRow ignores rows until CreateImages
// sets m_ready.
BOOL C2DImgViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  Subscribe();
  Layout();
  CreateImages();
  SetTimer(kRepaintTimer, kRepaintMs, nullptr);
  return TRUE;
}

void C2DImgViewDlg::Layout() {
  const int n = m_spec.pixelsPerLine;
  const SIZE image = FitImage(n, m_spec.imageRows, MonitorWidthNearMainWindow());
  const int W = image.cx, H = image.cy;
  m_displayWidth = W;
  m_displayHeight = H;
  // The two images stack vertically, each with a 20-pixel label above and a range row below,
  // followed by the button row.
  MoveWindow(0, 0, W + kFrameWidth, 2 * H + kFrameHeight);
  ShowWindow(SW_SHOW);

  auto place = [this](int id, int x, int y, int w, int h) {
    if (CWnd* item = GetDlgItem(id)) item->MoveWindow(x, y, w, h);
  };
  int y = 0;
  place(IDC_L_LABEL, 5, y, 100, 20);
  y += 20;
  place(IDC_L_IMAGE, 5, y, W, H);
  y += H + 3;
  place(IDC_L_RANGE_LEFT, 5, y, 100, 20);
  place(IDC_L_RANGE_RIGHT, W - 95, y, 100, 20);
  place(IDC_SCROLL_L, (W - 60) / 2 + 5, y, 60, 22);
  y += 20;
  place(IDC_R_LABEL, 5, y, 100, 20);
  y += 20;
  place(IDC_R_IMAGE, 5, y, W, H);
  y += H + 3;
  place(IDC_R_RANGE_LEFT, 5, y, 100, 20);
  place(IDC_R_RANGE_RIGHT, W - 95, y, 100, 20);
  place(IDC_SCROLL_R, (W - 60) / 2 + 5, y, 60, 22);
  y += 20;
  // The buttons are placed leftward from the right edge of the image width.
  place(IDC_RESET_VIEW, W - 115, y, 120, 22);
  place(IDC_CAPTURE, W - 240, y, 120, 22);
  place(IDC_SEGMENT_OUTPUT, W - 480, y, 120, 22);

  // Only the R and L views stay visible; the scroll controls placed above are hidden here along
  // with the C and D controls and the adjust button.
  for (int id :
       {IDC_ADJ_TEST2, IDC_C_IMAGE, IDC_D_IMAGE, IDC_C_LABEL, IDC_D_LABEL, IDC_SCROLL_L, IDC_SCROLL_R}) {
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
  }
  SetDlgItemInt(IDC_R_RANGE_LEFT, 0);
  SetDlgItemInt(IDC_R_RANGE_RIGHT, static_cast<UINT>(n));
  SetDlgItemInt(IDC_L_RANGE_LEFT, 0);
  SetDlgItemInt(IDC_L_RANGE_RIGHT, static_cast<UINT>(n));
}

void C2DImgViewDlg::CreateImages() {
  // Two buffers are always made, and three or four only when the spec reports that many cameras,
  // never more than four.
  const int cameras = m_spec.cameraCount > 2 ? (m_spec.cameraCount > 3 ? 4 : 3) : 2;
  for (int c = 0; c < cameras; ++c) {
    // A failed allocation frees every camera and returns with m_ready still 0, so no rows are
    // stored.
    if (!m_images[c].AllocBytes(m_spec.imageRows, m_spec.pixelsPerLine)) {
      FreeImages();
      return;
    }
    // Attach runs once per control, so a repeated call keeps the existing paint hook and only
    // replaces the painter.
    if (!m_imageControls[c].m_hWnd)
      m_imageControls[c].Attach(kImageIds[c], this, [this, c] { PaintCamera(c); });
    m_painters[c] = std::make_unique<C2DViewCtl>(m_device, c, &m_imageControls[c]);
    m_painters[c]->CreateBuffer();
  }
  // Pointers are published only after every allocation has succeeded.
  for (int c = 0; c < cameras; ++c) m_imagePointers[c] = &m_images[c];
  m_ready = 1;
}

void C2DImgViewDlg::FreeImages() {
  for (int c = 0; c < kMaxCameras; ++c) {
    m_images[c].Free();
    m_imagePointers[c] = nullptr;
    m_painters[c].reset();
  }
  m_ready = 0;
}

void C2DImgViewDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (!IsFromDevice(m_device, record)) return;
  if (eventNumber == EBC_DEV_CLOSING || eventNumber == EBC_DEV_LOST) {
    // Its owner deletes the device soon, maybe while the capture's file dialog is up: nothing
    // here may hand it on afterwards.
    m_device = nullptr;
    // Only a closing device asks the main window to close this dialog; a lost one leaves it open
    // with m_device cleared.
    if (eventNumber == EBC_DEV_CLOSING) PostToMain(WM_HUB_CLOSE_2D_IMAGE, 0, 0);
  } else if (eventNumber == EBC_DEV_GOT_SINGLE_LINE && record->camera >= 0 &&
             record->camera < m_spec.cameraCount) {
    StoreRow(record->camera, record->line, record->data);
  }
}

// Row numbers are 1-based: number 1 goes into buffer row 0, and numbers outside 1..imageRows are
// dropped. The data must hold pixelsPerLine bytes, which go both to the buffer used for CSV export
// and, pixel by pixel, to the painter; the screen catches up on the next repaint tick.
void C2DImgViewDlg::StoreRow(int camera, int rowNumber, const BYTE* data) {
  if (!m_ready || !data || camera >= kMaxCameras || !m_imagePointers[camera]) return;
  if (rowNumber < 1 || rowNumber > m_spec.imageRows) return;
  const int row = rowNumber - 1;
  const int n = m_spec.pixelsPerLine;
  std::memcpy(m_imagePointers[camera]->Row(row), data, static_cast<size_t>(n));
  C2DViewCtl& painter = *m_painters[camera];
  for (int x = 0; x < n; ++x) painter.SetPixel(row, x, data[x]);
  m_dirty = 1;
}

void C2DImgViewDlg::OnTimer(UINT_PTR id) {
  // m_dirty folds any number of stored rows into one repaint of all cameras per tick.
  if (id != kRepaintTimer || !m_dirty) return;
  for (int c = 0; c < kMaxCameras; ++c) PaintCamera(c);
  m_dirty = 0;
}

void C2DImgViewDlg::PaintCamera(int camera) {
  if (!m_painters[camera]) return;
  m_painters[camera]->Paint();
  // The grid is drawn after the painter so it sits on top of the image.
  if (m_gridShown[camera]) DrawGrid(camera);
}

void C2DImgViewDlg::DrawGrid(int camera) {
  const int n = m_spec.pixelsPerLine;
  if (!m_imageControls[camera].m_hWnd || n == 0) return;
  CClientDC dc(&m_imageControls[camera]);
  CPen* previous = dc.SelectObject(&m_gridPen);
  // One line per 100 sensor pixels, mapped to the scaled width with truncation; with 2048 pixels
  // shown 1638 wide, pixel 100 lands at x 79.
  for (int p = 100; p < n; p += 100) {
    const int x = p * m_displayWidth / n;
    dc.MoveTo(x, 0);
    dc.LineTo(x, m_displayHeight);
  }
  dc.SelectObject(previous);
}

void C2DImgViewDlg::ResetView() {
  // Calls Clear on each painter only; m_images is untouched, so a later CSV export still sees the
  // stored rows.
  for (auto& painter : m_painters) {
    if (painter) painter->Clear();
  }
}

// The dialog does not end itself here: it asks the main window to close it and the second adjust
// debug window.
void C2DImgViewDlg::OnCancel() {
  PostToMain(WM_HUB_CLOSE_2D_IMAGE, 0, 0);
  PostToMain(WM_HUB_CLOSE_ADJUST_DEBUG2, 0, 0);
}

// Asks for a file name first, and cancelling writes nothing. The bitmap is the whole window, frame
// included, copied from the window DC. If that copy or the BMP encoder lookup fails, no bitmap is
// saved but the CSV is still written.
void C2DImgViewDlg::Capture() {
  CFileDialog dialog(FALSE, u"bmp", u"input_file_name.bmp",
                     OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_LONGNAMES,
                     u"Bitmap files|*.bmp|All files|*.*||", this);
  dialog.m_ofn.lpstrInitialDir = u".";
  dialog.m_ofn.nMaxFile = MAX_PATH;
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();

  RECT r;
  GetWindowRect(&r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  {
    CWindowDC windowDC(this);
    CDC memDC;
    CBitmap bitmap;
    if (memDC.CreateCompatibleDC(&windowDC) && bitmap.CreateCompatibleBitmap(&windowDC, width, height)) {
      CBitmap* previous = memDC.SelectObject(&bitmap);
      memDC.BitBlt(0, 0, width, height, &windowDC, 0, 0, SRCCOPY);
      memDC.SelectObject(previous);
      CLSID encoder;
      if (GetEncoderClsid(u"image/bmp", encoder) >= 0) {
        Gdiplus::Bitmap image(bitmap, nullptr);
        image.Save(path, &encoder);
      }
    }
  }
  // Only the first two cameras go to the CSV, which is named after the chosen file.
  // ExportLineImageCsv writes nothing if either buffer is missing.
  const C2DBuffer* const images[2] = {m_imagePointers[0], m_imagePointers[1]};
  ExportLineImageCsv(m_spec, images, CsvPrefixOf(path));
}

void C2DImgViewDlg::SegmentOutput() {
  const C2DBuffer* const images[2] = {m_imagePointers[0], m_imagePointers[1]};
  ExportSegmentCsv(m_spec, images);
}
