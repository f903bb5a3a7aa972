// The data-sampling window over a simulated sensor: which calculated frames count as samples,
// capturing, cancelling and clearing, and the two files it saves with the message that follows.
// Frames are handed to the window as the device's poll does: the device's result is filled and
// EBC_CALC_DONE is thrown for it.
#include "app/data_sampling_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "device/dev_record.h"
#include "device/events.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "engine/calc_records.h"
#include "plat/device_bus.h"
#include "plat/file_faults.h"
#include "res/data_sampling_ids.h"
#include "res/hub_ids.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "support/registered_broadcaster.h"
#include "testkit/session.h"
#include "win/controls.h"
#include "win/message_box.h"

namespace {

namespace ids = res::data_sampling;

// A CMsgThrower with nothing added; the tests throw EBC_CALC_DONE and EBC_DEV_CLOSING through it,
// so the window receives them as broadcasts whose record names the device.
class Thrower : public CMsgThrower {};

// Stands in for the owner: counts the end messages the window posts it.
class Owner : public CDialog {
 public:
  // Handed to the window at construction as its end message; the close-box test expects exactly
  // one of these here while the window itself stays alive.
  static constexpr UINT kClosed = WM_APP + 77;
  Owner() : CDialog(res::hub::kTemplate) {}
  // Counts kClosed and answers it with 0; every other message goes to the dialog's own handling
  // unchanged.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kClosed) {
      ++closed;
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  int closed = 0;
};

// Reads in binary so the CR LF pairs the window writes reach Split exactly as written.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Widens each ASCII digit (and a leading minus) one-to-one to char16_t, so Num(1010) is u"1010"
// for comparison with control text.
std::u16string Num(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Always returns one more part than there are separators, so text ending in a separator yields a
// final empty part: "a\r\nb\r\n" gives {"a", "b", ""}; the file checks count that last empty part.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // Each search starts just past the previous separator; the text after the last one is pushed
  // after the loop.
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

class DataSampling : public ::testing::Test {
 protected:
  // Model 8 is the four-camera sensor that the default tests assert; Reopen switches to another
  // model.
  void SetUp() override { Open(8); }
  // The window goes first because it holds a raw pointer to the device, then the device, then the
  // simulated sensor it talked to.
  void TearDown() override {
    window_.reset();
    device_.reset();
    if (sensor_) sim::detachSensor(*sensor_);
  }
  // The virtual bus and resources are set before anything attaches or loads a template, the owner
  // exists before it parents the window, and the device is open and its spec read before the
  // window is built over it; runUntilIdle lets the window finish its start-up messages.
  void Open(int model) {
    plat::deviceBus().useVirtual();
    res::InstallResources(res::Program::Halvex);
    owner_.Create(res::hub::kTemplate, nullptr);
    sim::SensorConfig config;
    config.model = model;
    sensor_ = sim::attachSensor(config);
    device_ = CreateTouchDevice(model);
    ASSERT_EQ(device_->Open(), kOpenConnected);
    // A copy of the sensor's spec record taken at open; L() and the camera-count checks read this
    // copy.
    spec_ = DevRecord<DevRecordTable::kSensorSpec>(*device_);
    window_ = std::make_unique<CDataSamplingDlg>(device_.get(), &owner_, Owner::kClosed);
    window_->Create(&owner_);
    session_.runUntilIdle();
  }
  // Tears down the whole set-up and builds it again for another model, e.g. 4 for the two-camera
  // tests.
  void Reopen(int model) {
    TearDown();
    Open(model);
  }
  HWND window() const { return window_->GetSafeHwnd(); }
  // Pixels per line of the open model; the two-camera margin cases are measured from it.
  int L() const { return spec_.pixelsPerLine; }

  // One calculated frame: status word, centre pixels (fraction = pixel + 1000) and shadow counts.
  void Frame(std::uint32_t csts, std::vector<int> pixels, std::vector<int> counts = {1, 1, 1, 1}) {
    // Fills the device's calc result and calc work record directly, then throws EBC_CALC_DONE
    // naming the device and runs the session, so the window has read them before the caller checks
    // anything.
    CalcResult* result = device_->GetCalcResult();
    auto* work = &DevRecord<DevRecordTable::kCalcWork>(*device_);
    result->csts = csts;
    // Only as many cameras as pixels are given are written; counts needs at least that many
    // entries, which the default of four covers.
    for (std::size_t camera = 0; camera < pixels.size(); ++camera) {
      // Packs the pixel in the high 16 bits and its fraction in the low: pixel 100 gives 100 << 16
      // | 1100, which the list shows as 100.1100.
      result->shadows[camera][0].setPpl(pixels[camera] << 16 | (pixels[camera] + 1000));
      work->scntCam[camera] = static_cast<std::uint16_t>(counts[camera]);
    }
    BroadcastEvent record;
    record.device = device_.get();
    thrower_.Throw(EBC_CALC_DONE, &record);
    session_.runUntilIdle();
  }
  // 0x300C1 is the status the four-camera tests use for an acceptable frame, with consecutive
  // centres pixel to pixel+3 for cameras 0 to 3.
  void ValidFrame(int pixel = 100) { Frame(0x300C1, {pixel, pixel + 1, pixel + 2, pixel + 3}); }
  // Counts every beep the session has recorded; tests compare against a count taken before the
  // step.
  size_t Beeps() const { return session_.beeps().size(); }
  void Click(int id) {
    session_.click(window(), id);
    session_.runUntilIdle();
  }
  // Each capture gets its own new frame, since the window refuses to take the same frame twice;
  // sample i (from 0) has camera 0 at 100+i.
  void CaptureSamples(int count) {
    for (int i = 0; i < count; ++i) {
      ValidFrame(100 + i);
      Click(ids::kButtonCapture);
    }
  }

  // Declared first so it is built before and destroyed after every other member.
  testkit::Session session_;
  test_support::RegisteredBroadcaster broadcaster_;
  Thrower thrower_;
  Owner owner_;
  std::shared_ptr<sim::Sensor> sensor_;
  std::unique_ptr<CTouchDevBase> device_;
  SensorSpec spec_{};
  std::unique_ptr<CDataSamplingDlg> window_;
};

TEST_F(DataSampling, OpensEmptyWithOnlyCaptureEnabled) {
  EXPECT_EQ(session_.findDialog(ids::kTemplate), window());
  EXPECT_EQ(session_.text(window(), ids::kCountLabel), u"Number of samples:  0");
  EXPECT_TRUE(session_.isEnabled(window(), ids::kButtonCapture));
  for (int id : {ids::kButtonClearAll, ids::kButtonCancelLast, ids::kButtonSave})
    EXPECT_FALSE(session_.isEnabled(window(), id)) << id;
  EXPECT_TRUE(GetWindowLongW(window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(GetWindowLongW(window(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

// Model 4 has two cameras; each case sends one frame and reads the status line it produces.
TEST_F(DataSampling, TwoCameraFramesAreJudgedByBothShadowBitsAndTheLineMargins) {
  Reopen(4);
  ASSERT_EQ(spec_.cameraCount, 2);
  const struct {
    std::uint32_t csts;
    int r, l;
    const char16_t* status;
  } cases[] = {
      {0xC1, 10, L() - 10, u"RL D"}, {0xC0, 10, L() - 10, u"RL -"}, {0xC1, 9, L() - 10, u"-- -"},
      {0xC1, 10, L() - 9, u"-- -"},  {0x41, 10, L() - 10, u"-- -"},
  };
  // The table shows a frame losing every mark when bit 0x80 is missing or either centre sits one
  // pixel inside the margins (R at 9, L at L()-9); clearing bit 0x01 alone turns only the D mark
  // into '-'.
  for (const auto& c : cases) {
    Frame(c.csts, {c.r, c.l});
    EXPECT_EQ(session_.text(window(), ids::kStatusLine), c.status) << c.csts << " " << c.r << " " << c.l;
  }
  // The last frame was not valid, but the first was taken within 700 ms: it is the one captured.
  Click(ids::kButtonCapture);
  // The listed sample is the 0xC0 frame, the latest one showing R and L; two-camera lines put lppl
  // (camera 1) before rppl (camera 0), each as pixel.fraction.
  EXPECT_EQ(session_.text(window(), ids::kList),
            u"01: csts=C0, lppl=" + Num(L() - 10) + u"." + Num(L() - 10 + 1000) + u", rppl=10.1010\r\n");
}

TEST_F(DataSampling, FourCameraFrameWithTwoShadowsOnOneCameraIsRefusedAndShowsTheCounts) {
  ASSERT_EQ(spec_.cameraCount, 4);
  // Camera 2's count of 2 shows as C2 in the status line and makes the frame unacceptable to
  // Capture.
  Frame(0x300C1, {100, 200, 300, 400}, {1, 1, 2, 1});
  EXPECT_EQ(session_.text(window(), ids::kStatusLine), u"L1 R1 C2 D1");
  const size_t before = Beeps();
  Click(ids::kButtonCapture);
  ASSERT_EQ(Beeps(), before + 1);
  // A refused capture sounds a 19000 Hz beep of 1 ms and adds nothing.
  EXPECT_EQ(session_.beeps().back().frequency, 19000u);
  EXPECT_EQ(session_.beeps().back().durationMs, 1u);
  EXPECT_EQ(window_->SampleCount(), 0);

  // Two camera bits are enough; a centre at 9 is not.
  Frame(0x10080, {100, 200, 300, 400}, {1, 1, 1, 1});
  Frame(0x00080, {100, 200, 300, 9}, {1, 1, 1, 1});
  EXPECT_EQ(session_.text(window(), ids::kStatusLine), u"L1 R1 C1 D1");
  Click(ids::kButtonCapture);
  // Capture falls back to the 0x10080 frame; four-camera lines name L, R, C, D as cameras 1, 0, 2,
  // 3, e.g. L:200.1200 comes from camera 1's 200.
  EXPECT_EQ(session_.text(window(), ids::kList),
            u"01:csts:10080, L:200.1200, R:100.1100, C:300.1300, D:400.1400\r\n");
}

// A window opened at the run-time clock's start has no sample yet: its empty holder must not pass
// for one taken at time 0.
TEST_F(DataSampling, CaptureNeedsAValidFrameOfTheLast700msAndTakesEachFrameOnce) {
  // This first click comes before any frame and is refused with a beep.
  const size_t before = Beeps();
  Click(ids::kButtonCapture);
  EXPECT_EQ(Beeps(), before + 1);
  EXPECT_EQ(window_->SampleCount(), 0);

  ValidFrame();
  Click(ids::kButtonCapture);
  EXPECT_EQ(window_->SampleCount(), 1);
  EXPECT_EQ(session_.text(window(), ids::kCountLabel), u"Number of samples:  1");
  EXPECT_TRUE(session_.isEnabled(window(), ids::kButtonCancelLast));
  EXPECT_TRUE(session_.isEnabled(window(), ids::kButtonClearAll));
  // Save stays off until 25 samples, as the next test shows.
  EXPECT_FALSE(session_.isEnabled(window(), ids::kButtonSave));
  // The same frame a second time is refused: each frame is taken only once.
  Click(ids::kButtonCapture);
  EXPECT_EQ(window_->SampleCount(), 1);
  EXPECT_EQ(Beeps(), before + 2);

  ValidFrame();
  // 701 ms after the frame is past the 700 ms limit, so this click is refused.
  session_.advance(701);
  Click(ids::kButtonCapture);
  EXPECT_EQ(window_->SampleCount(), 1);
  ValidFrame();
  // Exactly 700 ms is still accepted, so the limit is inclusive.
  session_.advance(700);
  Click(ids::kButtonCapture);
  EXPECT_EQ(window_->SampleCount(), 2);
  // The three refusals make the three beeps; accepted captures add none.
  EXPECT_EQ(Beeps(), before + 3);
}

TEST_F(DataSampling, SaveIsEnabledExactlyAtTwentyFiveSamples) {
  // 24 samples leave Save off; the 25th turns it on.
  CaptureSamples(24);
  EXPECT_FALSE(session_.isEnabled(window(), ids::kButtonSave));
  CaptureSamples(1);
  EXPECT_TRUE(session_.isEnabled(window(), ids::kButtonSave));
  EXPECT_EQ(session_.text(window(), ids::kCountLabel), u"Number of samples:  25");
  const size_t before = Beeps();
  // A 26th capture is refused with a beep: 25 is also the most the list takes.
  CaptureSamples(1);
  EXPECT_EQ(window_->SampleCount(), 25);
  EXPECT_EQ(Beeps(), before + 1);
  const std::u16string list = session_.text(window(), ids::kList);
  // The 25th sample came from the first frame of CaptureSamples(1), pixel 100, so its L (camera 1)
  // is 101 with fraction 1101.
  EXPECT_NE(list.find(u"25:csts:300C1, L:101.1101"), std::u16string::npos);

  // Dropping back to 24 turns Save off again and removes the 25th line.
  Click(ids::kButtonCancelLast);
  EXPECT_EQ(window_->SampleCount(), 24);
  EXPECT_FALSE(session_.isEnabled(window(), ids::kButtonSave));
  EXPECT_EQ(session_.text(window(), ids::kList).find(u"25:"), std::u16string::npos);
  // Clear All empties list and label and disables every button but Capture.
  Click(ids::kButtonClearAll);
  EXPECT_EQ(window_->SampleCount(), 0);
  EXPECT_EQ(session_.text(window(), ids::kList), u"");
  EXPECT_EQ(session_.text(window(), ids::kCountLabel), u"Number of samples:  0");
  for (int id : {ids::kButtonClearAll, ids::kButtonCancelLast, ids::kButtonSave})
    EXPECT_FALSE(session_.isEnabled(window(), id)) << id;
}

TEST_F(DataSampling, CancelLastDownToEmptyDisablesCancelAndClear) {
  CaptureSamples(2);
  Click(ids::kButtonCancelLast);
  // Cancel Last stays enabled while one sample remains.
  EXPECT_TRUE(session_.isEnabled(window(), ids::kButtonCancelLast));
  Click(ids::kButtonCancelLast);
  EXPECT_EQ(window_->SampleCount(), 0);
  EXPECT_FALSE(session_.isEnabled(window(), ids::kButtonCancelLast));
  EXPECT_FALSE(session_.isEnabled(window(), ids::kButtonClearAll));
  EXPECT_EQ(session_.text(window(), ids::kList), u"");
}

// The two-camera model gives the two-camera columns; the local time fixed here is what the dated
// file name is built from, as two-digit year, month, day, hour, minute and second.
TEST_F(DataSampling, SaveWritesTheSameLinesToTheDatedAndTheFixedFileThenEmptiesTheList) {
  Reopen(4);
  session_.setLocalTime({2026, 3, 0, 7, 9, 5, 4, 0});
  for (int i = 0; i < 25; ++i) {
    // Only the first sample has status 0x800000C1; R (camera 0) is 20+i and L (camera 1) stays
    // 300.
    Frame(i == 0 ? 0x800000C1u : 0xC0u, {20 + i, 300});
    Click(ids::kButtonCapture);
  }
  Click(ids::kButtonSave);

  const auto fixed = session_.sandbox() / "RES.dat";
  const auto dated = session_.sandbox() / "RES_260307_090504.dat";
  ASSERT_TRUE(std::filesystem::exists(fixed));
  ASSERT_TRUE(std::filesystem::exists(dated));
  const std::string text = ReadFile(fixed);
  EXPECT_EQ(ReadFile(dated), text);
  const std::vector<std::string> lines = Split(text, "\r\n");
  ASSERT_EQ(lines.size(), 27u);  // header, 25 samples, nothing after the last CR LF
  EXPECT_EQ(lines.back(), "");
  const std::vector<std::string> names = Split(lines[0], "\t");
  // 51 names for two cameras; names[13] is column 14. (L) and (H) name the low and high 16-bit
  // halves packed by Frame: lppl(L) holds the fraction 1300, lppl(H) the pixel 300.
  ASSERT_EQ(names.size(), 51u);
  EXPECT_EQ(names[1], "csts");
  EXPECT_EQ(names[13], "lppl(L)");
  EXPECT_EQ(names[30], "rppl(H)");
  EXPECT_EQ(names[50], "clk_end");

  // Column 2 the status word as a signed value, 14/15 L fraction and pixel, 30/31 R's; each
  // column is followed by a tab.
  std::vector<std::string> columns = Split(lines[1], "\t");
  // 52 parts because each of the 51 values ends in a tab, leaving an empty last part.
  ASSERT_EQ(columns.size(), 52u);
  EXPECT_EQ(columns.back(), "");
  for (int column = 1; column <= 51; ++column) {
    // 0x800000C1 read as a signed 32-bit number is 2147483841 - 4294967296 = -2147483455.
    const std::string expected = column == 2    ? "-2147483455"
                                 : column == 14 ? "1300"
                                 : column == 15 ? "300"
                                 : column == 30 ? "1020"
                                 : column == 31 ? "20"
                                                : "0";
    EXPECT_EQ(columns[column - 1], expected) << column;
  }
  // lines[25] is the 25th sample (i = 24); its field 30 is column 31, rppl(H), so 20 + 24 = 44.
  EXPECT_EQ(Split(lines[25], "\t")[30], "44");

  // A successful save empties the list, disables Save and shows one message box.
  EXPECT_EQ(window_->SampleCount(), 0);
  EXPECT_EQ(session_.text(window(), ids::kList), u"");
  EXPECT_FALSE(session_.isEnabled(window(), ids::kButtonSave));
  ASSERT_EQ(session_.messageBoxes().size(), 1u);
  const std::u16string message = session_.messageBoxes()[0].text;
  // The fixed file appears as a path ending in \RES.dat and CR LF, placed before the dated name,
  // which the count sentence follows.
  EXPECT_NE(message.find(u"\\RES.dat\r\n"), std::u16string::npos)
      << std::string(message.begin(), message.end());
  EXPECT_LT(message.find(u"RES.dat"),
            message.find(u"RES_260307_090504.dat\r\n2 file was output. Please check."));
}

// Default model 8 has four cameras, adding four names from cppl(L) at index 51 to dppl(H) at 54.
TEST_F(DataSampling, FourCameraFilesCarryTheCAndDColumns) {
  CaptureSamples(25);
  Click(ids::kButtonSave);
  const std::string text = ReadFile(session_.sandbox() / "RES.dat");
  const std::vector<std::string> lines = Split(text, "\r\n");
  ASSERT_EQ(lines.size(), 27u);
  const std::vector<std::string> names = Split(lines[0], "\t");
  ASSERT_EQ(names.size(), 55u);
  EXPECT_EQ(names[51], "cppl(L)");
  EXPECT_EQ(names[54], "dppl(H)");
  const std::vector<std::string> columns = Split(lines[1], "\t");
  ASSERT_EQ(columns.size(), 56u);
  // The first sample's C and D are cameras 2 and 3 at 102 and 103, each with fraction pixel +
  // 1000.
  EXPECT_EQ(columns[51], "1102");
  EXPECT_EQ(columns[52], "102");
  EXPECT_EQ(columns[53], "1103");
  EXPECT_EQ(columns[54], "103");
}

TEST_F(DataSampling, JapaneseResourcesGiveTheJapaneseSaveMessage) {
  // The language is set before any sample, and the save message then comes from the Japanese
  // resources.
  session_.setLanguage(plat::ResourceLanguage::Japanese);
  CaptureSamples(25);
  Click(ids::kButtonSave);
  ASSERT_EQ(session_.messageBoxes().size(), 1u);
  const std::u16string message = session_.messageBoxes()[0].text;
  EXPECT_NE(message.find(u".dat\r\nの2ファイルが出力されました。ご確認ください。"), std::u16string::npos);
}

// The files cannot be created (a folder is in the way): the samples stay and no success is shown.
TEST_F(DataSampling, SaveThatCannotCreateItsFilesKeepsTheSamples) {
  // A folder named RES.dat keeps the fixed file from being created.
  std::filesystem::create_directory(session_.sandbox() / "RES.dat");
  CaptureSamples(25);
  Click(ids::kButtonSave);
  EXPECT_EQ(window_->SampleCount(), 25);
  // Failure keeps the samples, so Save stays enabled for another try.
  EXPECT_TRUE(session_.isEnabled(window(), ids::kButtonSave));
  ASSERT_EQ(session_.messageBoxes().size(), 1u);
  EXPECT_EQ(session_.messageBoxes()[0].icon, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(session_.messageBoxes()[0].text.find(u"file was output"), std::u16string::npos);
}

// The owner closes and deletes the device while the save's message box is up: the window forgets
// it, so an event that still names that address is never taken for the device's.
TEST_F(DataSampling, ADeviceClosedWhileTheSaveMessageIsUpIsNeverReadAgain) {
  CaptureSamples(25);
  // Kept to name the device in events after it has been freed.
  CTouchDevBase* const gone = device_.get();
  // The answerer runs while the save's message box is up: it throws the closing for the device and
  // frees it before the box returns IDOK.
  plat::setMessageBoxAnswerer([&](const plat::MessageBoxRequest&) -> std::optional<int> {
    BroadcastEvent closing;
    closing.device = gone;
    thrower_.Throw(EBC_DEV_CLOSING, &closing);
    device_.reset();
    return IDOK;
  });
  Click(ids::kButtonSave);
  EXPECT_EQ(device_, nullptr);
  EXPECT_TRUE(std::filesystem::exists(session_.sandbox() / "RES.dat"));
  const std::u16string status = session_.text(window(), ids::kStatusLine);
  BroadcastEvent late;
  late.device = gone;
  // A late EBC_CALC_DONE naming the freed address must leave the status line as it was.
  thrower_.Throw(EBC_CALC_DONE, &late);
  session_.runUntilIdle();
  EXPECT_EQ(session_.text(window(), ids::kStatusLine), status);
}

// The disk fills up while the files are written: the failure is shown with its reason, the
// samples stay, the earlier RES.dat is whole and no half-written dated file is left.
TEST_F(DataSampling, SaveOntoAFullDiskKeepsTheSamplesAndTheEarlierFile) {
  // An earlier RES.dat whose content must survive the failed save.
  std::ofstream(session_.sandbox() / "RES.dat", std::ios::binary) << "earlier\r\n";
  CaptureSamples(25);
  plat::setFreeDiskSpace(2000);
  Click(ids::kButtonSave);
  // The limit is lifted before the first ASSERT, so a failing assertion cannot leave it in place
  // for later tests.
  plat::setFreeDiskSpace(std::nullopt);
  EXPECT_EQ(window_->SampleCount(), 25);
  ASSERT_EQ(session_.messageBoxes().size(), 1u);
  EXPECT_EQ(session_.messageBoxes()[0].icon, static_cast<UINT>(MB_ICONERROR));
  EXPECT_NE(session_.messageBoxes()[0].text.find(u"The disk is full."), std::u16string::npos);
  EXPECT_EQ(ReadFile(session_.sandbox() / "RES.dat"), "earlier\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(session_.sandbox()))
    EXPECT_EQ(entry.path().filename().string().rfind("RES_", 0), std::string::npos) << entry.path();
}

TEST_F(DataSampling, EmptyListRefusesCancelClearAndSaveWithABeep) {
  const size_t before = Beeps();
  // The disabled buttons are pressed the way a program would.
  for (int id : {ids::kButtonCancelLast, ids::kButtonClearAll, ids::kButtonSave}) {
    // WM_COMMAND is sent directly because disabled buttons take no clicks; each of the three
    // refusals beeps once.
    SendMessageW(window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    session_.runUntilIdle();
  }
  EXPECT_EQ(Beeps(), before + 3);
  EXPECT_TRUE(session_.messageBoxes().empty());
}

TEST_F(DataSampling, CloseBoxAsksTheOwnerAndLeavesTheWindowToIt) {
  // The close box only posts the end message to the owner; the window stays alive for the owner to
  // destroy.
  PostMessageW(window(), WM_CLOSE, 0, 0);
  session_.runUntilIdle();
  EXPECT_EQ(owner_.closed, 1);
  EXPECT_TRUE(IsWindow(window()));
}

}  // namespace
