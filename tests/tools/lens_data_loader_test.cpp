// The parameter window's lens-file button over simulated sensors: the file's values go pending on
// the lens pages, then reach the sensor or are dropped on the user's answer; files that lack a key
// or hold no usable number are refused without touching anything.
#include "tools/lens_data_loader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <string>

#include "param_window_support.h"
#include "plat/text_file.h"
#include "res/param_calib_ids.h"
#include "res/param_main_ids.h"
#include "support/odd_files.h"
#include "tools/param_calib_child_dlg.h"
#include "tools/param_main_dlg.h"
#include "win/file_dialog.h"
#include "win/message_box.h"

namespace {

using Lens = std::array<float, 10>;
using Keys = std::map<std::string, std::string>;

constexpr const char* kNames[] = {"cp", "p_h", "phy0", "a[0]", "a[1]", "a[2]", "a[3]", "a[4]", "a[5]"};
constexpr int kSlots[] = {0, 1, 3, 4, 5, 6, 7, 8, 9};
constexpr const char* kPrefixes = "rlcd";

// Distinct, exactly representable values for every camera and key.
Lens FileLens(int camera) {
  return {640.5f + camera, -0.25f * (camera + 1), 0, 0.125f + camera, 1.5f, -2.0f, 0.75f, 1e-3f, -4.0f, 8.0f};
}

Keys FileKeys(int cameras) {
  Keys keys;
  for (int camera = 0; camera < cameras; ++camera) {
    const Lens lens = FileLens(camera);
    for (int k = 0; k < 9; ++k) {
      char text[32];
      std::snprintf(text, sizeof text, "%.9g", static_cast<double>(lens[kSlots[k]]));
      keys[std::string(1, kPrefixes[camera]) + kNames[k]] = text;
    }
  }
  return keys;
}

class LensLoader : public param_test::LensTabFixture {
 protected:
  void open(int model) {
    LensTabFixture::open(model);
    cameras_ = device_->GetSpec()->cameraCount;
    // An x offset the file cannot carry: after Yes it must be 0.
    for (int camera = 0; camera < cameras_; ++camera) {
      Lens values = deviceLens(camera);
      values[2] = 3.5f;
      device_->SetLensParams(camera, values.data(), 0);
    }
  }
  std::u16string writeFile(const Keys& keys) {
    const auto path = session_.sandbox() / "lens.prm";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "[Other]\r\nrcp=1\r\n[Parameters]\r\n";
    for (const auto& [key, value] : keys) out << key << "=" << value << "\r\n";
    return path.u16string();
  }
  // Chooses the file, answers the question (when asked) and waits for the button's work.
  void readLensFile(const std::u16string& path, int answer) {
    session_.answerFileDialog(path);
    session_.answerMessageBox(answer);
    session_.click(window_->GetSafeHwnd(), res::param_main::kReadLensData);
    session_.runUntilIdle();
  }
  Lens deviceLens(int camera) const {
    Lens lens{};
    device_->GetLensParams(camera, lens.data());
    return lens;
  }
  Lens sensorLens(int camera) const {
    const sim::LensDefaults l = sensor_->settings().cameras[camera].lens;
    return {l.cp, l.p_h, l.xOffset, l.phy0, l.a[0], l.a[1], l.a[2], l.a[3], l.a[4], l.a[5]};
  }
  std::u16string cpText(int camera) {
    return session_.text(lens(camera)->GetSafeHwnd(), res::param_calib::kCpEdit);
  }

  int cameras_ = 0;
};

TEST_F(LensLoader, YesSendsEveryCamerasFileValuesWithAZeroXOffset) {
  open(1);
  ASSERT_EQ(cameras_, 2);
  // Written for a four-camera sensor, read on a two-camera one: only r and l count.
  readLensFile(writeFile(FileKeys(4)), IDYES);

  ASSERT_EQ(session_.fileDialogs().size(), 1u);
  const auto& asked = session_.fileDialogs()[0];
  EXPECT_TRUE(asked.open);
  // The program folder, in the system's form with its trailing separator.
  std::u16string folder = asked.initialFolder;
  std::replace(folder.begin(), folder.end(), u'\\', u'/');
  EXPECT_EQ(folder, session_.sandbox().u16string() + u"/");
  EXPECT_EQ(asked.fileName, u"LensData.prm");
  EXPECT_EQ(asked.defaultExt, u"");
  ASSERT_EQ(asked.filters.size(), 2u);
  EXPECT_EQ(asked.filters[0],
            std::make_pair(std::u16string(u"Lens Parameter Files (*.prm)"), std::u16string(u"*.prm")));
  EXPECT_EQ(asked.filters[1], std::make_pair(std::u16string(u"All Files (*.*)"), std::u16string(u"*.*")));
  EXPECT_TRUE(asked.flags & OFN_FILEMUSTEXIST);
  EXPECT_TRUE(asked.flags & OFN_PATHMUSTEXIST);
  EXPECT_TRUE(asked.flags & OFN_HIDEREADONLY);

  ASSERT_EQ(session_.messageBoxes().size(), 1u);
  EXPECT_EQ(session_.messageBoxes()[0].text, u" Apply the read correction data ?");
  EXPECT_EQ(session_.messageBoxes()[0].buttons, static_cast<UINT>(MB_YESNO));

  EXPECT_FALSE(sent().empty());
  for (int camera = 0; camera < 2; ++camera) {
    EXPECT_EQ(deviceLens(camera), FileLens(camera)) << camera;
    EXPECT_EQ(sensorLens(camera), FileLens(camera)) << camera;
    EXPECT_FALSE(lens(camera)->IsPending());
  }
  EXPECT_EQ(cpText(0), u"640.5");
  EXPECT_EQ(cpText(1), u"641.5");
}

TEST_F(LensLoader, NoLeavesTheSensorAndTheDeviceAsTheyWere) {
  open(8);
  ASSERT_EQ(cameras_, 4);
  Lens before[4];
  std::u16string shown[4];
  for (int camera = 0; camera < 4; ++camera) {
    before[camera] = deviceLens(camera);
    shown[camera] = cpText(camera);
  }
  readLensFile(writeFile(FileKeys(4)), IDNO);
  ASSERT_EQ(session_.messageBoxes().size(), 1u);
  EXPECT_TRUE(sent().empty());
  for (int camera = 0; camera < 4; ++camera) {
    EXPECT_EQ(deviceLens(camera), before[camera]) << camera;
    EXPECT_FALSE(lens(camera)->IsPending());
    EXPECT_EQ(cpText(camera), shown[camera]);
  }
}

TEST_F(LensLoader, CancellingTheDialogReadsNothing) {
  open(1);
  session_.answerFileDialog(u"");
  session_.click(window_->GetSafeHwnd(), res::param_main::kReadLensData);
  session_.runUntilIdle();
  EXPECT_EQ(session_.fileDialogs().size(), 1u);
  EXPECT_TRUE(session_.messageBoxes().empty());
  EXPECT_TRUE(sent().empty());
}

// Each broken file is refused with the first bad key named, before any page shows a value: a key
// that is missing, or a value no lens can have.
TEST_F(LensLoader, FilesWithAMissingKeyOrNoUsableNumberAreRefused) {
  open(1);
  const Lens before = deviceLens(1);
  const struct {
    const char* key;
    const char* value;  // null: the key is left out
    std::u16string message;
  } cases[] = {
      {"la[5]", nullptr, u"Key la[5] not found."},
      {"rphy0", "invalid", u"Key rphy0 not found."},
      {"rcp", "1e999", u"Key rcp value can not be read."},
      {"la[2]", "-1e999", u"Key la[2] value can not be read."},
      {"lp_h", "1e39", u"Key lp_h value can not be read."},
      {"ra[0]", "nan", u"Key ra[0] value can not be read."},
      {"ra[1]", "inf", u"Key ra[1] value can not be read."},
      // Beyond the fixed-point lens: an angle offset of 1000 rad, a centre of 32768 pixels.
      {"rphy0", "1000", u"Key rphy0 value can not be read."},
      {"la[4]", "-512", u"Key la[4] value can not be read."},
      {"lcp", "32768", u"Key lcp value can not be read."},
  };
  for (const auto& c : cases) {
    Keys keys = FileKeys(2);
    if (c.value)
      keys[c.key] = c.value;
    else
      keys.erase(c.key);
    const size_t boxes = session_.messageBoxes().size();
    readLensFile(writeFile(keys), IDOK);
    ASSERT_EQ(session_.messageBoxes().size(), boxes + 1) << c.key;
    EXPECT_EQ(session_.messageBoxes().back().text, c.message);
    EXPECT_EQ(session_.messageBoxes().back().buttons, static_cast<UINT>(MB_OK));
    EXPECT_FALSE(lens(0)->IsPending());
    EXPECT_FALSE(lens(1)->IsPending());
    EXPECT_TRUE(sent().empty()) << c.key;
    EXPECT_EQ(deviceLens(1), before);
  }
}

TEST_F(LensLoader, ReadingIgnoresCaseAndBlanksAndReadsTextWithoutANumberAsZero) {
  Keys keys = FileKeys(1);
  keys["RCP"] = " 12.5 ";
  keys.erase("rcp");
  keys["rp_h"] = "abc";
  keys["rphy0"] = "";
  keys["ra[3]"] = "1,5";
  const auto path = session_.sandbox() / "lens.ini";
  {
    std::ofstream out(path, std::ios::binary);
    out << "[PARAMETERS]\r\n";
    for (const auto& [key, value] : keys) out << key << "=" << value << "\r\n";
  }
  float values[10];
  std::fill(std::begin(values), std::end(values), 7.0f);
  CString error;
  ASSERT_EQ(CLensDataLoader::ReadCameraLens(path.u16string().c_str(), 0, values, error), 1);
  Lens expected = FileLens(0);
  expected[0] = 12.5f;
  expected[1] = 0.0f;  // p_h: no number
  expected[3] = 0.0f;  // phy0: empty
  expected[7] = 1.0f;  // a[3]: the conversion stops at the comma
  EXPECT_EQ(Lens(std::to_array(values)), expected);

  // A camera the loader does not know: no values, no text.
  EXPECT_EQ(CLensDataLoader::ReadCameraLens(path.u16string().c_str(), 4, values, error), 0);
  EXPECT_EQ(CLensDataLoader::ReadCameraLens(path.u16string().c_str(), -1, values, error), 0);
  EXPECT_TRUE(error.IsEmpty());
}

TEST_F(LensLoader, AParameterFileSavedByTheProgramServesAsALensFile) {
  open(8);
  Lens saved[4];
  for (int camera = 0; camera < 4; ++camera) {
    saved[camera] = FileLens(camera);
    device_->SetLensParams(camera, saved[camera].data(), 0);
  }
  const auto path = (session_.sandbox() / "saved.prm").u16string();
  ASSERT_TRUE(device_->SaveParamFile(path.c_str()));
  for (int camera = 0; camera < 4; ++camera) {
    Lens other = saved[camera];
    other[0] = 100.0f;
    device_->SetLensParams(camera, other.data(), 0);
  }
  sensor_->traffic().clear();
  readLensFile(path, IDYES);
  EXPECT_FALSE(sent().empty());
  for (int camera = 0; camera < 4; ++camera) {
    EXPECT_EQ(deviceLens(camera), saved[camera]) << camera;
    EXPECT_EQ(sensorLens(camera), saved[camera]) << camera;
  }
}

// A lens file that is a FIFO or past the size limit is not read: its keys are missing, and
// nothing is shown or sent.
TEST_F(LensLoader, WhatIsNoLensFileIsRefused) {
  open(1);
  const auto fifo = session_.sandbox() / "fifo.prm";
  test_support::makeFifo(fifo);
  const auto big = session_.sandbox() / "big.prm";
  test_support::writeFileOfSize(big, plat::kMaxTextFileBytes + 1);
  {
    std::ofstream out(big, std::ios::binary | std::ios::in | std::ios::out);
    out << "[Parameters]\r\n";
    for (const auto& [key, value] : FileKeys(2)) out << key << "=" << value << "\r\n";
  }
  for (const auto& path : {fifo, big}) {
    SCOPED_TRACE(path.filename().string());
    const size_t boxes = session_.messageBoxes().size();
    {
      const test_support::FifoWatch watch(fifo);
      readLensFile(path.u16string(), IDOK);
    }
    ASSERT_EQ(session_.messageBoxes().size(), boxes + 1);
    EXPECT_EQ(session_.messageBoxes().back().text, u"Key rcp not found.");
    EXPECT_FALSE(lens(0)->IsPending());
    EXPECT_TRUE(sent().empty());
  }
}

}  // namespace
