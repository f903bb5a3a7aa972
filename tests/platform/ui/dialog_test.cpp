/*
 * Tests the dialog layer against one registered template, using a LogDialog that records its OnOK
 * and OnCancel calls and button clicks into a log the fixture owns. The fixture registers the
 * template before each test, so every test can build dialogs from it, either modeless with Create
 * or modal with DoModal. Work queued with session.later runs inside the modal loop, and that is
 * how the modal tests act on a dialog and close it. The tests cover data exchange, the keys that
 * reach OnOK and OnCancel, nested modal loops and their timers, button rules and radio groups.
 */
#include "win/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_items.h"
#include "plat/dialog_template.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/controls.h"
#include "win/message_box.h"
#include "win/time.h"

namespace {

constexpr int kTemplate = 9001;
// The ids from kPush to kDisabled are consecutive, so the command range mapped in LogDialog covers
// them all.
constexpr int kEdit = 1000, kPush = 1001, kCheck = 1002, kRadio1 = 1003, kRadio2 = 1004, kRadio3 = 1005,
              kHidden = 1006, kDisabled = 1007;

// Within this template, kRadio1 and kHidden each carry WS_GROUP. The three radios therefore form
// one group and kHidden starts the next. kHidden lacks WS_VISIBLE, and kDisabled is visible but
// disabled.
void registerTemplate() {
  using plat::ControlClass;
  using testing_ui::item;
  plat::DialogTemplate t;
  t.id = kTemplate;
  t.caption = u"Test dialog";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.size = {200, 120};
  t.controls = {
      item(kEdit, ControlClass::Edit, u"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, {10, 10, 100, 24}),
      item(IDOK, ControlClass::Button, u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {140, 10, 190, 24}),
      item(IDCANCEL, ControlClass::Button, u"Cancel", WS_VISIBLE | WS_TABSTOP, {140, 30, 190, 44}),
      item(kPush, ControlClass::Button, u"Push", WS_VISIBLE | WS_TABSTOP, {140, 50, 190, 64}),
      item(kCheck, ControlClass::Button, u"Check", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
           {10, 30, 100, 40}),
      item(kRadio1, ControlClass::Button, u"One", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON,
           {10, 45, 60, 55}),
      item(kRadio2, ControlClass::Button, u"Two", WS_VISIBLE | BS_AUTORADIOBUTTON, {10, 58, 60, 68}),
      item(kRadio3, ControlClass::Button, u"Three", WS_VISIBLE | BS_AUTORADIOBUTTON, {10, 71, 60, 81}),
      item(kHidden, ControlClass::Button, u"Hidden", WS_GROUP, {70, 90, 120, 104}),
      item(kDisabled, ControlClass::Button, u"Disabled", WS_VISIBLE | WS_DISABLED, {140, 90, 190, 104}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

// A dialog that writes what happens to it into a log.
class LogDialog : public CDialog {
 public:
  explicit LogDialog(std::vector<std::string>& log, CWnd* parent = nullptr)
      : CDialog(kTemplate, parent), log_(log) {
    // Logs the clicked id with its checked state as read inside the notification, so auto buttons
    // show whether they toggled before it was sent.
    MapCommandRange(kPush, kDisabled, BN_CLICKED, [this](UINT id) {
      log_.push_back("clicked " + std::to_string(id) + " check " +
                     std::to_string(IsDlgButtonChecked(static_cast<int>(id))));
    });
  }
  void OnOK() override {
    log_.push_back("OnOK");
    if (!ignoreOk) CDialog::OnOK();
  }
  void OnCancel() override {
    log_.push_back("OnCancel");
    if (!ignoreCancel) CDialog::OnCancel();
  }
  // A nonzero swallowKey eats that key's WM_KEYDOWN before default dialog processing, so neither
  // OnOK, OnCancel nor the focused control sees it.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (swallowKey && msg->message == WM_KEYDOWN && static_cast<int>(msg->wParam) == swallowKey) return TRUE;
    return CDialog::PreTranslateMessage(msg);
  }
  // A radio value of 1 selects the second button of the group, so a new dialog shows kRadio2
  // checked and the edit shows 5.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kEdit, number);
    DDX_Radio(dx, kRadio1, radio);
  }
  // These flags stop the base OnOK and OnCancel calls, which leaves the dialog open after the
  // handler has logged.
  bool ignoreOk = false;
  bool ignoreCancel = false;
  int swallowKey = 0;
  int number = 5;
  int radio = 1;

 private:
  std::vector<std::string>& log_;
};

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override { registerTemplate(); }
  testkit::Session session;
  std::vector<std::string> log;
};

TEST_F(Dialogs, InitialisationRunsInsideCreateAndFillsControls) {
  LogDialog dlg(log);
  ASSERT_TRUE(dlg.Create(kTemplate));
  EXPECT_EQ(session.text(dlg.m_hWnd, kEdit), u"5");
  EXPECT_TRUE(session.isChecked(dlg.m_hWnd, kRadio2));
  EXPECT_TRUE(IsWindowVisible(dlg.m_hWnd));
  // Create returns only after initialisation has already loaded number and radio into the
  // controls.
  EXPECT_EQ(GetParent(dlg.m_hWnd), nullptr);  // no parent: a top-level window of its own
  EXPECT_EQ(session.findDialog(kTemplate), dlg.m_hWnd);
}

struct KeyCase {
  const char* name;
  std::function<void(testkit::Session&, HWND)> act;
  bool ignoreOk, ignoreCancel;
  int swallowKey;
  std::vector<std::string> expected;
  // Every case ends the dialog with 99 if its action left it open, so a result of 99 means the key
  // did not close the dialog.
  INT_PTR result;
};

TEST_F(Dialogs, DialogKeysReachOnOkAndOnCancelAsInWin32) {
  const std::vector<KeyCase> cases = {
      {"enter", [](testkit::Session& s, HWND) { s.enter(); }, false, false, 0, {"OnOK"}, IDOK},
      {"escape", [](testkit::Session& s, HWND) { s.escape(); }, false, false, 0, {"OnCancel"}, IDCANCEL},
      {"close box",
       [](testkit::Session& s, HWND d) { s.runUntilIdle(), SendMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); },
       false,
       false,
       0,
       {"OnCancel"},
       IDCANCEL},
      {"posted close",
       [](testkit::Session& s, HWND d) { PostMessageW(d, WM_CLOSE, 0, 0), s.runUntilIdle(); },
       false,
       false,
       0,
       {"OnCancel"},
       IDCANCEL},
      {"alt f4", [](testkit::Session& s, HWND) { s.altF4(); }, false, false, 0, {"OnCancel"}, IDCANCEL},
      {"enter ignored", [](testkit::Session& s, HWND) { s.enter(); }, true, false, 0, {"OnOK"}, 99},
      {"escape ignored", [](testkit::Session& s, HWND) { s.escape(); }, false, true, 0, {"OnCancel"}, 99},
      {"enter filtered", [](testkit::Session& s, HWND) { s.enter(); }, false, false, VK_RETURN, {}, 99},
      {"escape filtered", [](testkit::Session& s, HWND) { s.escape(); }, false, false, VK_ESCAPE, {}, 99},
      {"enter on a push button",
       [](testkit::Session& s, HWND d) { SetFocus(GetDlgItem(d, kPush)), s.enter(); },
       false,
       false,
       0,
       {"clicked 1001 check 0"},
       99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log and the dialog are fresh in each case, and runUntilIdle at the end flushes leftover
    // messages before the next one.
    log.clear();
    LogDialog dlg(log);
    dlg.ignoreOk = c.ignoreOk;
    dlg.ignoreCancel = c.ignoreCancel;
    dlg.swallowKey = c.swallowKey;
    // Both callbacks run in order inside DoModal's loop. They capture the dialog by reference and
    // read m_hWnd when they run, which is only once the window exists.
    session.later([&] { c.act(session, dlg.m_hWnd); });
    session.later([&] {
      if (dlg.m_hWnd) dlg.EndDialog(99);
    });
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(log, c.expected);
    session.runUntilIdle();
  }
}

TEST_F(Dialogs, NestedDoModalKeepsOtherWindowsTimersAndEndsFromAnotherWindowsHandler) {
  // A modeless window ticks every 100 ms; at its fifth tick it ends the modal dialog.
  LogDialog modal(log);
  LogDialog other(log);
  ASSERT_TRUE(other.Create(kTemplate));
  int ticks = 0;
  other.MapMessage(WM_TIMER, [&](WPARAM, LPARAM) -> LRESULT {
    if (++ticks == 5) modal.EndDialog(IDOK);
    return 0;
  });
  other.SetTimer(1, 100, nullptr);
  const DWORD start = timeGetTime();
  EXPECT_EQ(modal.DoModal(), IDOK);
  EXPECT_EQ(ticks, 5);
  // The clock is exactly five 100 ms periods on, so the modal loop waited for the timer and did
  // not poll.
  EXPECT_EQ(timeGetTime() - start, 500u);
  // The owner of a modal dialog is disabled only while it runs.
  LogDialog child(log, &other);
  session.later([&] {
    EXPECT_FALSE(IsWindowEnabled(other.m_hWnd));
    child.EndDialog(IDCANCEL);
  });
  child.DoModal();
  EXPECT_TRUE(IsWindowEnabled(other.m_hWnd));
}

TEST_F(Dialogs, ModalDialogHiddenByItsInitialisationStaysHidden) {
  class Hidden : public LogDialog {
   public:
    using LogDialog::LogDialog;
    BOOL OnInitDialog() override {
      LogDialog::OnInitDialog();
      // The dialog hidden here during OnInitDialog must stay hidden, because DoModal's showing of
      // the dialog must not undo it.
      SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW);
      return TRUE;
    }
  } dlg(log);
  bool wasVisible = true;
  session.later([&] {
    wasVisible = IsWindowVisible(dlg.m_hWnd);
    dlg.EndDialog(IDOK);
  });
  dlg.DoModal();
  EXPECT_FALSE(wasVisible);
}

TEST_F(Dialogs, ButtonClicksHonourStateAndAutoButtonsChangeBeforeTheNotification) {
  LogDialog dlg(log);
  ASSERT_TRUE(dlg.Create(kTemplate));
  // BM_CLICK on the hidden button still sends a click, giving check 0. The two tries on the
  // disabled button, by message and by mouse, send nothing.
  SendMessageW(session.control(dlg.m_hWnd, kHidden), BM_CLICK, 0, 0);
  SendMessageW(session.control(dlg.m_hWnd, kDisabled), BM_CLICK, 0, 0);
  session.click(dlg.m_hWnd, kDisabled);
  session.click(dlg.m_hWnd, kCheck);
  // kRadio3 is checked before its notification is sent, and kRadio2 is cleared.
  session.click(dlg.m_hWnd, kRadio3);
  EXPECT_EQ(log, (std::vector<std::string>{"clicked 1006 check 0", "clicked 1002 check 1",
                                           "clicked 1005 check 1"}));
  EXPECT_FALSE(session.isChecked(dlg.m_hWnd, kRadio2));
}

TEST_F(Dialogs, IntegerParseFailureTellsTheUserAndKeepsTheValue) {
  LogDialog dlg(log);
  ASSERT_TRUE(dlg.Create(kTemplate));
  session.answerMessageBox(IDOK);
  // The preset answer closes the error box. The text "12a" fails to parse, number keeps 5, and
  // focus goes back to the edit.
  SetWindowTextW(session.control(dlg.m_hWnd, kEdit), u"");
  session.type(dlg.m_hWnd, kEdit, u"12a");
  EXPECT_FALSE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.number, 5);
  ASSERT_EQ(session.messageBoxes().size(), 1u);
  EXPECT_EQ(session.messageBoxes()[0].text, u"Please enter an integer.");
  EXPECT_EQ(session.messageBoxes()[0].icon, MB_ICONEXCLAMATION);
  EXPECT_EQ(GetFocus(), session.control(dlg.m_hWnd, kEdit));
  // Spaces around the number are accepted. Clicking kRadio1 sets radio to 0, its index within the
  // group.
  SetWindowTextW(session.control(dlg.m_hWnd, kEdit), u" -42 ");
  session.click(dlg.m_hWnd, kRadio1);
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.number, -42);
  EXPECT_EQ(dlg.radio, 0);
}

}  // namespace

namespace {

TEST_F(Dialogs, TextExchangeFormatsNumbersAndLimitsStrings) {
  LogDialog dlg(log);
  ASSERT_TRUE(dlg.Create(kTemplate));
  CDataExchange load(&dlg, FALSE);
  float ratio = 0.25f;
  // FALSE makes this a load from the variables into the controls. The float 0.25 is written as
  // "0.25".
  DDX_Text(&load, kEdit, ratio);
  EXPECT_EQ(session.text(dlg.m_hWnd, kEdit), u"0.25");
  CString name(u"abcd");
  DDX_Text(&load, kEdit, name);
  // EM_LIMITTEXT does not shorten the existing text, so the edit still holds "abcd" when the save
  // below runs.
  DDV_MaxChars(&load, name, 3);  // loading only limits the edit
  EXPECT_EQ(SendMessageW(session.control(dlg.m_hWnd, kEdit), EM_GETLIMITTEXT, 0, 0), 3);

  CDataExchange save(&dlg, TRUE);
  session.answerMessageBox(IDOK);
  // Saving "abcd" with a 3-character limit shows the preset-answered message box and then throws
  // out of the exchange.
  EXPECT_ANY_THROW({
    DDX_Text(&save, kEdit, name);
    DDV_MaxChars(&save, name, 3);
  });
  ASSERT_EQ(session.messageBoxes().size(), 1u);
  EXPECT_EQ(session.messageBoxes()[0].text, u"Please enter no more than 3 characters.");
  SetWindowTextW(session.control(dlg.m_hWnd, kEdit), u"1e-3");
  DDX_Text(&save, kEdit, ratio);
  // Exponent notation is accepted: "1e-3" reads as 0.001.
  EXPECT_FLOAT_EQ(ratio, 0.001f);
}

}  // namespace

namespace {

constexpr int kChildTemplate = 9002;

TEST_F(Dialogs, ChildDialogsLiveInTheirParentAndControlChildrenLeaveKeysToIt) {
  plat::DialogTemplate t;
  t.id = kChildTemplate;
  t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
  t.size = {80, 40};
  t.controls = {
      testing_ui::item(kEdit, plat::ControlClass::Edit, u"", WS_VISIBLE | WS_TABSTOP, {5, 5, 60, 17})};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
  LogDialog outer(log);
  ASSERT_TRUE(outer.Create(kTemplate));
  std::vector<std::string> innerLog;
  LogDialog inner(innerLog);
  // The second template is WS_CHILD with DS_CONTROL, so inner sits inside outer's client area.
  ASSERT_TRUE(inner.Create(kChildTemplate, &outer));
  inner.MoveWindow(100, 60, 120, 65);
  EXPECT_EQ(GetParent(inner.m_hWnd), outer.m_hWnd);
  // The object lookup yields the outer dialog, not the child one.
  EXPECT_EQ(session.findObject<LogDialog>(), &outer);
  POINT p{0, 0};
  ClientToScreen(inner.m_hWnd, &p);
  POINT q{100, 60};
  ClientToScreen(outer.m_hWnd, &q);
  // Inner's client origin coincides with outer's client point (100, 60), so inner adds no frame
  // offset.
  EXPECT_EQ(p.x, q.x);
  EXPECT_EQ(p.y, q.y);
  outer.ignoreOk = true;
  SetFocus(GetDlgItem(inner.m_hWnd, kEdit));
  // Enter pressed in the child's edit goes to the outer dialog's OnOK. Since ignoreOk is set,
  // outer stays open, inner logs nothing and inner stays visible.
  session.enter();
  EXPECT_EQ(log, std::vector<std::string>{"OnOK"});
  EXPECT_TRUE(innerLog.empty());
  EXPECT_TRUE(inner.IsWindowVisible());
}

}  // namespace

namespace {

TEST_F(Dialogs, ArrowKeysWalkARadioGroupAndCheckAsTheyGo) {
  LogDialog dlg(log);
  ASSERT_TRUE(dlg.Create(kTemplate));
  SetFocus(session.control(dlg.m_hWnd, kRadio2));
  session.key(VK_DOWN);
  EXPECT_EQ(GetFocus(), session.control(dlg.m_hWnd, kRadio3));
  // The down arrow checks each radio it lands on and sends a click, so kRadio3 and then kRadio1
  // log check 1. The next group's kHidden is never reached.
  session.key(VK_DOWN);  // wraps round inside the group, never into the next one
  EXPECT_EQ(GetFocus(), session.control(dlg.m_hWnd, kRadio1));
  EXPECT_TRUE(session.isChecked(dlg.m_hWnd, kRadio1));
  EXPECT_FALSE(session.isChecked(dlg.m_hWnd, kRadio3));
  EXPECT_EQ(log, (std::vector<std::string>{"clicked 1005 check 1", "clicked 1003 check 1"}));
}

}  // namespace
