#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/hub_factory.h"
#include "app/hub_messages.h"
#include "app/img_view_2d_dlg.h"
#include "app/main_dlg.h"
#include "device/dev_record.h"
#include "res/hub_ids.h"
#include "res/img_view_2d_ids.h"
#include "support/wave_view_support.h"
#include "win/controls.h"
#include "win/file_dialog.h"
#include "win/gdiplus.h"
#include "win/window_dc.h"

namespace {

namespace ids = res::img_view_2d;

using wave_test::PixelAt;

constexpr COLORREF kGrid = RGB(153, 170, 255);

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  EXPECT_EQ(from, text.size()) << "the last line ends in CR LF";
  return lines;
}

std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1])
                                                                           << 8);
}

// The files of the program folder whose name starts with the prefix.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder,
                                                     const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  return found;
}

// The window over a connected sensor on a 1920-pixel monitor, where an image is shown one to one:
// the pixel of row number r sits at y = R - r of its image control.
// Stands in for the hub: records what the window posts it.
class HubRecorder : public CDialog {
 public:
  HubRecorder() : CDialog(res::hub::kTemplate) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_HUB_OPEN_KIND && message <= WM_HUB_CLOSE_ADJUST_DEBUG2) {
      posts.emplace_back(message, wParam);
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<UINT, WPARAM>> posts;
};

class ImgView2D : public wave_test::WaveViewFixture {
 protected:
  void SetUp() override {
    WaveViewFixture::SetUp();
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr);
  }
  void TearDown() override {
    window.reset();
    WaveViewFixture::TearDown();
    Gdiplus::GdiplusShutdown(gdiplusToken_);
  }

  void Open(int model) {
    Connect(model);
    window.reset(new C2DImgViewDlg(device.get(), nullptr));
    ASSERT_TRUE(window->Create(nullptr));
    session.runUntilIdle();
  }
  int Rows() const { return device->GetSpec()->imageRows; }
  int Pixels() const { return device->GetSpec()->pixelsPerLine; }

  void Row(int camera, int rowNumber, const std::function<BYTE(int x)>& value) {
    std::vector<BYTE> line(static_cast<std::size_t>(Pixels()));
    for (int x = 0; x < Pixels(); ++x) line[x] = value(x);
    ThrowLine(EBC_DEV_GOT_SINGLE_LINE, camera, rowNumber, line);
  }
  void FlatRow(int camera, int rowNumber, BYTE value) {
    Row(camera, rowNumber, [value](int) { return value; });
  }
  // The image control of a camera as it is on screen.
  QImage Picture(int camera) {
    const int id = camera == 0 ? ids::kRImage : ids::kLImage;
    return session.capture(session.control(window->m_hWnd, id));
  }
  int CountOf(const QImage& image, COLORREF color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += PixelAt(image, x, y) == color;
    return n;
  }

  OwnedWindow<C2DImgViewDlg> window;

 private:
  UINT_PTR gdiplusToken_ = 0;
};

TEST(ImgView2DLayout, ScaleIsTheFirstThatFitsTheMonitor) {
  struct Case {
    int pixels, rows, monitor;
    SIZE expected;
  };
  for (const Case& c : {Case{1600, 254, 1920, {1600, 254}}, Case{1600, 254, 1614, {1600, 254}},
                        Case{1600, 254, 1613, {1280, 203}}, Case{1600, 254, 1280, {960, 152}},
                        Case{1200, 126, 1024, {960, 100}}, Case{1600, 254, 200, {320, 50}}}) {
    const SIZE size = C2DImgViewDlg::FitImage(c.pixels, c.rows, c.monitor);
    EXPECT_EQ(size.cx, c.expected.cx) << c.monitor;
    EXPECT_EQ(size.cy, c.expected.cy) << c.monitor;
  }
}

TEST_F(ImgView2D, LaysOutBothImagesOnTheMonitorItOpensOn) {
  session.setMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 984}}});
  Open(4);
  RECT frame;
  window->GetWindowRect(&frame);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.right - frame.left, 960 + 14);
  EXPECT_EQ(frame.bottom - frame.top, 2 * 152 + 152);
  EXPECT_TRUE(window->IsWindowVisible());
  const RECT l = wave_test::RectInParent(*window->GetDlgItem(ids::kLImage));
  const RECT r = wave_test::RectInParent(*window->GetDlgItem(ids::kRImage));
  EXPECT_EQ(l.left, 5);
  EXPECT_EQ(l.top, 20);
  EXPECT_EQ(l.right - l.left, 960);
  EXPECT_EQ(l.bottom - l.top, 152);
  EXPECT_EQ(r.top, 20 + 152 + 3 + 20 + 20);
  const RECT capture = wave_test::RectInParent(*window->GetDlgItem(ids::kCapture));
  EXPECT_EQ(capture.left, 960 - 240);
  EXPECT_EQ(capture.top, r.top + 152 + 3 + 20);
  for (int id : {ids::kAdjTest2, ids::kCImage, ids::kDImage, ids::kScrollL, ids::kScrollR})
    EXPECT_FALSE(session.isVisible(window->m_hWnd, id)) << id;
  EXPECT_EQ(session.text(window->m_hWnd, ids::kRRangeRight), u"1600");
  EXPECT_EQ(session.text(window->m_hWnd, ids::kLRangeLeft), u"0");
  EXPECT_EQ(window->GetDisplaySize().cx, 960);
}

TEST_F(ImgView2D, RowsAreStoredByNumberWithRowOneAtTheBottom) {
  Open(4);
  const int R = Rows();
  ASSERT_EQ(R, 254);
  FlatRow(0, 1, 200);
  FlatRow(0, R, 100);
  FlatRow(1, 5, 50);
  // Rows outside 1 .. R and cameras the sensor does not have are dropped.
  FlatRow(0, 0, 255);
  FlatRow(0, R + 1, 255);
  FlatRow(1, -3, 255);
  FlatRow(2, 7, 255);

  // Nothing shows before the 700 ms repaint.
  session.advance(600);
  EXPECT_EQ(CountOf(Picture(0), RGB(200, 200, 200)), 0);
  session.advance(100);
  const QImage r = Picture(0), l = Picture(1);
  ASSERT_EQ(r.width(), 1600);
  ASSERT_EQ(r.height(), R);
  for (int x : {0, 777, 1599}) {
    EXPECT_EQ(PixelAt(r, x, R - 1), RGB(200, 200, 200)) << x;
    EXPECT_EQ(PixelAt(r, x, 0), RGB(100, 100, 100)) << x;
    EXPECT_EQ(PixelAt(r, x, R - 2), RGB(0, 0, 0)) << x;
    EXPECT_EQ(PixelAt(l, x, R - 5), RGB(50, 50, 50)) << x;
  }
  EXPECT_EQ(CountOf(r, RGB(255, 255, 255)) + CountOf(l, RGB(255, 255, 255)), 0);
  EXPECT_EQ(CountOf(r, RGB(200, 200, 200)), 1600);
  // A repaint of the window (a dialog closing over it) keeps the pictures.
  window->Invalidate(TRUE);
  session.runUntilIdle();
  EXPECT_EQ(CountOf(Picture(0), RGB(200, 200, 200)), 1600);
  EXPECT_EQ(CountOf(Picture(1), RGB(50, 50, 50)), 1600);
  EXPECT_EQ(static_cast<const BYTE*>(window->GetImage(0).Row(0))[3], 200);
  EXPECT_EQ(static_cast<const BYTE*>(window->GetImage(0).Row(R - 1))[3], 100);
}

// The sensor streams its 2D window: each row carries its sensor row number, so the rows land in
// the window's band of the picture and nowhere else.
TEST_F(ImgView2D, SimulatedWindowRowsLandAtTheirSensorRows) {
  Open(4);
  struct Recorder : CMsgThrower {
    std::map<int, std::vector<BYTE>> rows;  // camera 0's rows by number
    void OnBroadcast(int event, BroadcastEvent* record) override {
      if (event == EBC_DEV_GOT_SINGLE_LINE && record->camera == 0)
        rows[record->line].assign(record->data, record->data + 1600);
    }
  } recorder;
  recorder.Subscribe();
  device->SetCaptureMode(kCapture2DWindow, 1);
  Poll(3000);
  session.advance(700);
  recorder.Unsubscribe();

  const auto& capture = DevRecord<DevRecordTable::kCameraCapture0>(*device, 0);
  const int start = capture.windowStart;
  const int count = DevRecord<DevRecordTable::kDeviceCapture>(*device).windowRows;
  ASSERT_GT(count, 1);
  ASSERT_EQ(recorder.rows.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(recorder.rows.begin()->first, start);
  EXPECT_EQ(recorder.rows.rbegin()->first, start + count - 1);

  const int R = Rows();
  const QImage picture = Picture(0);
  for (const auto& [number, line] : recorder.rows) {
    for (int x : {0, 400, 800, 1599}) {
      const BYTE v = line[static_cast<std::size_t>(x)];
      EXPECT_EQ(PixelAt(picture, x, R - number), RGB(v, v, v)) << number << "," << x;
    }
  }
  // Above and below the band the picture stays black.
  for (int y : {R - start + 1, R - (start + count - 1) - 1, 0, R - 1})
    for (int x = 0; x < 1600; x += 97) EXPECT_EQ(PixelAt(picture, x, y), RGB(0, 0, 0)) << y;
}

TEST_F(ImgView2D, ClickingAnImageTogglesItsGridAndResetViewBlanks) {
  Open(4);
  session.click(window->m_hWnd, ids::kRImage);
  EXPECT_TRUE(window->IsGridShown(0));
  EXPECT_FALSE(window->IsGridShown(1));
  FlatRow(0, 10, 40);
  FlatRow(1, 10, 40);
  session.advance(700);
  QImage r = Picture(0);
  for (int p = 100; p < 1600; p += 100)
    for (int y : {0, 120, 253}) EXPECT_EQ(PixelAt(r, p, y), kGrid) << p;
  EXPECT_EQ(CountOf(r, kGrid), 15 * 254);
  EXPECT_EQ(CountOf(Picture(1), kGrid), 0);

  // Off again: the next repaint shows the image without it.
  session.click(window->m_hWnd, ids::kRImage);
  FlatRow(0, 11, 40);
  session.advance(700);
  EXPECT_EQ(CountOf(Picture(0), kGrid), 0);

  session.click(window->m_hWnd, ids::kResetView);
  session.runUntilIdle();
  EXPECT_EQ(CountOf(Picture(0), RGB(0, 0, 0)), 1600 * 254);
  EXPECT_EQ(CountOf(Picture(1), RGB(0, 0, 0)), 1600 * 254);
}

// The expected dump of images whose row number r holds value(camera, r, pixel), from the written
// description of the file: title, header of rows 1..253, one line per pixel, blank separator.
std::vector<std::string> ExpectedDump(int rows, int pixels, const std::function<int(int, int, int)>& value) {
  std::vector<std::string> lines;
  for (int camera : {0, 1}) {
    lines.push_back(camera == 0 ? "R CAM" : "L CAM");
    std::string header = "LineNo";
    for (int j = 1; j <= rows; ++j) header += "," + std::to_string(j);
    lines.push_back(header);
    for (int k = 0; k < pixels; ++k) {
      std::string line = std::to_string(k);
      // Column j is image row j, which row number j + 1 filled.
      for (int j = 1; j <= rows; ++j) line += "," + std::to_string(value(camera, j + 1, k));
      lines.push_back(line);
    }
    lines.push_back("\n\n");
  }
  return lines;
}

int Pattern(int camera, int rowNumber, int x) {
  if (camera == 0 && (rowNumber == 1 || rowNumber == 2 || rowNumber == 100 || rowNumber == 254))
    return (3 * x + rowNumber) & 0xFF;
  if (camera == 1 && (rowNumber == 1 || rowNumber == 60)) return (x + 7 * rowNumber) & 0xFF;
  return 0;
}

TEST_F(ImgView2D, CaptureWritesTheWindowAsBmpAndTheImagesAsCsv) {
  Open(4);
  for (int camera : {0, 1})
    for (int number : {1, 2, 60, 100, 254})
      Row(camera, number, [&](int x) { return static_cast<BYTE>(Pattern(camera, number, x)); });
  session.advance(700);

  session.setLocalTime({2026, 3, 0, 7, 9, 5, 4, 0});
  session.answerFileDialog(u"img.raw.bmp");
  session.click(window->m_hWnd, ids::kCapture);
  session.runUntilIdle();
  ASSERT_EQ(session.fileDialogs().size(), 1u);
  const auto& asked = session.fileDialogs()[0];
  EXPECT_FALSE(asked.open);
  EXPECT_EQ(asked.initialFolder, u".");
  EXPECT_EQ(asked.fileName, u"input_file_name.bmp");
  EXPECT_EQ(asked.defaultExt, u"bmp");
  ASSERT_EQ(asked.filters.size(), 2u);
  EXPECT_EQ(asked.filters[0].second, u"*.bmp");
  EXPECT_EQ(asked.filters[1].second, u"*.*");
  EXPECT_TRUE(asked.flags & OFN_OVERWRITEPROMPT);
  EXPECT_TRUE(asked.flags & OFN_HIDEREADONLY);

  // The BMP: file header, 40-byte info header, 32 bits per pixel bottom-up, the window's size.
  const std::string bmp = ReadFile(session.sandbox() / "img.raw.bmp");
  RECT frame;
  window->GetWindowRect(&frame);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(U32(bmp, 2), bmp.size());
  EXPECT_EQ(U32(bmp, 10), 54u);
  EXPECT_EQ(U32(bmp, 14), 40u);
  EXPECT_EQ(static_cast<int>(U32(bmp, 18)), w);
  EXPECT_EQ(static_cast<int>(U32(bmp, 22)), h);
  EXPECT_EQ(U16(bmp, 26), 1);
  EXPECT_EQ(U16(bmp, 28), 32);
  EXPECT_EQ(U32(bmp, 30), 0u);
  ASSERT_EQ(bmp.size(), 54u + static_cast<std::size_t>(w) * h * 4);
  // Its pixels are what the window's DC holds, bottom-up, blue-green-red.
  {
    CWindowDC windowDC(window.get());
    for (POINT p : {POINT{0, 0}, POINT{w / 2, 10}, POINT{w - 1, h - 1}, POINT{7, h / 2}}) {
      const std::size_t at = 54 + (static_cast<std::size_t>(h - 1 - p.y) * w + p.x) * 4;
      const COLORREF stored =
          RGB(static_cast<BYTE>(bmp[at + 2]), static_cast<BYTE>(bmp[at + 1]), static_cast<BYTE>(bmp[at]));
      EXPECT_EQ(stored, windowDC.GetPixel(p.x, p.y)) << p.x << "," << p.y;
    }
  }

  // As on screen, the window's picture holds its children: the R image's bottom line (row 1) shows
  // the stored row, not the dialog's background.
  {
    CRect image;
    window->GetDlgItem(ids::kRImage)->GetWindowRect(&image);
    const int y = image.bottom - 1 - frame.top;
    int shown = 0;
    for (int x = image.left - frame.left; x < image.right - frame.left; ++x) {
      const std::size_t at = 54 + (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
      const COLORREF stored =
          RGB(static_cast<BYTE>(bmp[at + 2]), static_cast<BYTE>(bmp[at + 1]), static_cast<BYTE>(bmp[at]));
      if (stored != GetSysColor(COLOR_BTNFACE) && stored != RGB(0, 0, 0)) ++shown;
    }
    EXPECT_GT(shown, (image.right - image.left) / 2);
  }

  // The CSV: the name cut at its first dot and two underscores, then the date and the time.
  const auto csv = session.sandbox() / "img__260307_090504.csv";
  ASSERT_TRUE(std::filesystem::exists(csv));
  EXPECT_EQ(SplitCrLf(ReadFile(csv)), ExpectedDump(253, 1600, Pattern));

  // The segment output writes the same lines under its own prefix.
  session.click(window->m_hWnd, ids::kSegmentOutput);
  session.runUntilIdle();
  const auto segment = FilesStartingWith(session.sandbox(), "SEGOUT_");
  ASSERT_EQ(segment.size(), 1u);
  EXPECT_EQ(segment[0].filename(), "SEGOUT_260307_090504.csv");
  EXPECT_EQ(ReadFile(segment[0]), ReadFile(csv));
}

// The owner closes and deletes the device while the capture's file dialog is up: the capture
// still writes what the window holds, and the window hands the gone device to nobody.
TEST_F(ImgView2D, ADeviceClosedWhileTheCaptureDialogIsUpIsHandedOnNoMore) {
  Open(4);
  FlatRow(0, 1, 90);
  HubRecorder recorder;
  recorder.Create(res::hub::kTemplate, nullptr);
  SetThrowerPostTarget(&recorder);
  plat::setFileDialogAnswerer([&](const plat::FileDialogRequest&) -> std::optional<std::u16string> {
    BroadcastEvent closing;
    closing.device = device.get();
    device->Throw(EBC_DEV_CLOSING, &closing);
    device.reset();
    return u"gone.bmp";
  });
  session.click(window->m_hWnd, ids::kCapture);
  session.runUntilIdle();
  EXPECT_TRUE(std::filesystem::exists(session.sandbox() / "gone.bmp"));
  EXPECT_EQ(FilesStartingWith(session.sandbox(), "gone__").size(), 1u);
  window->SendMessage(WM_COMMAND, MAKEWPARAM(ids::kAdjTest2, BN_CLICKED), 0);
  session.runUntilIdle();
  EXPECT_EQ(recorder.posts, (std::vector<std::pair<UINT, WPARAM>>{{WM_HUB_CLOSE_2D_IMAGE, 0},
                                                                  {WM_HUB_OPEN_ADJUST_DEBUG2, 0}}));
  SetThrowerPostTarget(nullptr);
}

TEST_F(ImgView2D, CancellingTheSaveDialogWritesNothing) {
  Open(4);
  FlatRow(0, 3, 9);
  session.answerFileDialog(u"");
  session.click(window->m_hWnd, ids::kCapture);
  session.runUntilIdle();
  EXPECT_EQ(session.fileDialogs().size(), 1u);
  EXPECT_TRUE(FilesStartingWith(session.sandbox(), "").empty());
}

// A model with 1200-pixel lines and 126 rows: the dump stops at the image's edges rather than
// reading past them.
TEST_F(ImgView2D, SmallerImagesAreDumpedAsFarAsTheyReach) {
  Open(7);
  ASSERT_EQ(Rows(), 126);
  ASSERT_EQ(Pixels(), 1200);
  auto value = [](int camera, int rowNumber, int x) { return (x + rowNumber + camera) & 0xFF; };
  for (int camera : {0, 1})
    for (int number = 1; number <= 126; ++number)
      Row(camera, number, [&](int x) { return static_cast<BYTE>(value(camera, number, x)); });
  session.click(window->m_hWnd, ids::kSegmentOutput);
  session.runUntilIdle();
  const auto segment = FilesStartingWith(session.sandbox(), "SEGOUT_");
  ASSERT_EQ(segment.size(), 1u);
  EXPECT_EQ(SplitCrLf(ReadFile(segment[0])), ExpectedDump(125, 1200, value));
}

// The hub makes the window in slot 1 from the waveform window's message and deletes it when the
// device closes or the window is cancelled.
class HubImgView2D : public ImgView2D {
 protected:
  void SetUp() override {
    ImgView2D::SetUp();
    Connect(4);
    SetHubWindowFactory(HUB_SLOT_2D_IMAGE, MakeHubWindowFactory<C2DImgViewDlg>());
    SetThrowerPostTarget(&hub);
  }
  void TearDown() override {
    SetThrowerPostTarget(nullptr);
    ResetHubWindowFactories();
    ImgView2D::TearDown();
  }
  void Run(std::vector<std::function<void()>> steps) {
    for (auto& step : steps) session.later(std::move(step));
    session.later([this] { hub.PostMessage(WM_HUB_END); });
    hub.DoModal();
  }
  void OpenThroughHub() { hub.PostMessage(WM_HUB_OPEN_2D_IMAGE, reinterpret_cast<WPARAM>(device.get())); }

  CMainDlg hub;
};

TEST_F(HubImgView2D, ClosesOnDeviceClosingAndOnCancel) {
  Run({
      [&] { OpenThroughHub(); },
      [&] {
        auto* view = dynamic_cast<C2DImgViewDlg*>(hub.GetSlot(HUB_SLOT_2D_IMAGE));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->IsReady());
        // Another device's closing is not this window's business.
        BroadcastEvent other;
        other.device = reinterpret_cast<CTouchDevBase*>(&other);
        device->Throw(EBC_DEV_CLOSING, &other);
      },
      [&] {
        ASSERT_NE(hub.GetSlot(HUB_SLOT_2D_IMAGE), nullptr);
        BroadcastEvent record;
        record.device = device.get();
        device->Throw(EBC_DEV_CLOSING, &record);
      },
      [&] {
        EXPECT_EQ(hub.GetSlot(HUB_SLOT_2D_IMAGE), nullptr);
        EXPECT_EQ(session.findObject<C2DImgViewDlg>(), nullptr);
        OpenThroughHub();
      },
      [&] {
        CWnd* view = hub.GetSlot(HUB_SLOT_2D_IMAGE);
        ASSERT_NE(view, nullptr);
        view->SendMessage(WM_CLOSE);
      },
      [&] { EXPECT_EQ(hub.GetSlot(HUB_SLOT_2D_IMAGE), nullptr); },
  });
}

}  // namespace
