/*
 * Drives the hub dialog, CMainDlg, modally through testkit::Session steps that post messages to
 * it. Recording placeholder windows in every slot log construction counts and deletion order. One
 * data-driven test runs many scripts, each on a fresh hub, and checks which slots stay open, which
 * are deleted and in what order, whether the hub ended, and that every window made is deleted
 * exactly once. The fixture tests check the device and parents given to each window, bringing an
 * open window to the front, a window whose template is missing, a placeholder's close box, and
 * deletion order when the hub is destroyed with windows still open.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/hub_messages.h"
#include "hub_support.h"
#include "win/window.h"

namespace {

using hub_test::fakeDevice;
using hub_test::HubFixture;

// A message to post to the hub; omitted parameters are 0.
struct Post {
  UINT message;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Open messages carry the device in wParam; open-by-kind messages carry the kind in wParam and the
// device in lParam, hence the two forms.
WPARAM dev() {
  return reinterpret_cast<WPARAM>(fakeDevice());
}
LPARAM devL() {
  return reinterpret_cast<LPARAM>(fakeDevice());
}

// Every open message with the slot it fills, in an order in which no open closes an earlier one.
std::vector<Post> openEverythingBut(int leftOut) {
  // The quad view (15) comes first because, as the scripts show, opening it deletes the waveform
  // window (2) and the 2D image (1); opened any later it would close them.
  const std::vector<std::pair<int, Post>> opens{
      {15, {WM_HUB_OPEN_KIND, HUB_KIND_QUAD_DEMO, devL()}},
      {1, {WM_HUB_OPEN_2D_IMAGE, dev()}},
      {2, {WM_HUB_OPEN_WAVE_VIEW, dev()}},
      {3, {WM_HUB_OPEN_PARAMETERS, dev()}},
      {4, {WM_HUB_OPEN_SENSOR_ADJUST, dev()}},
      {5, {WM_HUB_OPEN_ADJUST_DEBUG, dev()}},
      {6, {WM_HUB_OPEN_KIND, HUB_KIND_CALIBRATION_PANEL, devL()}},
      {7, {WM_HUB_OPEN_KIND, HUB_KIND_FACTORY_SETTINGS, devL()}},
      {8, {WM_HUB_OPEN_CALC_DEBUG, dev()}},
      {9, {WM_HUB_OPEN_XY_PLOT, dev()}},
      {10, {WM_HUB_OPEN_ADJUST_DEBUG2, dev()}},
      {11, {WM_HUB_OPEN_KIND, HUB_KIND_ALL_LINE_VIEW, devL()}},
      {14, {WM_HUB_OPEN_KIND, HUB_KIND_WAVE_VIEW_Q, devL()}},
  };
  std::vector<Post> posts;
  for (const auto& [slot, post] : opens)
    if (slot != leftOut) posts.push_back(post);
  return posts;
}

// One scenario: its setup posts are handled, then its actions, then the resulting state is
// compared with the expected fields.
struct Script {
  std::string name;
  std::vector<Post> setup;    // handled first
  std::vector<Post> actions;  // then these
  std::set<int> openAfter;    // slots open after the actions (when the hub still runs)
  std::vector<int> deleted;   // slots deleted by the actions, in order
  bool ends = false;          // the actions end the hub
  // Left at -1 when the total number of constructions is not checked.
  int constructions = -1;     // windows made in all, when it matters
};

class HubScripts : public ::testing::Test {
 protected:
  void SetUp() override { res::InstallResources(res::Program::Halvex); }
  // Restores the placeholder factories so later tests do not build windows that hold a Record that
  // no longer exists.
  void TearDown() override { ResetHubWindowFactories(); }
  testkit::Session session;
};

TEST_F(HubScripts, OpenBringToFrontDeleteAndEndAsTheMessagesSay) {
  // Slot 0 is always the monitor window, made when the hub starts, so it appears in every set of
  // open slots unless the hub ended.
  const std::vector<Script> scripts{
      {"the first window is the monitor", {}, {}, {0}, {}},
      {"a second open brings the window to the front",
       {{WM_HUB_OPEN_WAVE_VIEW, dev()}},
       {{WM_HUB_OPEN_WAVE_VIEW, dev()}, {WM_HUB_OPEN_WAVE_VIEW, 0}},
       {0, 2},
       {},
       false,
       2},
      {"open by kind with no device does nothing, not even closing",
       {{WM_HUB_OPEN_2D_IMAGE, dev()}, {WM_HUB_OPEN_WAVE_VIEW, dev()}},
       {{WM_HUB_OPEN_KIND, HUB_KIND_QUAD_DEMO, 0}, {WM_HUB_OPEN_KIND, HUB_KIND_CALIBRATION_PANEL, 0}},
       {0, 1, 2},
       {}},
      {"opening the quad view deletes the waveform window, then the 2D image",
       {{WM_HUB_OPEN_2D_IMAGE, dev()}, {WM_HUB_OPEN_WAVE_VIEW, dev()}},
       {{WM_HUB_OPEN_KIND, HUB_KIND_QUAD_DEMO, devL()}},
       {0, 15},
       {2, 1}},
      {"opening the waveform window without a device still closes the quad view",
       {{WM_HUB_OPEN_KIND, HUB_KIND_QUAD_DEMO, devL()}},
       {{WM_HUB_OPEN_WAVE_VIEW, 0}},
       {0},
       {15}},
      {"the waveform window and the quad view replace each other",
       {{WM_HUB_OPEN_WAVE_VIEW, dev()}},
       {{WM_HUB_OPEN_KIND, HUB_KIND_QUAD_DEMO, devL()}, {WM_HUB_OPEN_WAVE_VIEW, dev()}},
       {0, 2},
       {2, 15},
       false,
       4},
      {"closing the waveform window closes the 2D image after it",
       {{WM_HUB_OPEN_2D_IMAGE, dev()}, {WM_HUB_OPEN_WAVE_VIEW, dev()}},
       {{WM_HUB_CLOSE_WAVE_VIEW}},
       {0},
       {2, 1}},
      {"kind 3 closes the same two",
       {{WM_HUB_OPEN_2D_IMAGE, dev()}, {WM_HUB_OPEN_WAVE_VIEW, dev()}},
       {{WM_HUB_CLOSE_KIND, HUB_KIND_WAVE_VIEW}},
       {0},
       {2, 1}},
      {"one close per slot",
       openEverythingBut(2),
       {{WM_HUB_CLOSE_2D_IMAGE},
        {WM_HUB_CLOSE_PARAMETERS},
        {WM_HUB_CLOSE_SENSOR_ADJUST},
        {WM_HUB_CLOSE_ADJUST_DEBUG},
        {WM_HUB_CLOSE_KIND, HUB_KIND_CALIBRATION_PANEL},
        {WM_HUB_CLOSE_KIND, HUB_KIND_FACTORY_SETTINGS},
        {WM_HUB_CLOSE_CALC_DEBUG},
        {WM_HUB_CLOSE_XY_PLOT},
        {WM_HUB_CLOSE_ADJUST_DEBUG2},
        {WM_HUB_CLOSE_KIND, HUB_KIND_ALL_LINE_VIEW},
        {WM_HUB_CLOSE_KIND, HUB_KIND_WAVE_VIEW_Q},
        {WM_HUB_CLOSE_KIND, HUB_KIND_QUAD_DEMO}},
       {0},
       {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15}},
      {"kinds 2, 5 and 9 close their slots",
       {{WM_HUB_OPEN_2D_IMAGE, dev()}, {WM_HUB_OPEN_PARAMETERS, dev()}, {WM_HUB_OPEN_XY_PLOT, dev()}},
       {{WM_HUB_CLOSE_KIND, HUB_KIND_XY_PLOT},
        {WM_HUB_CLOSE_KIND, HUB_KIND_2D_IMAGE},
        {WM_HUB_CLOSE_KIND, HUB_KIND_PARAMETERS}},
       {0},
       {9, 1, 3}},
      {"kinds outside the table and empty slots are ignored",
       {{WM_HUB_OPEN_2D_IMAGE, dev()}},
       {{WM_HUB_OPEN_KIND, 1, devL()},
        {WM_HUB_OPEN_KIND, 4, devL()},
        {WM_HUB_OPEN_KIND, HUB_KIND_2D_IMAGE, devL()},
        {WM_HUB_OPEN_KIND, 99, devL()},
        {WM_HUB_CLOSE_KIND, 6},
        {WM_HUB_CLOSE_KIND, 10},
        {WM_HUB_CLOSE_KIND, 0},
        {WM_HUB_CLOSE_PARAMETERS},
        {WM_HUB_CLOSE_KIND, HUB_KIND_WAVE_VIEW_Q}},
       {0, 1},
       {},
       false,
       2},
      {"Enter and Esc do not end the hub",
       {},
       {{WM_COMMAND, IDOK}, {WM_COMMAND, IDCANCEL}, {WM_CLOSE}},
       {0},
       {}},
      {"close all deletes slots 1 to 11, 14, 15 and then the monitor, then ends",
       openEverythingBut(2),
       {{WM_HUB_CLOSE_ALL}},
       {},
       {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 0},
       true},
      {"close all with the waveform window open",
       openEverythingBut(15),
       {{WM_HUB_CLOSE_ALL}},
       {},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 0},
       true},
      {"closing kind 12 with the wizard slot empty still ends the program",
       {{WM_HUB_OPEN_2D_IMAGE, dev()}},
       {{WM_HUB_CLOSE_KIND, HUB_KIND_TUNING_WIZARD}},
       {},
       {0, 1},
       true},
      {"closing kind 13 ends the program", {}, {{WM_HUB_CLOSE_KIND, HUB_KIND_CCM_VIEWER}}, {}, {0}, true},
  };

  // Each script gets its own Record, its own hub and its own three session steps: setup, actions,
  // then observe and end.
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    hub_test::Record record;
    hub_test::installRecordingWindows(record);
    CMainDlg hub;
    SetThrowerPostTarget(&hub);
    const auto postAll = [&hub](const std::vector<Post>& posts) {
      for (const Post& p : posts) hub.PostMessage(p.message, p.wParam, p.lParam);
    };
    std::set<int> open;
    std::vector<int> deleted;
    bool observed = false;
    size_t deletedBefore = 0;
    // Setup is posted in its own step so its messages are handled before deletedBefore is sampled,
    // and only deletions caused by the actions are compared.
    session.later([&] { postAll(script.setup); });
    session.later([&] {
      deletedBefore = record.deleted.size();
      postAll(script.actions);
    });
    session.later([&] {
      // If the actions ended the hub, its window is gone; observed stays false, which is how
      // script.ends is checked.
      if (!hub.m_hWnd) return;
      observed = true;
      for (int slot = 0; slot < HUB_SLOT_COUNT; ++slot)
        if (hub.GetSlot(slot)) open.insert(slot);
      deleted.assign(record.deleted.begin() + static_cast<long>(deletedBefore), record.deleted.end());
      hub.PostMessage(WM_HUB_END);
    });
    // The hub returns IDCANCEL both when WM_HUB_END arrives and when the actions end it.
    EXPECT_EQ(hub.DoModal(), IDCANCEL);
    // When the actions ended the hub, deletions are taken after DoModal returns, so they include
    // the monitor window deleted at the end.
    if (!observed)
      deleted.assign(record.deleted.begin() + static_cast<long>(deletedBefore), record.deleted.end());
    // Drains any step still queued; the observe step returns at once when the hub has no window.
    session.runUntilIdle();

    EXPECT_EQ(!observed, script.ends);
    if (!script.ends) {
      EXPECT_EQ(open, script.openAfter);
    }
    EXPECT_EQ(deleted, script.deleted);
    if (script.constructions >= 0) {
      int made = 0;
      for (int n : record.constructed) made += n;
      EXPECT_EQ(made, script.constructions);
    }
    // After WM_HUB_END nothing is left: every window made was deleted once.
    for (int slot = 0; slot < HUB_SLOT_COUNT; ++slot) EXPECT_EQ(hub.GetSlot(slot), nullptr) << slot;
    int made = 0;
    for (int n : record.constructed) made += n;
    // The number of deletions equals the total of constructions, so no window is leaked or deleted
    // twice.
    EXPECT_EQ(record.deleted.size(), static_cast<size_t>(made));
    // Cleared before the hub goes out of scope, so the next script never posts to a destroyed hub.
    SetThrowerPostTarget(nullptr);
  }
}

// Gives the slot's window as T, or nullptr when the slot is empty or holds another type.
template <class T = hub_test::RecordingWindow>
T* slotWindow(const CMainDlg& hub, int slot) {
  return dynamic_cast<T*>(hub.GetSlot(slot));
}

class Hub : public HubFixture {};

// The monitor window is made with no device and no create parent, but its m_pParentWnd is still
// the hub.
TEST_F(Hub, HidesAndDisablesItselfAndMakesTheFirstWindowWithoutDeviceOrParent) {
  run({[&] {
    EXPECT_FALSE(hub.IsWindowVisible());
    EXPECT_FALSE(hub.IsWindowEnabled());
    auto* monitor = slotWindow(hub, HUB_SLOT_MONITOR);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->Device(), nullptr);
    EXPECT_EQ(monitor->CreateParent(), nullptr);
    EXPECT_EQ(monitor->m_pParentWnd, &hub);
    EXPECT_TRUE(monitor->IsWindowVisible());
  }});
}

// A hub that ends without WM_HUB_END (a test's teardown, an early end of the program) still
// deletes the windows that borrow the monitor window's device before the monitor window.
TEST_F(HubScripts, AHubEndingWithWindowsOpenDeletesTheBorrowersBeforeTheMonitor) {
  hub_test::Record record;
  hub_test::installRecordingWindows(record);
  {
    CMainDlg hub;
    SetThrowerPostTarget(&hub);
    // Created modeless instead of run with DoModal, so the hub is destroyed by its destructor at
    // the closing brace and never receives WM_HUB_END.
    hub.Create(CMainDlg::IDD, nullptr);
    for (const Post& p : openEverythingBut(2)) hub.PostMessage(p.message, p.wParam, p.lParam);
    session.runUntilIdle();
    ASSERT_NE(hub.GetSlot(HUB_SLOT_ALL_LINE_VIEW), nullptr);
    SetThrowerPostTarget(nullptr);
  }
  // The other windows go in ascending slot order, and the monitor window (0) goes last.
  EXPECT_EQ(record.deleted, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 0}));
}

TEST_F(Hub, ASecondOpenBringsTheOpenWindowToTheFront) {
  HWND wave = nullptr;
  run({[&] { hub.PostMessage(WM_HUB_OPEN_WAVE_VIEW, dev()); },
       [&] {
         wave = hub.GetSlot(HUB_SLOT_WAVE_VIEW)->m_hWnd;
         ASSERT_NE(wave, nullptr);
         // Something else comes to the front; the second press brings the waveform window back.
         hub.GetSlot(HUB_SLOT_MONITOR)->SetForegroundWindow();
         hub.PostMessage(WM_HUB_OPEN_WAVE_VIEW, dev());
       },
       [&] {
         // The second open builds no new window; the session's last foreground change is the
         // existing waveform window.
         EXPECT_EQ(record.constructed[HUB_SLOT_WAVE_VIEW], 1);
         ASSERT_FALSE(session.foregroundChanges().empty());
         EXPECT_EQ(session.foregroundChanges().back(), wave);
       }});
}

// Each case lists an open message, the slot it fills, and whether the hub is passed as the create
// parent.
TEST_F(Hub, WindowsGetTheDeviceAndTheirParentAsTheMessageSays) {
  struct Case {
    Post open;
    int slot;
    bool hubIsParent;
    BOOL autoOpen;
  };
  const Case cases[] = {
      {{WM_HUB_OPEN_2D_IMAGE, dev()}, 1, false, FALSE},
      {{WM_HUB_OPEN_WAVE_VIEW, dev()}, 2, false, FALSE},
      {{WM_HUB_OPEN_PARAMETERS, dev()}, 3, true, FALSE},
      {{WM_HUB_OPEN_SENSOR_ADJUST, dev(), 7}, 4, true, TRUE},
      {{WM_HUB_OPEN_ADJUST_DEBUG, dev()}, 5, true, FALSE},
      {{WM_HUB_OPEN_KIND, HUB_KIND_CALIBRATION_PANEL, devL()}, 6, false, FALSE},
      {{WM_HUB_OPEN_KIND, HUB_KIND_FACTORY_SETTINGS, devL()}, 7, false, FALSE},
      {{WM_HUB_OPEN_CALC_DEBUG, dev()}, 8, true, FALSE},
      {{WM_HUB_OPEN_XY_PLOT, dev()}, 9, true, FALSE},
      {{WM_HUB_OPEN_ADJUST_DEBUG2, dev()}, 10, true, FALSE},
      {{WM_HUB_OPEN_KIND, HUB_KIND_ALL_LINE_VIEW, devL()}, 11, false, FALSE},
      {{WM_HUB_OPEN_KIND, HUB_KIND_WAVE_VIEW_Q, devL()}, 14, false, FALSE},
  };
  run({[&] {
         for (const Case& c : cases) hub.PostMessage(c.open.message, c.open.wParam, c.open.lParam);
         // The sensor-adjust window first opened with lParam 7 is closed and opened again with
         // lParam 0, so the window checked is the second one, made with a zero lParam.
         hub.PostMessage(WM_HUB_CLOSE_SENSOR_ADJUST);
         hub.PostMessage(WM_HUB_OPEN_SENSOR_ADJUST, dev(), 0);
       },
       [&] {
         for (const Case& c : cases) {
           SCOPED_TRACE(c.slot);
           auto* window = slotWindow(hub, c.slot);
           ASSERT_NE(window, nullptr);
           EXPECT_EQ(window->Device(), fakeDevice());
           EXPECT_EQ(window->m_pParentWnd, &hub);
           // Every window's m_pParentWnd is the hub, but only some slots also receive the hub as
           // the parent in Create.
           EXPECT_EQ(window->CreateParent(), c.hubIsParent ? &hub : nullptr);
         }
         // The flag of the sensor-adjust window is "lParam not 0".
         EXPECT_FALSE(slotWindow(hub, HUB_SLOT_SENSOR_ADJUST)->AutoOpen());
       }});
  // Two sensor-adjust windows were made: one before the close and one after.
  EXPECT_EQ(record.constructed[HUB_SLOT_SENSOR_ADJUST], 2);
}

// The window object is made but has no HWND; it keeps its slot, so a second open constructs
// nothing, and only the close message deletes it.
TEST_F(Hub, AWindowWhoseTemplateIsMissingStaysInItsSlotUntilClosed) {
  run({[&] { hub.PostMessage(WM_HUB_OPEN_ADJUST_DEBUG, dev()); },
       [&] {
         auto* window = slotWindow(hub, HUB_SLOT_ADJUST_DEBUG);
         ASSERT_NE(window, nullptr);
         EXPECT_EQ(window->m_hWnd, nullptr);
         hub.PostMessage(WM_HUB_OPEN_ADJUST_DEBUG, dev());
       },
       [&] {
         EXPECT_EQ(record.constructed[HUB_SLOT_ADJUST_DEBUG], 1);
         hub.PostMessage(WM_HUB_CLOSE_ADJUST_DEBUG);
       },
       [&] { EXPECT_EQ(hub.GetSlot(HUB_SLOT_ADJUST_DEBUG), nullptr); }});
  // It is deleted by the close message, before the hub's end deletes the monitor window.
  EXPECT_EQ(record.deleted.front(), HUB_SLOT_ADJUST_DEBUG);
}

// A WM_CLOSE sent to the placeholder leaves the slot empty once the hub has handled it.
TEST_F(Hub, APlaceholdersCloseBoxAsksTheHubToCloseItsSlot) {
  run({[&] { hub.PostMessage(WM_HUB_OPEN_PARAMETERS, dev()); },
       [&] { hub.GetSlot(HUB_SLOT_PARAMETERS)->PostMessage(WM_CLOSE); },
       [&] { EXPECT_EQ(hub.GetSlot(HUB_SLOT_PARAMETERS), nullptr); }});
}

}  // namespace
