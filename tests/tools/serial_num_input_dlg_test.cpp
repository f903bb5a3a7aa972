// The serial-number prompt run modally the way the camera-module connect sequence runs it: what
// the operator can type or paste, what Enter accepts, how Esc, Alt+F4 and a lost device end it.
#include "tools/serial_num_input_dlg.h"

#include <functional>
#include <string>

#include "param_window_support.h"
#include "res/serial_num_input_ids.h"

namespace {

namespace ids = res::serial_num_input;

// Fixture that runs the serial-number prompt modally and drives it from inside its own message
// loop.
class SerialPrompt : public param_test::SensorFixture {
 protected:
  // Null once the prompt is closed.
  HWND prompt() const { return session_.findDialog(CSerialNumInputDlg::IDD); }
  std::u16string editText() const { return session_.text(prompt(), ids::kEdit); }
  // Runs the prompt with the operator's actions queued inside its loop. When its loop goes on
  // after them, the prompt stayed open: Esc then ends it (so a refused Enter shows as IDCANCEL
  // with stillOpen_ set).
  INT_PTR run(CSerialNumInputDlg& dlg, const std::function<void()>& operatorActions) {
    // Reset on each run, because one test can run several prompts.
    stillOpen_ = false;
    // Queued work runs inside DoModal's loop. The captures by reference stay valid because DoModal
    // blocks until the prompt closes.
    session_.later([&] {
      ASSERT_NE(prompt(), nullptr);
      operatorActions();
      // Queued after the operator's actions. If the prompt is already gone, the actions ended it;
      // otherwise the prompt is marked as still open and Esc closes it.
      session_.later([&] {
        if (!prompt()) return;
        stillOpen_ = true;
        session_.escape();
      });
    });
    const INT_PTR result = dlg.DoModal();
    // Drains what is left after the modal loop has ended.
    session_.runUntilIdle();
    return result;
  }
  bool stillOpen_ = false;
};

TEST_F(SerialPrompt, ShowsItsTextsAndPlacementAndLimitsTheEditToTwentyDigits) {
  CSerialNumInputDlg dlg(&hub_);
  EXPECT_EQ(run(dlg,
                [&] {
                  const HWND h = prompt();
                  WCHAR caption[64] = {};
                  ::GetWindowTextW(h, caption, 64);
                  EXPECT_EQ(std::u16string(caption), u"Serial number");
                  EXPECT_EQ(session_.text(h, ids::kFirstInstruction),
                            u"Input serial number and press ENTER key.");
                  EXPECT_EQ(session_.text(h, ids::kSecondInstruction),
                            u"ESC key will close the dialog and disconnect.");
                  EXPECT_EQ(session_.text(h, ids::kMessageLine), u"");
                  RECT client{};
                  ::GetClientRect(h, &client);
                  EXPECT_EQ(client.right - client.left, 510);
                  EXPECT_EQ(client.bottom - client.top, 160);
                  RECT outer{};
                  ::GetWindowRect(h, &outer);
                  // Placed at 40, 80 on the screen, and kept topmost.
                  EXPECT_EQ(outer.left, 40);
                  EXPECT_EQ(outer.top, 80);
                  EXPECT_TRUE(::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
                  const RECT edit = param_test::ChildRect(session_.control(h, ids::kEdit));
                  EXPECT_EQ(edit.left, 5);
                  EXPECT_EQ(edit.top, 38);
                  EXPECT_EQ(edit.right - edit.left, 500);
                  EXPECT_EQ(edit.bottom - edit.top, 50);
                  // 22 digits typed; the edit keeps only the first 20.
                  session_.type(h, ids::kEdit, u"1234567890123456789012");
                  EXPECT_EQ(editText(), u"12345678901234567890");  // the 21st digit is not taken
                  session_.enter();
                }),
            IDOK);
  EXPECT_FALSE(stillOpen_);
  CString serial;
  dlg.GetSerialNumber(serial);
  EXPECT_EQ(serial.str(), u"12345678901234567890");
  // Closing with Enter does not count as a disconnect.
  EXPECT_EQ(dlg.IsDisconnected(), 0);
}

TEST_F(SerialPrompt, EnterAcceptsThreeToTwentyDigitsOnlyAndRefusesSilently) {
  struct Case {
    const char* name;
    std::u16string pasted;
    bool accepted;
  };
  const Case cases[] = {
      {"empty", u"", false},
      {"two digits", u"12", false},
      {"three digits", u"123", true},
      {"letter among digits", u"12A45", false},
      {"space", u"123 45", false},
      {"sign", u"-123", false},
      {"twenty digits", u"00000000000000000009", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSerialNumInputDlg dlg(&hub_);
    const INT_PTR result = run(dlg, [&] {
      // Pasting bypasses per-key filtering, so letters, spaces and signs reach the edit and are
      // judged only at Enter.
      session_.paste(prompt(), ids::kEdit, c.pasted);
      session_.enter();
    });
    CString serial;
    dlg.GetSerialNumber(serial);
    // A refused Enter leaves the prompt open and shows no box, so Esc ends it with IDCANCEL and
    // the serial stays empty.
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(stillOpen_, !c.accepted);
    EXPECT_EQ(serial.str(), c.accepted ? c.pasted : u"");
    EXPECT_TRUE(session_.messageBoxes().empty());
  }
}

TEST_F(SerialPrompt, RefusedTextCanBeCorrectedAndEnterPressedAgain) {
  CSerialNumInputDlg dlg(&hub_);
  EXPECT_EQ(run(dlg,
                [&] {
                  // "12" is refused; the typed "7" is then appended, giving "127".
                  session_.type(prompt(), ids::kEdit, u"12");
                  session_.enter();
                  session_.runUntilIdle();
                  ASSERT_TRUE(::IsWindowVisible(prompt()));
                  session_.type(prompt(), ids::kEdit, u"7");
                  session_.enter();
                }),
            IDOK);
  CString serial;
  dlg.GetSerialNumber(serial);
  EXPECT_EQ(serial.str(), u"127");
}

TEST_F(SerialPrompt, TypedLettersNeverReachTheEdit) {
  CSerialNumInputDlg dlg(&hub_);
  run(dlg, [&] {
    // Letters typed key by key are dropped while the digits stay.
    session_.type(prompt(), ids::kEdit, u"1a2b3");
    EXPECT_EQ(editText(), u"123");
  });
}

TEST_F(SerialPrompt, EscCancelsAsTheOperatorAndAltF4DoesNothing) {
  CSerialNumInputDlg dlg(&hub_);
  EXPECT_EQ(run(dlg,
                [&] {
                  session_.type(prompt(), ids::kEdit, u"12345");
                  // Alt+F4 leaves the prompt open.
                  session_.altF4();
                  session_.runUntilIdle();
                  ASSERT_NE(prompt(), nullptr);
                }),
            IDCANCEL);
  EXPECT_TRUE(stillOpen_);  // still there after Alt+F4; Esc ended it
  CString serial;
  dlg.GetSerialNumber(serial);
  EXPECT_EQ(serial.str(), u"");
  EXPECT_EQ(dlg.IsDisconnected(), 0);
}

TEST_F(SerialPrompt, ALostDeviceOfAnyKindCancelsItAsDisconnectedAndOtherEventsDoNot) {
  openDevice(4);
  // Never passed to the prompt, yet its loss still ends it.
  auto other = CreateTouchDevice(4);  // a device the prompt was never told about
  for (CTouchDevBase* source : {device_.get(), other.get()}) {
    CSerialNumInputDlg dlg(&hub_);
    EXPECT_EQ(run(dlg,
                  [&] {
                    session_.type(prompt(), ids::kEdit, u"12345");
                    // A closing event and a params-updated event do not end the prompt.
                    throwEvent(EBC_DEV_CLOSING, source, BroadcastEvent::kAllCameras);
                    throwEvent(EBC_PARAMS_UPDATED, source, BroadcastEvent::kAllCameras);
                    session_.runUntilIdle();
                    ASSERT_NE(prompt(), nullptr);
                    // Only a lost device ends it: IDCANCEL with IsDisconnected 1, and the serial
                    // stays empty.
                    throwEvent(EBC_DEV_LOST, source, BroadcastEvent::kAllCameras);
                  }),
              IDCANCEL);
    EXPECT_FALSE(stillOpen_);
    EXPECT_EQ(dlg.IsDisconnected(), 1);
    CString serial;
    dlg.GetSerialNumber(serial);
    EXPECT_EQ(serial.str(), u"");
  }
  // Once closed it takes no more events: a later loss reaches no prompt.
  throwEvent(EBC_DEV_LOST, device_.get(), BroadcastEvent::kAllCameras);
}

}  // namespace
