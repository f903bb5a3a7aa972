// The instruction panel on a stand-in calibration screen: its layout in each state, the readout
// and countdown on the virtual clock, its placement near a mark, and the commands its keys and
// buttons post to the screen.
#include "tuning/cal_inst_child_dlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <string>
#include <vector>

#include "cal_screen_support.h"
#include "res/cal_inst_ids.h"
#include "testkit/session.h"
#include "win/controls.h"
#include "win/window.h"

namespace {

namespace panel_ids = res::cal_inst;
using Panel = CCalInstChildDlg;

using cal_test::kScreenPicture;
using cal_test::kScreenTemplate;

class Screen : public CDialog {
 public:
  Screen() {
    MapMessage(WM_CAL_PANEL_COMMAND, [this](WPARAM w, LPARAM l) {
      commands.push_back(static_cast<int>(w));
      EXPECT_EQ(l, 0);
      return LRESULT{0};
    });
  }
  // Tests clear this before provoking the panel and compare the whole vector, so both the count
  // and the order of posted commands are checked.
  std::vector<int> commands;
};

// Turns a COLORREF into a QRgb component by component so expected colours can be compared with
// captured pixels, e.g. RGB(112, 0, 194) becomes qRgb(112, 0, 194).
QRgb Rgb(COLORREF c) {
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class CalInstChildDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cal_test::InstallScreen({800, 600}, true);
    ASSERT_TRUE(screen.Create(kScreenTemplate, nullptr));
    panel =
        std::make_unique<CCalInstChildDlg>(&screen, screen.GetDlgItem(kScreenPicture), WM_CAL_PANEL_COMMAND);
    ASSERT_TRUE(panel->Create(&screen));
    p = panel->m_hWnd;
  }
  // Scans only the two id ranges kTitle..kDetail and kSeparator..kCancelButton, so a visible
  // control outside them never shows up in the set.
  std::set<int> Shown() {
    std::set<int> ids;
    for (int id = panel_ids::kTitle; id <= panel_ids::kDetail; ++id)
      if (session.isVisible(p, id)) ids.insert(id);
    for (int id = panel_ids::kSeparator; id <= panel_ids::kCancelButton; ++id)
      if (session.isVisible(p, id)) ids.insert(id);
    return ids;
  }
  // Gives the panel's rectangle in the screen dialog's client coordinates, the frame in which
  // marks and expected positions are stated.
  CRect Place(HWND h) {
    CRect r;
    GetWindowRect(h, &r);
    screen.ScreenToClient(&r);
    return r;
  }
  // The capture is in the panel's own client coordinates, the frame all pixel checks below use.
  QImage Shot() { return session.capture(p); }

  testkit::Session session;
  Screen screen;
  std::unique_ptr<CCalInstChildDlg> panel;
  // Cached panel handle, set in SetUp once Create has succeeded.
  HWND p = nullptr;
};

// The panel starts hidden; each state then fixes the client size, the exact set of visible
// controls, one sample text and the colours.
TEST_F(CalInstChildDlgTest, EachStateHasItsSizeControlsTextsAndColours) {
  EXPECT_FALSE(IsWindowVisible(p));
  const std::set<int> frame = {panel_ids::kFrameTop, panel_ids::kFrameBottom, panel_ids::kFrameLeft,
                               panel_ids::kFrameRight};
  // Every state's expected set includes the four frame strips, so this adds them to the
  // state-specific ids.
  const auto with = [&](std::set<int> ids) {
    ids.insert(frame.begin(), frame.end());
    return ids;
  };
  struct Case {
    Panel::PanelState state;
    SIZE size;
    std::set<int> shown;
    int textId;
    std::u16string text;
    COLORREF back;
    COLORREF accent;
  };
  // Lilac and purple are the background and title accent shared by the normal states; the two
  // error states use pink variants instead.
  const COLORREF lilac = RGB(224, 230, 255), purple = RGB(112, 0, 194);
  const std::vector<Case> cases = {
      {Panel::kPanelSamplingBasic,
       {340, 206},
       with({panel_ids::kTitle, panel_ids::kFirstLine, panel_ids::kSecondLine, panel_ids::kCoordLabel,
             panel_ids::kSeparator, panel_ids::kKeyLine1, panel_ids::kKeyLine2}),
       panel_ids::kTitle,
       u"Basic Calibration (Alignment)",
       lilac,
       purple},
      {Panel::kPanelSamplingPrecise,
       {340, 206},
       with({panel_ids::kTitle, panel_ids::kFirstLine, panel_ids::kSecondLine, panel_ids::kCoordLabel,
             panel_ids::kSeparator, panel_ids::kKeyLine1, panel_ids::kKeyLine2}),
       panel_ids::kTitle,
       u"Precise calibration (Distortion correction)",
       lilac,
       purple},
      {Panel::kPanelReleasePrecise,
       {340, 206},
       with({panel_ids::kTitle, panel_ids::kFirstLine, panel_ids::kSeparator, panel_ids::kKeyLine1,
             panel_ids::kKeyLine2}),
       panel_ids::kFirstLine,
       u"The touch input accepted. \nRelease the touch.",
       lilac,
       purple},
      {Panel::kPanelExitQuestion,
       {280, 97},
       with({panel_ids::kFirstLine, panel_ids::kSeparator, panel_ids::kKeyLine1, panel_ids::kKeyLine2}),
       panel_ids::kKeyLine2,
       u"Y key : Abort",
       RGB(255, 235, 255),
       purple},
      {Panel::kPanelApplyKeys,
       {350, 151},
       with({panel_ids::kTitle, panel_ids::kFirstLine, panel_ids::kSeparator, panel_ids::kKeyLine1,
             panel_ids::kKeyLine2, panel_ids::kKeyLine3}),
       panel_ids::kKeyLine1,
       u"Y key : Apply  ",
       lilac,
       purple},
      {Panel::kPanelApplyButtons,
       {350, 234},
       with({panel_ids::kTitle, panel_ids::kFirstLine, panel_ids::kApplyButton, panel_ids::kRetryButton,
             panel_ids::kCancelButton}),
       panel_ids::kCancelButton,
       u"Cancel the calibration. : Esc key",
       lilac,
       purple},
      {Panel::kPanelPointError,
       {370, 220},
       with({panel_ids::kTitle, panel_ids::kFirstLine, panel_ids::kSecondLine, panel_ids::kSeparator,
             panel_ids::kKeyLine1, panel_ids::kKeyLine2}),
       panel_ids::kSecondLine,
       u"Touch the + marks precisely.",
       RGB(255, 214, 255),
       RGB(255, 100, 150)},
      {Panel::kPanelCalcError,
       {320, 170},
       with({panel_ids::kTitle, panel_ids::kSeparator, panel_ids::kKeyLine1, panel_ids::kKeyLine2}),
       panel_ids::kKeyLine1,
       u"R key : Recalibration.",
       RGB(255, 214, 255),
       RGB(255, 100, 150)},
  };
  // For the sampling states (340 x 206) the probes land at (170, 1) on the top strip, (338, 103)
  // on the right strip, (4, 201) on the background and (332, 7) on the accent; the strips are
  // expected to keep the same colours in every state.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.state));
    panel->SetState(c.state);
    EXPECT_EQ(panel->State(), c.state);
    EXPECT_TRUE(IsWindowVisible(p));
    CRect client;
    GetClientRect(p, &client);
    EXPECT_EQ(client.Size(), CSize(c.size));
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(session.text(p, c.textId), c.text);
    const QImage shot = Shot();
    const int w = c.size.cx, h = c.size.cy;
    EXPECT_EQ(shot.pixel(w / 2, 1), qRgb(230, 220, 250));      // top strip
    EXPECT_EQ(shot.pixel(w - 2, h / 2), qRgb(200, 190, 200));  // right strip
    EXPECT_EQ(shot.pixel(4, h - 5), Rgb(c.back));
    if (c.shown.count(panel_ids::kTitle)) {
      // The accent is only probed where a title is shown, since the other states have nothing
      // drawn there.
      EXPECT_EQ(shot.pixel(w - 8, 7), Rgb(c.accent));
    }
  }
  // The release state grows the first line to take the two-line text.
  panel->SetState(Panel::kPanelReleaseBasic);
  CRect first;
  GetWindowRect(session.control(p, panel_ids::kFirstLine), &first);
  // 66 pixels is the height expected once the two-line release text is in place.
  EXPECT_EQ(first.Height(), 66);
}

// A repeated SetState with the current state must not rewrite texts, while hiding works even when
// the panel is already in the hidden state.
TEST_F(CalInstChildDlgTest, SettingTheSameStateKeepsTextsAndZeroAlwaysHides) {
  panel->SetState(Panel::kPanelSamplingBasic);
  SetDlgItemTextW(p, panel_ids::kFirstLine, u"kept");
  panel->SetState(Panel::kPanelSamplingBasic);
  EXPECT_EQ(session.text(p, panel_ids::kFirstLine), u"kept");
  panel->SetState(Panel::kPanelHidden);
  EXPECT_FALSE(IsWindowVisible(p));
  EXPECT_TRUE(Shown().empty());
  // Shown by hand so the next call proves kPanelHidden hides regardless of whether the state
  // changes.
  ShowWindow(p, SW_SHOW);
  panel->SetState(Panel::kPanelHidden);
  EXPECT_FALSE(IsWindowVisible(p));
  panel->SetState(Panel::kPanelSamplingBasic);
  // Entering the state again after hiding restores the default text that replaced "kept".
  EXPECT_EQ(session.text(p, panel_ids::kFirstLine), u"Touch the + mark and press the Enter key.");
  // 12 lies outside the named states and is expected to hide the panel.
  panel->SetState(static_cast<Panel::PanelState>(12));
  EXPECT_FALSE(IsWindowVisible(p));
}

TEST_F(CalInstChildDlgTest, ReadoutShowsTheTouchAndVanishesAfterOneAndAHalfSeconds) {
  panel->SetState(Panel::kPanelSamplingBasic);
  // Reads the captured pixel at the centre of the indicator control, converted from screen to
  // panel client coordinates.
  const auto indicator = [&] {
    CRect r;
    GetWindowRect(session.control(p, panel_ids::kIndicator), &r);
    CWnd::FromHandle(p)->ScreenToClient(&r);
    return Shot().pixel(r.CenterPoint().x, r.CenterPoint().y);
  };
  // x is negative and y is above the int16 range, which POINTDEV's unsigned y allows; the readout
  // pads both fields to a fixed width.
  const POINTDEV touch{-123, 40000};
  panel->ShowReadout(&touch, 1);
  EXPECT_EQ(session.text(p, panel_ids::kReadout), u"x =  -123  y = 40000     ");
  EXPECT_TRUE(session.isVisible(p, panel_ids::kReadout));
  EXPECT_TRUE(session.isVisible(p, panel_ids::kIndicator));
  EXPECT_EQ(indicator(), qRgb(153, 102, 255));
  // The second argument only changes the indicator colour: 1 gives purple, 0 gives pink.
  panel->ShowReadout(&touch, 0);
  EXPECT_EQ(indicator(), qRgb(249, 180, 202));

  // 2500 ms is shown with one decimal as 2.5 sec.
  panel->ShowCountdown(2500);
  EXPECT_EQ(session.text(p, panel_ids::kCountdown), u"Auto sampled in 2.5 sec.");
  EXPECT_TRUE(session.isVisible(p, panel_ids::kCountdown));
  // Still visible at 1450 ms and gone at 1650 ms, so the one-and-a-half-second timeout lies
  // between; readout, indicator and countdown vanish together.
  session.advance(1450);
  EXPECT_TRUE(session.isVisible(p, panel_ids::kReadout));
  session.advance(200);
  EXPECT_FALSE(session.isVisible(p, panel_ids::kReadout));
  EXPECT_FALSE(session.isVisible(p, panel_ids::kIndicator));
  EXPECT_FALSE(session.isVisible(p, panel_ids::kCountdown));

  panel->ShowCountdown(300);
  EXPECT_TRUE(session.isVisible(p, panel_ids::kCountdown));
  // A zero countdown hides it at once instead of waiting for the timeout.
  panel->ShowCountdown(0);
  EXPECT_FALSE(session.isVisible(p, panel_ids::kCountdown));
  panel->ShowReadout(&touch, 1);
  // A null touch hides a readout that is showing.
  panel->ShowReadout(nullptr, 1);
  EXPECT_FALSE(session.isVisible(p, panel_ids::kReadout));

  // Outside the sampling states neither appears.
  panel->SetState(Panel::kPanelReleaseBasic);
  // In a release state both calls are ignored, so nothing becomes visible.
  panel->ShowReadout(&touch, 1);
  panel->ShowCountdown(1000);
  EXPECT_FALSE(session.isVisible(p, panel_ids::kReadout));
  EXPECT_FALSE(session.isVisible(p, panel_ids::kCountdown));
}

// SetDetailText only reveals the detail line in error states; a null pointer leaves the previous
// text in place.
TEST_F(CalInstChildDlgTest, DetailTextOnlyInTheErrorStates) {
  const CString detail(u"No. 3 is 120 away.");
  panel->SetState(Panel::kPanelSamplingBasic);
  panel->SetDetailText(&detail);
  EXPECT_FALSE(session.isVisible(p, panel_ids::kDetail));
  panel->SetState(Panel::kPanelPointError);
  panel->SetDetailText(&detail);
  EXPECT_TRUE(session.isVisible(p, panel_ids::kDetail));
  EXPECT_EQ(session.text(p, panel_ids::kDetail), u"No. 3 is 120 away.");
  panel->SetDetailText(nullptr);
  EXPECT_EQ(session.text(p, panel_ids::kDetail), u"No. 3 is 120 away.");
}

TEST_F(CalInstChildDlgTest, SitsAboveLeftOfTheMarkOrRightAndBelowNearTheEdges) {
  // In the hidden state PlaceNear does not move the panel from the origin.
  panel->PlaceNear(500, 400);  // state 0: stays
  EXPECT_EQ(Place(p).TopLeft(), CPoint(0, 0));
  panel->SetState(Panel::kPanelSamplingBasic);
  const struct {
    POINT mark;
    POINT topLeft;
  } cases[] = {
      {{500, 400}, {130, 164}}, {{100, 100}, {130, 130}}, {{500, 100}, {130, 130}}, {{370, 236}, {0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mark.x);
    panel->PlaceNearPoint(c.mark);
    EXPECT_EQ(Place(p), CRect(CPoint(c.topLeft), CSize(340, 206)));
  }
  // Centring uses the current state's size: (800 - 340) / 2 = 230 and (600 - 206) / 2 = 197, and
  // for the 350 x 234 button state 225 and 183.
  panel->CenterInScreen();
  EXPECT_EQ(Place(p).TopLeft(), CPoint(230, 197));
  panel->SetState(Panel::kPanelApplyButtons);
  panel->CenterInScreen();
  EXPECT_EQ(Place(p).TopLeft(), CPoint(225, 183));
}

// Each case holds keys, polls once and expects the listed commands and resulting state; keys a
// state does not read post nothing and leave the state unchanged.
TEST_F(CalInstChildDlgTest, KeysPostCommandsAndLeaveTheirStates) {
  struct Case {
    Panel::PanelState state;
    std::vector<int> held;
    std::vector<int> commands;
    Panel::PanelState after;
  };
  const std::vector<Case> cases = {
      {Panel::kPanelSamplingBasic, {VK_ESCAPE}, {1}, Panel::kPanelHidden},
      {Panel::kPanelSamplingPrecise, {VK_DELETE}, {2}, Panel::kPanelSamplingPrecise},
      {Panel::kPanelReleaseBasic, {VK_ESCAPE, VK_DELETE}, {1}, Panel::kPanelHidden},
      {Panel::kPanelReleasePrecise, {'Y'}, {}, Panel::kPanelReleasePrecise},
      {Panel::kPanelExitQuestion, {'Y'}, {1}, Panel::kPanelHidden},
      {Panel::kPanelExitQuestion, {'Y', 'N'}, {}, Panel::kPanelExitQuestion},
      {Panel::kPanelExitQuestion, {VK_ESCAPE}, {}, Panel::kPanelExitQuestion},
      {Panel::kPanelApplyButtons, {'Y', 'R'}, {3}, Panel::kPanelHidden},
      {Panel::kPanelApplyButtons, {'R', VK_ESCAPE}, {5}, Panel::kPanelHidden},
      {Panel::kPanelApplyKeys, {VK_ESCAPE}, {6}, Panel::kPanelHidden},
      {Panel::kPanelApplyButtons, {}, {}, Panel::kPanelApplyButtons},
      {Panel::kPanelPointError, {'R', VK_ESCAPE}, {4}, Panel::kPanelHidden},
      {Panel::kPanelCalcError, {VK_ESCAPE}, {1}, Panel::kPanelHidden},
      {Panel::kPanelHidden, {VK_ESCAPE, 'Y', 'R'}, {}, Panel::kPanelHidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.state));
    // Going through the hidden state first makes the next SetState a real change, so each case
    // starts with fresh texts and state.
    panel->SetState(Panel::kPanelHidden);
    panel->SetState(c.state);
    screen.commands.clear();
    for (int vk : c.held) session.holdKey(vk, true);
    panel->PollKeys();
    for (int vk : c.held) session.holdKey(vk, false);
    // A key this state does not read went down and up unseen: the next look would take it for
    // a tap. Looked at here, it does not reach the next case.
    for (int vk : c.held) GetAsyncKeyState(vk);
    // Posted commands are only delivered once the message queue is drained, so the comparison must
    // come after this.
    session.runUntilIdle();
    EXPECT_EQ(screen.commands, c.commands);
    EXPECT_EQ(panel->State(), c.after);
  }
}

// Each question button is drawn with a white face and purple text, and a click posts the same
// command code as the matching key: 3 with Y, 5 with R and 6 with Escape in the key-driven apply
// state.
TEST_F(CalInstChildDlgTest, QuestionButtonsAreColourButtonsThatPostTheirCommands) {
  const struct {
    int id;
    int command;
  } buttons[] = {{panel_ids::kApplyButton, 3}, {panel_ids::kRetryButton, 5}, {panel_ids::kCancelButton, 6}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.id);
    // Set again on every pass because each click leaves the panel hidden.
    panel->SetState(Panel::kPanelApplyButtons);
    CRect r;
    GetWindowRect(session.control(p, b.id), &r);
    CWnd::FromHandle(p)->ScreenToClient(&r);
    const QImage shot = Shot().copy(r.left, r.top, r.Width(), r.Height());
    EXPECT_EQ(shot.pixel(6, 6), qRgb(255, 255, 255));
    bool purpleText = false;
    // The 5-pixel inset keeps the button edges out of the search for the purple text colour.
    for (int y = 5; y < shot.height() - 5; ++y)
      for (int x = 5; x < shot.width() - 5; ++x) purpleText |= shot.pixel(x, y) == qRgb(112, 0, 194);
    EXPECT_TRUE(purpleText);
    screen.commands.clear();
    session.click(p, b.id);
    EXPECT_EQ(screen.commands, std::vector<int>{b.command});
    EXPECT_EQ(panel->State(), Panel::kPanelHidden);
  }
}

}  // namespace
