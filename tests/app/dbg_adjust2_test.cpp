// The row-profile adjust window over a simulated sensor, opened and closed through the hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/dbg_adjust2_dlg.h"
#include "app/hub_factory.h"
#include "app/hub_messages.h"
#include "app/main_dlg.h"
#include "device/dev_record.h"
#include "engine/calc_records.h"
#include "res/dbg_adjust2_child_ids.h"
#include "res/dbg_adjust2_ids.h"
#include "res/resources.h"
#include "support/wave_view_support.h"

namespace {

namespace profile = res::dbg_adjust2;
namespace profile_canvas = res::dbg_adjust2_child;

// Adds the row-profile window to the wave-view fixture: the hub opens it into
// HUB_SLOT_ADJUST_DEBUG2 on WM_HUB_OPEN_ADJUST_DEBUG2, and each test works on it from the steps
// given to Run.
class RowProfile : public wave_test::WaveViewFixture {
 protected:
  void SetUp() override {
    WaveViewFixture::SetUp();
    res::InstallRowProfileDialogs();
    SetHubWindowFactory(HUB_SLOT_ADJUST_DEBUG2, MakeHubWindowFactory<CDbgAdjust2Dlg>());
    SetThrowerPostTarget(&hub);
    // Clearing the remembered corner to kNoPosition makes every test start without a saved
    // position; the first test checks that closing sets one.
    CDbgAdjust2Dlg::SetRememberedTopLeft({CDbgAdjust2Dlg::kNoPosition, CDbgAdjust2Dlg::kNoPosition});
  }
  void TearDown() override {
    // Undoes SetUp in reverse order before the base fixture tears down.
    SetThrowerPostTarget(nullptr);
    ResetHubWindowFactories();
    WaveViewFixture::TearDown();
  }

  // The tests put each check that needs the window to have handled earlier lines into a later
  // step.
  void Run(std::vector<std::function<void()>> steps) {
    RunHubWith(hub, WM_HUB_OPEN_ADJUST_DEBUG2, std::move(steps));
  }
  // Null while the slot is empty, as after the window closes.
  CDbgAdjust2Dlg* Window() const {
    return dynamic_cast<CDbgAdjust2Dlg*>(hub.GetSlot(HUB_SLOT_ADJUST_DEBUG2));
  }
  void Click(int id) {
    // Checks the chosen radio among kModeSum to kModeSegment as a real click would, then sends the
    // BN_CLICKED the window acts on.
    Window()->CheckRadioButton(profile::kModeSum, profile::kModeSegment, id);
    Window()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  int Selection() {
    return static_cast<int>(Window()->SendDlgItemMessage(profile::kIndex, CB_GETCURSEL, 0, 0));
  }
  // One full line of pixelsPerLine pixels, all at level.
  std::vector<BYTE> Line(BYTE level) { return std::vector<BYTE>(device->GetSpec()->pixelsPerLine, level); }
  const CamCalcParams& Detection(int camera) {
    // The camera's detection parameters; first and last bound the part of the line the sums count.
    return DevRecord<DevRecordTable::kCalcParams>(*device).cam[camera];
  }

  CMainDlg hub;
};

TEST_F(RowProfile, SumsRowsOnePerComputeIgnoresRowsAboveTheImageAndClosesWithTheDevice) {
  Connect(1);
  const int rows = device->GetSpec()->imageRows;
  // The sums below come out as windowPixels times level / 8: level 16 gives x2, level 80 gives
  // x10.
  const DWORD windowPixels = Detection(0).last - Detection(0).first;
  std::vector<BYTE> bright = Line(80), dim = Line(16), over = Line(255);
  Run({[&] {
         ASSERT_NE(Window(), nullptr);
         CDbgAdjust2ChildDlg* r = Window()->GetChild(0);
         ASSERT_NE(r, nullptr);
         // The first row is taken; the next one of the camera arrives while it is still waiting.
         ThrowLine(EBC_DEV_GOT_SINGLE_LINE, 0, 40, dim);
         ThrowLine(EBC_DEV_GOT_SINGLE_LINE, 0, 41, bright);
         // Row 41 arrives while row 40 is still pending, so it is dropped and reads 0 in the next
         // step.
         EXPECT_TRUE(r->IsBusy());
       },
       [&] {
         CDbgAdjust2ChildDlg* r = Window()->GetChild(0);
         EXPECT_FALSE(r->IsBusy());
         EXPECT_EQ(r->GetValue(40), windowPixels * 2);
         EXPECT_EQ(r->GetValue(41), 0u);
         // Row rows + 1 lies above the image: it is ignored, so the guide stays at 40 and nothing
         // is pending.
         ThrowLine(EBC_DEV_GOT_SINGLE_LINE, 0, rows + 1, over);
       },
       [&] {
         CDbgAdjust2ChildDlg* r = Window()->GetChild(0);
         EXPECT_EQ(r->GetGuideRow(), 40);
         EXPECT_FALSE(r->IsBusy());
         // The top row of the image has its place.
         ThrowLine(EBC_DEV_GOT_SINGLE_LINE, 0, rows, bright);
       },
       [&] {
         CDbgAdjust2ChildDlg* r = Window()->GetChild(0);
         EXPECT_EQ(r->GetValue(rows), windowPixels * 10);
         EXPECT_EQ(r->GetMaxSum(), windowPixels * 10);
         // The guide row follows the row with the largest sum.
         EXPECT_EQ(r->GetGuideRow(), rows);
         // Camera L's child saw none of camera R's rows.
         EXPECT_EQ(Window()->GetChild(1)->GetValue(40), 0u);
         session.advance(100);
         // Row number r is plotted at y = rows - r, its sum shifted right by 7; the lower guide
         // lies half the 2D window below the brightest row.
         const QImage canvas = session.capture(session.control(r->m_hWnd, profile_canvas::kCanvas));
         // Row rows is plotted at y 0, its x being (windowPixels x 10) >> 7.
         EXPECT_EQ(wave_test::PixelAt(canvas, static_cast<int>((windowPixels * 10) >> 7), 0),
                   CDbgAdjust2ChildDlg::kProfileColor);
         // One point per row: row 40's value stands alone on its line, not joined to row 39's 0.
         std::vector<int> onRow40;
         for (int x = 0; x < canvas.width(); ++x)
           if (wave_test::PixelAt(canvas, x, rows - 40) == CDbgAdjust2ChildDlg::kProfileColor)
             onRow40.push_back(x);
         EXPECT_EQ(onRow40, std::vector<int>{static_cast<int>((windowPixels * 2) >> 7)});
         // With the brightest row at y 0, the lower guide lies at y = h; more than 20
         // guide-coloured pixels on that line count as the guide being drawn.
         const int h = DevRecord<DevRecordTable::kDeviceCapture>(*device).windowRows / 2;
         int guide = 0;
         for (int x = 0; x < canvas.width(); ++x)
           guide += wave_test::PixelAt(canvas, x, h) == CDbgAdjust2ChildDlg::kGuideColor;
         EXPECT_GT(guide, 20);
         BroadcastEvent record;
         record.device = device.get();
         // The device's closing closes the window, which remembers its position as it goes.
         device->Throw(EBC_DEV_CLOSING, &record);
       },
       [&] { EXPECT_EQ(Window(), nullptr); }});
  EXPECT_NE(CDbgAdjust2Dlg::GetRememberedTopLeft().x, CDbgAdjust2Dlg::kNoPosition);
}

TEST_F(RowProfile, ModeSwitchesCarryTheIndexAndPixelAndSegmentValuesFollow) {
  Connect(1);
  const int segmentWidth = device->GetSpec()->segmentWidth;  // 32
  std::vector<BYTE> line = Line(0);
  // Pixel 37 alone is 200; pixels 96..127 of segment 3 each hold their own index.
  line[37] = 200;
  for (int p = 3 * segmentWidth; p < 4 * segmentWidth; ++p)
    line[static_cast<size_t>(p)] = static_cast<BYTE>(p);
  Run({[&] {
         ASSERT_NE(Window(), nullptr);
         EXPECT_EQ(Selection(), 0);
         // In pixel mode the index chosen next applies to both children.
         Click(profile::kModePixel);
         Window()->SendDlgItemMessage(profile::kIndex, CB_SETCURSEL, 37, 0);
         Window()->SendMessage(WM_COMMAND, MAKEWPARAM(profile::kIndex, CBN_SELCHANGE), 0);
         EXPECT_EQ(Window()->GetChild(0)->GetMode(), 1);
         EXPECT_EQ(Window()->GetChild(1)->GetIndex(), 37);
         ThrowLine(EBC_DEV_GOT_SINGLE_LINE, 0, 5, line);
       },
       [&] {
         EXPECT_EQ(Window()->GetChild(0)->GetValue(5), 200u);
         Click(profile::kModeSegment);
         // Switching to segments turns pixel 37 into its segment, 37 / 32 = 1.
         EXPECT_EQ(Selection(), 37 / segmentWidth);
         Click(profile::kModePixel);
         // Back to pixels, the segment becomes its first pixel, 1 x 32 = 32.
         EXPECT_EQ(Selection(), segmentWidth);
         Click(profile::kModeSegment);
         Window()->SendDlgItemMessage(profile::kIndex, CB_SETCURSEL, 3, 0);
         Window()->SendMessage(WM_COMMAND, MAKEWPARAM(profile::kIndex, CBN_SELCHANGE), 0);
         EXPECT_EQ(Window()->GetChild(0)->GetMode(), 2);
         ThrowLine(EBC_DEV_GOT_SINGLE_LINE, 0, 6, line);
       },
       [&] {
         // Segment 3 (pixels 96..127, each its own number) counts only from the window's start.
         const int from = std::max<int>(3 * segmentWidth, Detection(0).first);
         const int to = 4 * segmentWidth - 1;
         // The segment value is the integer mean of its counted pixels, (from + to) / 2 for
         // consecutive values: with from at 96 this is (96 + 127) / 2 = 111.
         EXPECT_EQ(Window()->GetChild(0)->GetValue(6), static_cast<DWORD>((from + to) / 2));
         Click(profile::kModeSum);
         // Sum mode resets the selection to 0.
         EXPECT_EQ(Selection(), 0);
         EXPECT_EQ(Window()->GetChild(0)->GetMode(), 0);
         // IDCANCEL closes the window, emptying the slot.
         Window()->SendMessage(WM_COMMAND, IDCANCEL, 0);
       },
       [&] { EXPECT_EQ(Window(), nullptr); }});
}

}  // namespace
