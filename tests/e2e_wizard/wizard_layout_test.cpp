// The wizard's two layouts (the kiosk screen by default; the centred window with Shift held at
// start, in ExpertMode, or on a desktop too small for it), its start text and title, AutoMode's
// chain of steps, its Chinese texts, and how the window ends.
#include <QImage>

#include "app/file_version_info.h"
#include "wizard_road_fixture.h"

namespace {

using e2e::WizardRoad;
namespace wiz = res::tuning_wiz;

constexpr int kStepButtons[] = {wiz::kAdjustSignalLevel, wiz::kAdjustScope, wiz::kCalibrate,
                                wiz::kWriteToFlash};

RECT WindowRect(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r;
}

RECT ClientRect(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r;
}

COLORREF PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The content the wizard lays out for its four panels: the panel column plus 168 pixels, and the
// panels plus 116 (at least 224) plus 38.
SIZE Content() {
  const CSize panel = CWaveViewSetChildDlg::CalcSize(nullptr, 0, 3, 0);
  return {panel.cx + 168, std::max<LONG>(224, 4 * panel.cy + 116) + 38};
}

std::u16string Title() {
  return u"Sensor Tuning Wizard  ( " + CFileVersionInfo().GetFileVersion().str() + u" )";
}

TEST_F(WizardRoad, TheKioskScreenCoversTheDesktopWithTheWindowFramedInItsMiddle) {
  start();
  ASSERT_NE(wizard(), nullptr);
  EXPECT_TRUE(wizard()->IsKiosk());
  const RECT screen = WindowRect(window());
  EXPECT_EQ(screen.left, 0);
  EXPECT_EQ(screen.top, 0);
  EXPECT_EQ(screen.right, 1920);
  EXPECT_EQ(screen.bottom, 1080);
  EXPECT_EQ(GetWindowLongW(window(), GWL_STYLE) & WS_CAPTION, 0);
  CString caption;
  wizard()->GetWindowText(caption);
  EXPECT_EQ(caption.str(), Title());
  EXPECT_EQ(text(wiz::kTitleBar), u"  " + Title());
  EXPECT_TRUE(visible(wiz::kTitleBar));
  EXPECT_TRUE(visible(wiz::kClose));

  // The block of the content, with the title bar on top, centred on the desktop.
  const SIZE content = Content();
  const int x0 = (1920 - content.cx) / 2, y0 = (1080 - content.cy - 30) / 2;
  RECT bar;
  GetWindowRect(session_.control(window(), wiz::kTitleBar), &bar);
  EXPECT_EQ(bar.left, x0);
  EXPECT_EQ(bar.top, y0);
  EXPECT_EQ(bar.right - bar.left, content.cx);
  const QImage picture = session_.capture(window());
  EXPECT_EQ(PixelAt(picture, 5, 5), RGB(220, 227, 248));                       // a band
  EXPECT_EQ(PixelAt(picture, x0 - 1, y0 + 100), RGB(239, 242, 252));           // the light left border
  EXPECT_EQ(PixelAt(picture, x0 + content.cx, y0 + 100), RGB(164, 189, 232));  // the dark right one
  EXPECT_EQ(PixelAt(picture, x0 + 400, y0 + 15), RGB(71, 132, 255));  // the title bar, right of its text
  // "X" lies on the title bar and shows there.
  const QImage close = session_.capture(session_.control(window(), wiz::kClose));
  EXPECT_EQ(picture.copy(x0 + content.cx - 41, y0 + 1, 36, 20), close);
  EXPECT_NE(PixelAt(picture, x0 + content.cx - 41 + 4, y0 + 10), RGB(71, 132, 255));
  // The start text is empty outside AutoMode.
  EXPECT_EQ(text(wiz::kMessageBox), u"");

  // Escape does nothing; "X" ends the program through the hub.
  session_.escape();
  pass(100);
  ASSERT_NE(wizard(), nullptr);
  press(wiz::kClose);
  EXPECT_TRUE(wait([&] { return hub_->GetSlot(HUB_SLOT_TUNING_WIZARD) == nullptr; }, 1000));
}

TEST_F(WizardRoad, TheCentredWindowWithShiftInExpertModeOrOnASmallDesktop) {
  struct Case {
    const char* name;
    const char* settings;
    bool shift;
    SIZE desktop;
  };
  const Case cases[] = {
      {"shift", "[MANAGE]\r\n", true, {1920, 1080}},
      {"expert", "[MANAGE]\r\nExpertMode=1\r\n", false, {1920, 1080}},
      {"small desktop", "[MANAGE]\r\n", false, {1000, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    writeSettings(c.settings);
    session_.setDesktopSize(c.desktop.cx, c.desktop.cy);
    session_.holdKey(VK_SHIFT, c.shift);
    start();
    session_.holdKey(VK_SHIFT, false);
    EXPECT_FALSE(wizard()->IsKiosk());
    EXPECT_NE(GetWindowLongW(window(), GWL_STYLE) & WS_CAPTION, 0);
    const RECT client = ClientRect(window());
    const SIZE content = Content();
    EXPECT_EQ(client.right, content.cx);
    EXPECT_EQ(client.bottom, content.cy);
    const RECT frame = WindowRect(window());
    const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
    EXPECT_EQ(frame.left, std::max<LONG>(0, (c.desktop.cx - width) / 2));
    EXPECT_EQ(frame.top, std::max<LONG>(0, (c.desktop.cy - height) / 2));
    EXPECT_FALSE(visible(wiz::kTitleBar));
    EXPECT_FALSE(visible(wiz::kClose));
    EXPECT_EQ(wizard()->FirstPanelPosition().x, 162);
    EXPECT_EQ(wizard()->FirstPanelPosition().y, 32);
  }
}

TEST_F(WizardRoad, OnADesktopLowerThanTheKioskBlockTheScreenHoldsTheWholeBlock) {
  // The content fits the desktop, its title bar over it does not.
  const SIZE content = Content();
  session_.setDesktopSize(1366, content.cy + 20);
  start();
  EXPECT_TRUE(wizard()->IsKiosk());
  const RECT screen = WindowRect(window());
  EXPECT_EQ(screen.left, 0);
  EXPECT_EQ(screen.top, 0);
  EXPECT_EQ(screen.right, 1366);
  EXPECT_EQ(screen.bottom, content.cy + 30);
  for (int id : {wiz::kConnect, wiz::kDisconnect}) {
    RECT button;
    GetWindowRect(session_.control(window(), id), &button);
    EXPECT_LE(button.bottom, screen.bottom) << id;
  }
}

TEST_F(WizardRoad, ExpertModeOpensEveryStepAndLeavesAutoModeUnread) {
  writeSettings("[MANAGE]\r\nExpertMode=1\r\nAutoMode=1\r\n");
  attach(8);
  startConnected();
  EXPECT_EQ(wizard()->IsExpert(), 1);
  EXPECT_EQ(wizard()->IsAutoMode(), 0);
  for (int id : kStepButtons) EXPECT_TRUE(enabled(id)) << id;
}

TEST_F(WizardRoad, AutoModeRunsTheStepsByItselfFromThreeSecondsAfterTheConnect) {
  writeSettings("[MANAGE]\r\nAutoMode=1\r\n");
  attach(8);
  start();
  EXPECT_EQ(text(wiz::kMessageBox), u"AutoMode = 1\n");
  EXPECT_EQ(
      PixelAt(session_.capture(window()), WindowRect(session_.control(window(), wiz::kTitleBar)).left + 400,
              WindowRect(session_.control(window(), wiz::kTitleBar)).top + 15),
      RGB(59, 211, 206));
  // The steps run inside the wizard's own waits: watch them from there.
  DWORD connected = 0, firstStep = 0;
  bool buttonsClosed = true;
  e2e::ActWhen connect([&] { return wizard()->WaveView(1) != nullptr; },
                       [&] {
                         connected = timeGetTime();
                         for (int id : kStepButtons) buttonsClosed = buttonsClosed && !enabled(id);
                       });
  e2e::ActWhen level([&] { return wizard()->IsBusy() != 0; }, [&] { firstStep = timeGetTime(); });
  // Step 1, a second, then step 2: both check marks without a button pressed.
  ASSERT_TRUE(wait([&] { return visible(wiz::kCheckMarkScope); }, 120000));
  ASSERT_TRUE(connect.fired() && level.fired());
  EXPECT_TRUE(buttonsClosed);
  EXPECT_GE(firstStep - connected, 3000u);
  EXPECT_LT(firstStep - connected, 3500u);
  EXPECT_TRUE(visible(wiz::kCheckMarkLevel));
  EXPECT_EQ(text(wiz::kMessageBox), u"Camera scopes and orientations adjusted.");
  for (int id : kStepButtons) EXPECT_FALSE(enabled(id)) << id;
  pass(1500);
  ASSERT_TRUE(session_.captureToFile(
      window(), testkit::Session::artifactDir() / "tuning_wizard_kiosk_after_scope.png"));
}

TEST_F(WizardRoad, ChineseTextsReplaceTheStatusTextsAndTheLevelSummary) {
  session_.setLanguage(plat::ResourceLanguage::Chinese);
  sim::Sensor& sensor = attach(8);
  start();
  EXPECT_EQ(text(wiz::kStatusLabel), u"已断开");
  EXPECT_EQ(text(wiz::kAdjustSignalLevel), u"调整\n信号水平");
  ASSERT_TRUE(wait([&] { return wizard()->WaveView(1) != nullptr; }, 30000));
  pass(200);
  press(wiz::kAdjustSignalLevel);
  const sim::CameraSettings l = sensor.settings().cameras[1];
  CString first;
  first.Format(u"信号水平调整。\r\nL 偏移 %d, 增益 %d, 曝光时间调整 %d。\r\n", l.offset, l.gain,
               l.integWidth);
  EXPECT_TRUE(text(wiz::kMessageBox).starts_with(first.str()));
}

}  // namespace
