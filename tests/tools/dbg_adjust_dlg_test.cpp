// The light-line adjust debug window opened and closed through the hub: its scope labels, the
// sampling of one camera's image, the trial vpos and vertical smoother with their restore, the
// adjust engine's three runs and the dumps into its list and log files.
#include "tools/dbg_adjust_dlg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/hub_factory.h"
#include "app/main_dlg.h"
#include "device/dev_record.h"
#include "param_window_support.h"
#include "sim/line_renderer.h"

namespace {

namespace ids = res::dbg_adjust;

std::u16string Number(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

class AdjustDebug : public param_test::SensorFixture {
 protected:
  void SetUp() override {
    SensorFixture::SetUp();
    CDbgAdjustDlg::ResetRunState();
    res::InstallAdjustDebugDialog();
    SetHubWindowFactory(HUB_SLOT_ADJUST_DEBUG, MakeHubWindowFactory<CDbgAdjustDlg>());
  }
  void TearDown() override {
    hub_.reset();
    ResetHubWindowFactories();
    SensorFixture::TearDown();
  }
  void open(int model) {
    openDevice(model);
    hub_ = std::make_unique<CMainDlg>();
    hub_->Create(CMainDlg::IDD, nullptr);
    SetThrowerPostTarget(hub_.get());
    hub_->PostMessage(WM_HUB_OPEN_ADJUST_DEBUG, reinterpret_cast<WPARAM>(device_.get()), 0);
    session_.runUntilIdle();
    ASSERT_NE(window(), nullptr);
    // In front of the hub's first window, where the clicks land.
    window()->BringWindowToTop();
    session_.runUntilIdle();
  }
  CDbgAdjustDlg* window() const { return dynamic_cast<CDbgAdjustDlg*>(hub_->GetSlot(HUB_SLOT_ADJUST_DEBUG)); }
  HWND hwnd() const { return window()->GetSafeHwnd(); }
  void click(int id) {
    session_.click(hwnd(), id);
    session_.runUntilIdle();
  }
  std::u16string text(int id) const { return session_.text(hwnd(), id); }
  const CameraCaptureParams& capture(int camera) const {
    return DevRecord<DevRecordTable::kCameraCapture0>(*device_, camera);
  }
  void throwRow(int event, int camera, int row, std::vector<BYTE>& line, BYTE status = 0) {
    BroadcastEvent record;
    record.device = device_.get();
    record.camera = camera;
    record.line = row;
    record.status[0] = status;
    record.data = line.data();
    param_test::Thrower().Throw(event, &record);
  }
  // The camera's 2D image as the simulated sensor's optics make it, row by row (row 1 first).
  std::vector<std::vector<BYTE>> sceneImage(int camera) {
    const sim::SensorSettings settings = sensor_->settings();
    const sim::LineRenderer renderer(sensor_->model(), settings, sensor_->config());
    sim::Noise noise(1);
    std::vector<std::vector<BYTE>> rows;
    for (int row = 1; row <= sensor_->model().rows; ++row)
      rows.push_back(renderer.imageRow(camera, row, {}, noise));
    return rows;
  }
  // Samples the scene's image of the camera until the window calls it ready.
  void sampleScene(int camera) {
    auto image = sceneImage(camera);
    for (int pass = 0; pass < 2; ++pass)
      for (size_t row = 0; row < image.size(); ++row)
        throwRow(EBC_DEV_GOT_SINGLE_LINE, camera, static_cast<int>(row) + 1, image[row]);
    throwRow(EBC_DEV_GOT_SINGLE_LINE, camera, 1, image[0]);
    ASSERT_TRUE(window()->IsImageReady());
  }
  std::vector<std::filesystem::path> logsStartingWith(const std::string& prefix) const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(session_.sandbox()))
      if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    return found;
  }
  static std::vector<std::string> lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }
  int listCount() {
    return static_cast<int>(SendMessageW(session_.control(hwnd(), ids::kList), LB_GETCOUNT, 0, 0));
  }
  std::vector<std::u16string> boxTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& box : session_.messageBoxes()) texts.push_back(box.text);
    return texts;
  }

  std::unique_ptr<CMainDlg> hub_;
};

TEST_F(AdjustDebug, ShowsTheSelectedCamerasScopeValuesAndClosesThroughTheHub) {
  open(4);
  session_.check(hwnd(), ids::kCameraL, true);
  session_.runUntilIdle();
  const CamCalcParams& detection = device_->GetCalcParams()->cam[1];
  EXPECT_EQ(text(ids::kFirst), u"first : " + Number(detection.first));
  EXPECT_EQ(text(ids::kLast), u"last : " + Number(detection.last));
  EXPECT_EQ(text(ids::kVpos), u"vpos : " + Number(capture(1).peak.vpos));
  EXPECT_EQ(text(ids::kPeakseg), u"peakseg1 : " + Number(capture(1).peak.peakseg));
  EXPECT_EQ(text(ids::kShift2), u"shift 2 : " + Number(capture(1).peak.shift2));
  EXPECT_EQ(text(ids::kWindowRows), u"woi : 43");
  EXPECT_EQ(window()->GetSelectedCamera(), 1);
  // A camera the two-camera model does not have shows the labels without values.
  session_.check(hwnd(), ids::kCameraC, true);
  session_.runUntilIdle();
  EXPECT_EQ(text(ids::kFirst), u"first : ");
  EXPECT_EQ(text(ids::kWindowRows), u"woi : 43");
  PostMessageW(hwnd(), WM_CLOSE, 0, 0);
  session_.runUntilIdle();
  EXPECT_EQ(window(), nullptr);
}

TEST_F(AdjustDebug, TheImageIsReadyAfterTwiceItsRowsOfTheCameraAndOneMoreLine) {
  open(4);
  const int rows = device_->GetSpec()->imageRows;
  std::vector<BYTE> line(device_->GetSpec()->pixelsPerLine, 50);
  // Not the selected camera (R), and rows the image does not have, do not count.
  throwRow(EBC_DEV_GOT_SINGLE_LINE, 1, 10, line);
  throwRow(EBC_DEV_GOT_SINGLE_LINE, 0, 0, line);
  throwRow(EBC_DEV_GOT_SINGLE_LINE, 0, rows + 1, line);
  EXPECT_EQ(window()->GetCountdown(), 2 * rows);
  click(ids::kShowImage);
  EXPECT_EQ(boxTexts(), std::vector<std::u16string>{u"まだ準備ができていません。"});
  for (int k = 0; k < 2 * rows; ++k) throwRow(EBC_DEV_GOT_SINGLE_LINE, 0, 1 + k % rows, line);
  EXPECT_EQ(window()->GetCountdown(), 0);
  EXPECT_FALSE(window()->IsImageReady());
  EXPECT_TRUE(text(ids::kProgress).ends_with(u"おわり　o(≧▽≦)o"));
  EXPECT_EQ(text(ids::kMode), u"MODE : EBC_DEV_GOT_SINGLE_LINE");
  throwRow(EBC_DEV_GOT_SINGLE_LINE, 0, 7, line);
  EXPECT_TRUE(window()->IsImageReady());
  // A camera line is stored at the row its first status byte names, and its status shown.
  std::vector<BYTE> bright(line.size(), 200);
  BroadcastEvent record;
  record.device = device_.get();
  record.camera = 0;
  const BYTE status[5] = {3, 9, 120, 64, 7};
  std::copy(status, status + 5, record.status);
  record.data = bright.data();
  param_test::Thrower().Throw(EBC_DEV_GOT_2D1D_LINES, &record);
  EXPECT_EQ(text(ids::kStatusR), u"ECAM_R 3 : 9 / 120 / 64 / 7  ");
  EXPECT_EQ(text(ids::kMode), u"MODE : EBC_DEV_GOT_2D1D_LINES");
  // Once ready the image stays as sampled.
  EXPECT_EQ(window()->GetImageRow(2)[0], 50);
  click(ids::kShowImage);
  EXPECT_EQ(session_.messageBoxes().size(), 1u);
  const QImage shown = session_.capture(session_.control(hwnd(), ids::kImage));
  const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
  EXPECT_EQ(qRed(centre), 50);
}

TEST_F(AdjustDebug, TrialOffsetsCountFromTheVposBeforeTheFirstTrialAndGoBackOnClose) {
  open(4);
  const int vpos = sensor_->settings().cameras[0].vpos;
  const int smoother = sensor_->settings().cameras[0].vsmoother;
  click(ids::kVposPlus2);
  EXPECT_EQ(sensor_->settings().cameras[0].vpos, vpos + 2);
  click(ids::kVposPlus4);
  EXPECT_EQ(sensor_->settings().cameras[0].vpos, vpos + 4);  // not + 6
  click(ids::kVposMinus4);
  EXPECT_EQ(sensor_->settings().cameras[0].vpos, vpos - 4);
  click(ids::kTrialSmoother);
  EXPECT_EQ(sensor_->settings().cameras[0].vsmoother, 0);
  click(ids::kRestoreSmoother);
  EXPECT_EQ(sensor_->settings().cameras[0].vsmoother, smoother);
  click(ids::kTrialSmoother);
  EXPECT_EQ(sensor_->settings().cameras[0].vsmoother, 0);
  // Closing through the hub gives both back.
  hub_->PostMessage(WM_HUB_CLOSE_ADJUST_DEBUG);
  session_.runUntilIdle();
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(sensor_->settings().cameras[0].vpos, vpos);
  EXPECT_EQ(sensor_->settings().cameras[0].vsmoother, smoother);
}

TEST_F(AdjustDebug, ADeviceBeingClosedGetsItsTrialValuesBackAndClosesTheWindow) {
  open(8);
  session_.check(hwnd(), ids::kCameraD, true);  // a lower camera of the four-camera model
  session_.runUntilIdle();
  const int vpos = sensor_->settings().cameras[3].vpos;
  click(ids::kVposPlus2);
  click(ids::kTrialSmoother);
  EXPECT_EQ(sensor_->settings().cameras[3].vpos, vpos + 2);
  throwEvent(EBC_DEV_CLOSING, device_.get(), BroadcastEvent::kAllCameras);
  EXPECT_EQ(sensor_->settings().cameras[3].vpos, vpos);
  EXPECT_NE(sensor_->settings().cameras[3].vsmoother, 0);
  session_.runUntilIdle();
  EXPECT_EQ(window(), nullptr);
}

TEST_F(AdjustDebug, RunsTheScanAdjustOnTheSampledImageAndLogsItsResult) {
  open(4);
  click(ids::kRunScanAdjust);  // no scan tables yet: the camera has no window
  EXPECT_TRUE(session_.messageBoxes().empty());
  sampleScene(0);
  click(ids::kStartAdjust);
  click(ids::kRunScanAdjust);
  ASSERT_TRUE(session_.messageBoxes().empty()) << std::string(boxTexts()[0].begin(), boxTexts()[0].end());
  EXPECT_TRUE(text(ids::kRowTable).starts_with(u"LineMapTableArray = "));
  const std::u16string scan = text(ids::kScanTable);
  ASSERT_TRUE(scan.starts_with(u"ScanTbl : vpos_base = ")) << std::string(scan.begin(), scan.end());
  // The light line the optics put at row 122 in the middle segments.
  const size_t at = scan.find(u"PrepScanTbl: vpos = ");
  ASSERT_NE(at, std::u16string::npos);
  const int found = std::stoi(std::string(scan.begin() + static_cast<long>(at) + 20, scan.end()));
  EXPECT_NEAR(found, sensor_->config().lightLines[0].vpos, 3);
  ASSERT_EQ(listCount(), 1);
  const auto logs = logsStartingWith("Adjust_rvQ_");
  ASSERT_EQ(logs.size(), 1u);
  const auto logged = lines(logs[0]);
  ASSERT_FALSE(logged.empty());
  EXPECT_TRUE(logged[0].starts_with(",0,1,2,3,"));
  // A second run finds the sequence done and shows the same result at once.
  click(ids::kRunScanAdjust);
  EXPECT_EQ(text(ids::kScanTable), scan);
  click(ids::kShowImage);
  session_.captureToFile(hwnd(), testkit::Session::artifactDir() / "dbg_adjust.png", true);
}

TEST_F(AdjustDebug, DumpsTheImageAndTheRowsAroundTheFirstLitRow) {
  open(4);
  sampleScene(0);
  click(ids::kDumpLitRows);  // no trial offset yet
  EXPECT_EQ(boxTexts(), std::vector<std::u16string>{u"まだ、準備ができていないようです。"});
  click(ids::kDumpImage);
  const int rows = device_->GetSpec()->imageRows;
  EXPECT_EQ(listCount(), rows);
  auto logs = logsStartingWith("Output_");
  ASSERT_EQ(logs.size(), 1u);
  const auto dumped = lines(logs[0]);
  ASSERT_EQ(static_cast<int>(dumped.size()), rows);
  EXPECT_EQ(std::count(dumped[0].begin(), dumped[0].end(), ','), device_->GetSpec()->pixelsPerLine);
  std::filesystem::remove(logs[0]);

  click(ids::kVposPlus0);
  click(ids::kDumpLitRows);
  // Every image row has some dark level: the first lit row is row 0, and nothing is dumped.
  EXPECT_TRUE(logsStartingWith("Output_").empty());
  EXPECT_EQ(listCount(), rows);
}

TEST_F(AdjustDebug, TheRefineRefusesUntilEverythingIsReadyAndStartsOnlyOncePerRun) {
  open(4);
  session_.check(hwnd(), ids::kCameraC, true);
  session_.runUntilIdle();
  click(ids::kRefine);
  session_.check(hwnd(), ids::kCameraR, true);
  session_.runUntilIdle();
  click(ids::kRefine);  // no scan tables yet
  // The camera's record where the optics put the light line: a refine finds nothing to improve.
  // (Sensor row r is stored as image row r - 1, and the engine counts image rows.)
  const sim::PhysicalLightLine& physical = sensor_->config().lightLines[0];
  PeakRecord record = capture(0).peak;
  record.vpos = static_cast<std::int16_t>(physical.vpos - 1);
  record.shift0 = static_cast<std::int16_t>(physical.shift[0]);
  record.shift1 = static_cast<std::int16_t>(physical.shift[1]);
  record.shift2 = static_cast<std::int16_t>(physical.shift[2]);
  record.peakseg = static_cast<std::uint16_t>(physical.peakseg);
  device_->SetPeakRecord(0, record, 1);
  click(ids::kRebuildOnce);
  click(ids::kRefine);  // the image is not sampled
  sampleScene(0);
  click(ids::kRefine);  // no trial vpos yet
  EXPECT_EQ(boxTexts(),
            (std::vector<std::u16string>{u"まだ準備ができていません。1", u"まだ準備ができていません。2",
                                         u"まだ準備ができていません。3", u"まだ準備ができていません。4"}));
  click(ids::kVposPlus0);
  click(ids::kRefine);
  EXPECT_EQ(session_.messageBoxes().size(), 4u);
  EXPECT_TRUE(text(ids::kScanTable).starts_with(u"ScanTbl : vpos_base = "));
  // The refine's start flag is set once per run: the second refine finds the engine idle.
  click(ids::kRefine);
  ASSERT_EQ(session_.messageBoxes().size(), 5u);
  EXPECT_EQ(session_.messageBoxes().back().text, u"えらーですぜ");
}

}  // namespace
