// The wizard's result dialog for every result type: word, colour, instruction, size and what it
// offers; and its end when any sensor is lost.
#include "tuning/tuning_wiz_result_dlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "res/resources.h"
#include "res/tuning_result_ids.h"
#include "support/registered_broadcaster.h"
#include "testkit/session.h"

namespace {

namespace id = res::tuning_result;

// Each test gets its own session and broadcaster; SetUp installs the Tovanel resources, from which
// the dialog's texts and layout are loaded.
class ResultDialog : public ::testing::Test {
 protected:
  void SetUp() override { res::InstallResources(res::Program::Tovanel); }

  testkit::Session session;
  test_support::RegisteredBroadcaster broadcaster;
};

TEST_F(ResultDialog, EachTypeShowsItsWordColourInstructionAndSize) {
  constexpr const char16_t* kExitByUnplug =
      u"Disconnect the USB plug of the touch device to exit the program.";
  struct Case {
    int type;
    const char16_t* text;    // replaces the word
    const char16_t* detail;  // null: none
    std::u16string word, instruction;
    COLORREF background;
    int height;
    bool close, detailShown;
  };
  // Heights follow the cases: 236 for PASS, 356 whenever a detail is shown, 152 otherwise; type 7
  // with its own text gets a white word and an empty instruction.
  const Case cases[] = {
      {0, nullptr, nullptr, u"PASS", u"Press [Close] button or disconnect the USB plug of the touch device.",
       RGB(153, 153, 255), 236, true, false},
      // PASS shows no detail even when one is given.
      {0, nullptr, u"ignored", u"PASS",
       u"Press [Close] button or disconnect the USB plug of the touch device.", RGB(153, 153, 255), 236, true,
       false},
      {1, nullptr, nullptr, u"REJECT", kExitByUnplug, RGB(255, 80, 80), 152, false, false},
      {1, nullptr, u"FAILED to write to the flash.", u"REJECT", kExitByUnplug, RGB(255, 80, 80), 356, false,
       true},
      {2, nullptr, nullptr, u"Cancel", kExitByUnplug, RGB(192, 192, 192), 152, false, false},
      {7, u"Other", nullptr, u"Other", u"", RGB(255, 255, 255), 152, false, false},
      {1, u"NG", u"x", u"NG", kExitByUnplug, RGB(255, 80, 80), 356, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word.begin(), c.word.end()));
    CTuningWizResultDlg dialog(nullptr);
    dialog.SetResult(c.type, c.text);
    dialog.SetDetail(c.detail);
    // The dialog's window exists only inside DoModal, which blocks, so the checks are queued to
    // run once the modal loop is going.
    session.later([&] {
      const HWND d = dialog.GetSafeHwnd();
      EXPECT_EQ(session.text(d, id::kResultWord), c.word);
      EXPECT_EQ(session.text(d, id::kInstruction), c.instruction);
      EXPECT_EQ(session.isVisible(d, id::kClose), c.close);
      EXPECT_EQ(session.isVisible(d, id::kDetail), c.detailShown);
      if (c.detailShown) {
        EXPECT_EQ(session.text(d, id::kDetail), c.detail);
      }
      RECT client;
      GetClientRect(d, &client);
      EXPECT_EQ(client.right, 608);
      EXPECT_EQ(client.bottom, c.height);
      const QImage word = session.capture(session.control(d, id::kResultWord));
      // A pixel three in from the word control's corner is taken as that control's background
      // colour.
      const QRgb p = word.pixel(3, 3);
      EXPECT_EQ(RGB(qRed(p), qGreen(p), qBlue(p)), c.background);
      // Around the instruction the dialog is white.
      const QImage whole = session.capture(d);
      // Column 602 is six pixels inside the 608-wide client, and row 145 lies within even the
      // 152-high dialogs.
      const QRgb q = whole.pixel(602, 145);
      EXPECT_EQ(RGB(qRed(q), qGreen(q), qBlue(q)), RGB(255, 255, 255));
      // Closing ends the modal loop; the WM_CLOSE path must return IDOK for the check after
      // DoModal to pass.
      dialog.PostMessage(WM_CLOSE);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
}

TEST_F(ResultDialog, AnySensorLostEndsIt) {
  CTuningWizResultDlg dialog(nullptr);
  dialog.SetResult(CTuningWizResultDlg::kReject, nullptr);
  // The lost device's pointer is a local int's address, matching no sensor the dialog holds, so
  // the dialog's ending shows it reacts to any device's loss.
  session.later([] {
    int elsewhere = 0;
    BroadcastEvent record;
    record.device = reinterpret_cast<CTouchDevBase*>(&elsewhere);
    CMsgThrower().Throw(EBC_DEV_LOST, &record);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Once ended, a later loss finds no window to close.
  CMsgThrower().Throw(EBC_DEV_LOST, nullptr);
}

}  // namespace
