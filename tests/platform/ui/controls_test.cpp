/*
 * Tests the emulated Win32 controls on one dialog built from a pixel template. The template holds
 * edits, list and combo boxes, an up-down with its buddy, a tab, a progress bar, statics, buttons
 * and an owner-draw button. Each test creates Sample modelessly, shows it, runs the queue until
 * idle and clears its log, then drives it through the session with typing, pasting, clicks and
 * keys. Sample logs the notifications it maps, colours one static through OnCtlColor and paints
 * the owner-draw button itself. Tests therefore check both the controls' own state and what
 * reached the parent.
 */
#include "win/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_items.h"
#include "plat/compose.h"
#include "plat/dialog_template.h"
#include "plat/message_queue.h"
#include "plat/raster.h"
#include "plat/raster_resources.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/dialog.h"
#include "win/gdi.h"

namespace {

constexpr int kTemplate = 9101;
// The ids run on from 1100 with no gaps, so the range kEdit to kOwnerDraw covers every control.
enum : int {
  kEdit = 1100,
  kNumber,
  kReadOnly,
  kMulti,
  kList,
  kCombo,
  kSpinBuddy,
  kSpin,
  kTab,
  kProgress,
  kLabel,
  kClickable,
  kGroup,
  kCheck,
  kRadio,
  kPush,
  kOwnerDraw,
};

// One of every control kind, laid out in pixels.
void registerSample() {
  using plat::ControlClass;
  // Every control is created visible, and exStyle defaults to none.
  const auto item = [](int id, plat::ControlClass kind, std::u16string text, DWORD style, RECT rect,
                       DWORD exStyle = 0) {
    return testing_ui::item(id, kind, std::move(text), style | WS_VISIBLE, rect, exStyle);
  };
  plat::DialogTemplate t;
  t.id = kTemplate;
  t.caption = u"Every control";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.size = {420, 300};
  t.pixels = true;
  t.controls = {
      item(kEdit, ControlClass::Edit, u"", WS_TABSTOP | ES_AUTOHSCROLL, {10, 10, 150, 32}, WS_EX_CLIENTEDGE),
      item(kNumber, ControlClass::Edit, u"12", ES_NUMBER | ES_RIGHT, {10, 40, 150, 62}, WS_EX_CLIENTEDGE),
      item(kReadOnly, ControlClass::Edit, u"read only", ES_READONLY, {10, 70, 150, 92}, WS_EX_CLIENTEDGE),
      item(kMulti, ControlClass::Edit, u"line one\r\nline two", ES_MULTILINE | ES_WANTRETURN,
           {10, 100, 150, 150}, WS_EX_CLIENTEDGE),
      item(kList, ControlClass::ListBox, u"", LBS_NOTIFY | WS_VSCROLL, {160, 10, 300, 90}, WS_EX_CLIENTEDGE),
      item(kCombo, ControlClass::ComboBox, u"", CBS_DROPDOWNLIST | WS_TABSTOP, {160, 100, 300, 122}),
      item(kSpinBuddy, ControlClass::Edit, u"0", ES_NUMBER, {160, 130, 220, 152}, WS_EX_CLIENTEDGE),
      item(kSpin, ControlClass::UpDown, u"", UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT,
           {220, 130, 237, 152}),
      item(kTab, ControlClass::Tab, u"", 0, {10, 160, 300, 230}),
      item(kProgress, ControlClass::Progress, u"", 0, {10, 240, 300, 258}),
      item(kLabel, ControlClass::Static, u"Right-aligned label", SS_RIGHT, {10, 268, 200, 288}),
      item(kClickable, ControlClass::Static, u"Click me", SS_NOTIFY | SS_CENTER | SS_CENTERIMAGE,
           {210, 268, 300, 288}),
      item(kGroup, ControlClass::Button, u"Group", BS_GROUPBOX, {310, 10, 410, 130}),
      item(kCheck, ControlClass::Button, u"Check", BS_AUTOCHECKBOX | WS_TABSTOP, {320, 30, 400, 50}),
      item(kRadio, ControlClass::Button, u"Radio", BS_AUTORADIOBUTTON | WS_GROUP, {320, 55, 400, 75}),
      item(kPush, ControlClass::Button, u"Two\nlines", BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP,
           {320, 140, 400, 180}),
      item(kOwnerDraw, ControlClass::Button, u"", BS_OWNERDRAW, {320, 190, 400, 220}),
  };
  // Index 5 is the combo box in the list above, so its three items are preloaded.
  t.controls[5].items = {u"alpha", u"beta", u"gamma"};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

class Sample : public CDialog {
 public:
  Sample() : CDialog(kTemplate) {
    // EN_CHANGE from any id in the range logs "change" and that id, so a test can tell which
    // control sent it.
    MapCommandRange(kEdit, kOwnerDraw, EN_CHANGE,
                    [this](UINT id) { log.push_back("change " + std::to_string(id)); });
    MapCommand(kList, LBN_SELCHANGE, [this] { log.push_back("list"); });
    MapCommand(kCombo, CBN_SELCHANGE, [this] { log.push_back("combo"); });
    MapCommand(kClickable, STN_CLICKED, [this] { log.push_back("static"); });
    MapNotify(kTab, TCN_SELCHANGE, [this](NMHDR*, LRESULT*) { log.push_back("tab"); });
  }
  // Only the label gets white text on the dark blue brush; every other control takes the dialog's
  // default.
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override {
    if (wnd && wnd->GetDlgCtrlID() == kLabel && kind == CTLCOLOR_STATIC) {
      dc->SetTextColor(RGB(255, 255, 255));
      return labelBrush;
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
  }
  // When parentDraws is false the request goes to the base handler, so a bitmap button can draw
  // itself. Otherwise each itemState is recorded and the button is filled green.
  void OnDrawItem(int id, LPDRAWITEMSTRUCT draw) override {
    if (id != kOwnerDraw || !parentDraws) return CDialog::OnDrawItem(id, draw);
    drawStates.push_back(draw->itemState);
    FillRect(draw->hDC, &draw->rcItem, ownerBrush);
  }
  std::vector<std::string> log;
  std::vector<UINT> drawStates;
  bool parentDraws = true;  // else a button that draws itself gets the request
  HBRUSH labelBrush = CreateSolidBrush(RGB(0, 0, 128));
  HBRUSH ownerBrush = CreateSolidBrush(RGB(0, 160, 0));
};

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    registerSample();
    // Create makes the dialog modeless, so no modal loop blocks the test. runUntilIdle handles the
    // startup messages, and clearing the log drops any notifications they raised.
    ASSERT_TRUE(dlg.Create(kTemplate));
    ShowWindow(dlg.m_hWnd, SW_SHOW);
    d = dlg.m_hWnd;
    session.runUntilIdle();
    dlg.log.clear();
  }
  testkit::Session session;
  Sample dlg;
  HWND d = nullptr;
};

TEST_F(Controls, EditsFollowTheirStylesAndPasteOnlyThroughWmPaste) {
  // Each typed character is a separate edit, so the log gets one EN_CHANGE per character.
  session.type(d, kEdit, u"ab");
  EXPECT_EQ(session.text(d, kEdit), u"ab");
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"change 1100", "change 1100"}));
  session.type(d, kNumber, u"3x4");
  EXPECT_EQ(session.text(d, kNumber), u"3412");  // the caret starts at 0; the letter is refused
  session.type(d, kReadOnly, u"z");
  // While ES_READONLY is set, both typing and pasting are refused. EM_SETREADONLY returns TRUE,
  // and the next paste goes in at the caret, position 0.
  session.paste(d, kReadOnly, u"pasted");
  EXPECT_EQ(session.text(d, kReadOnly), u"read only");
  EXPECT_EQ(SendMessageW(session.control(d, kReadOnly), EM_SETREADONLY, FALSE, 0), TRUE);
  session.paste(d, kReadOnly, u"!");
  EXPECT_EQ(session.text(d, kReadOnly), u"!read only");

  CEdit edit;
  edit.SubclassDlgItem(kEdit, &dlg);
  // With a limit of 5, "12" replaces the empty text and only three units of the paste fit. The
  // caret then sits at 5, the end of what was inserted.
  edit.SetLimitText(5);
  edit.SetSel(0, -1);
  edit.ReplaceSel(u"12");
  session.paste(d, kEdit, u"34567\nsecond line");
  EXPECT_EQ(session.text(d, kEdit), u"12345");
  int start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 5);

  // An edit that refuses WM_PASTE gets nothing from Ctrl+V either.
  class NoPaste : public CEdit {
    // Ctrl+V reaches the text only through WM_PASTE, so swallowing that message here blocks the
    // paste.
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      return m == WM_PASTE ? 0 : CEdit::WindowProc(m, w, l);
    }
  } noPaste;
  noPaste.SubclassDlgItem(kMulti, &dlg);
  SetWindowTextW(noPaste.m_hWnd, u"");
  session.paste(d, kMulti, u"x");
  EXPECT_EQ(session.text(d, kMulti), u"");
  // In a multi-line edit with ES_WANTRETURN, a typed CR is stored as CR LF.
  session.type(d, kMulti, u"a\rb");
  EXPECT_EQ(session.text(d, kMulti), u"a\r\nb");
}

TEST_F(Controls, ListAndComboBoxesKeepItemsAndTellTheUsersChoice) {
  CListBox list;
  list.SubclassDlgItem(kList, &dlg);
  // The newline inside an item is kept as given.
  list.AddString(u"first\nsecond half");
  list.AddString(u"two");
  EXPECT_EQ(list.GetCount(), 2);
  CString text;
  list.GetText(0, text);
  EXPECT_EQ(text.str(), u"first\nsecond half");
  list.SetCurSel(1);
  EXPECT_TRUE(dlg.log.empty());  // a program's selection is not announced
  // Reading a list leaves it valid: a window that reads its list on every tick must not repaint
  // for ever.
  plat::paintPendingWindows();
  // None of these reads may mark the list for repaint, so paintPending must stay false after the
  // paint pass above.
  list.GetCount();
  list.GetText(1, text);
  list.GetCurSel();
  EXPECT_FALSE(plat::findWindow(list.m_hWnd)->paintPending);
  // A user selection through the session does send LBN_SELCHANGE, which logs "list".
  session.select(d, kList, 0);
  EXPECT_EQ(list.GetCurSel(), 0);
  // Past what the box shows, a click low on its scroll bar pages down.
  for (int i = 0; i < 10; ++i) list.AddString(u"more");
  CRect box;
  list.GetWindowRect(&box);
  // The point is 6 pixels inside the bottom-right corner, which falls on the WS_VSCROLL scroll
  // bar.
  session.mouseClick(POINT{box.right - 6, box.bottom - 6});
  EXPECT_GT(list.GetTopIndex(), 0);
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
  // An empty list has no selection, so GetCurSel returns LB_ERR.
  EXPECT_EQ(list.GetCurSel(), LB_ERR);

  CComboBox combo;
  combo.SubclassDlgItem(kCombo, &dlg);
  EXPECT_EQ(combo.GetCount(), 3);
  // Inserting at 0 shifts the preloaded items, so index 2 becomes "beta" and index 3 "gamma".
  combo.InsertString(0, u"zero");
  combo.SetCurSel(2);
  EXPECT_EQ(session.text(d, kCombo), u"beta");
  session.select(d, kCombo, 3);
  EXPECT_EQ(session.text(d, kCombo), u"gamma");
  // The SetCurSel calls logged nothing; only the two user selections did.
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"list", "combo"}));
}

TEST_F(Controls, UpDownRangeIsMaxInTheLowWordAndDrivesItsBuddy) {
  // UDM_SETRANGE packs the maximum in the low word and the minimum in the high word. -2 is cast to
  // WORD to fit there, and GetRange32 reads it back as signed.
  SendMessageW(session.control(d, kSpin), UDM_SETRANGE, 0,
               MAKELPARAM(3, static_cast<WORD>(-2)));  // max 3, min -2
  CSpinButtonCtrl spin;
  spin.SubclassDlgItem(kSpin, &dlg);
  int lower = 0, upper = 0;
  spin.GetRange32(lower, upper);
  EXPECT_EQ(lower, -2);
  EXPECT_EQ(upper, 3);
  spin.SetPos(2);
  // UDS_SETBUDDYINT writes each new position as a number into the buddy edit, which UDS_AUTOBUDDY
  // chose as the previous control.
  EXPECT_EQ(session.text(d, kSpinBuddy), u"2");
  session.spin(d, kSpin, +1);
  session.spin(d, kSpin, +1);  // stays at the maximum
  EXPECT_EQ(session.text(d, kSpinBuddy), u"3");
  EXPECT_EQ(spin.GetPos(), 3);
}

TEST_F(Controls, TabsProgressAndStaticsBehaveAsWin32) {
  CTabCtrl tab;
  tab.SubclassDlgItem(kTab, &dlg);
  tab.InsertItem(0, u"First");
  tab.InsertItem(1, u"Second");
  EXPECT_EQ(tab.GetCurSel(), 0);
  session.selectTab(d, kTab, 1);
  EXPECT_EQ(tab.GetCurSel(), 1);
  CRect r(0, 0, 200, 100);
  // AdjustRect(FALSE) shrinks a window rectangle to the display area inside the tabs. TRUE grows
  // it back, so the round trip gives the original rectangle.
  tab.AdjustRect(FALSE, &r);
  EXPECT_LT(r.Height(), 100);
  tab.AdjustRect(TRUE, &r);
  EXPECT_EQ(r, CRect(0, 0, 200, 100));

  CProgressCtrl progress;
  progress.SubclassDlgItem(kProgress, &dlg);
  progress.SetRange(0, 30);
  progress.SetStep(10);
  // StepIt returns the position before the step, so the three steps give 0, 10 and 20 and leave
  // the position at 30.
  EXPECT_EQ(progress.StepIt(), 0);
  progress.StepIt();
  progress.StepIt();
  EXPECT_EQ(progress.GetPos(), 30);
  progress.StepIt();  // past the end it starts again
  EXPECT_EQ(progress.GetPos(), 10);
  // SetPos returns the old position, 10, and clamps 99 to the maximum, 30.
  EXPECT_EQ(progress.SetPos(99), 10);
  EXPECT_EQ(progress.GetPos(), 30);

  session.click(d, kClickable);
  session.click(d, kLabel);  // a static without SS_NOTIFY tells nothing
  // The "tab" entry came from selectTab above. Of the two clicks, only the static with SS_NOTIFY
  // logged anything.
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"tab", "static"}));
}

TEST_F(Controls, SampleDialogPaintsEveryControlWithItsColours) {
  CProgressCtrl progress;
  progress.SubclassDlgItem(kProgress, &dlg);
  progress.SetPos(60);
  progress.SetBarColor(RGB(200, 0, 0));
  CTabCtrl tab;
  tab.SubclassDlgItem(kTab, &dlg);
  tab.InsertItem(0, u"Page one");
  tab.InsertItem(1, u"Page two");
  for (const char16_t* entry : {u"list entry", u"two", u"three", u"four", u"five", u"six", u"seven"})
    SendMessageW(session.control(d, kList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  SendMessageW(session.control(d, kCombo), CB_SETCURSEL, 1, 0);
  session.check(d, kCheck, true);
  const QImage client = session.capture(d);
  ASSERT_FALSE(client.isNull());
  // The parent's WM_CTLCOLORSTATIC brush fills the label; the owner-draw button is the parent's.
  EXPECT_EQ(client.pixel(12, 270), plat::toRgb(RGB(0, 0, 128)));
  EXPECT_EQ(client.pixel(360, 205), plat::toRgb(RGB(0, 160, 0)));
  EXPECT_FALSE(dlg.drawStates.empty());
  // The capture that includes the frame is taller than the client capture because it adds the
  // caption.
  const QImage framed = session.capture(d, true);
  EXPECT_GT(framed.height(), client.height());
  // The framed capture is also saved as an artifact for viewing.
  EXPECT_TRUE(
      session.captureToFile(d, testkit::Session::artifactDir() / "platform_ui_sample_dialog.png", true));
}

}  // namespace

namespace {

TEST_F(Controls, ComboListOpensBelowTheBoxAndAClickPicksAnItem) {
  const HWND combo = session.control(d, kCombo);
  // The drop-down list is a separate window of class ComboLBox, found by its class name.
  session.click(d, kCombo);
  const HWND list = session.findByClass(u"ComboLBox");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(GetActiveWindow(), d);  // the list does not take the activation
  CRect box, drop;
  GetWindowRect(combo, &box);
  GetWindowRect(list, &drop);
  EXPECT_EQ(drop.top, box.bottom);
  EXPECT_EQ(drop.left, box.left);
  // The drop-down holds three items inside a one-pixel border, so taking 2 away and dividing by 3
  // gives the row height. The click below lands in the middle of the third row, index 2, which is
  // "gamma".
  const int rowHeight = (drop.Height() - 2) / 3;
  session.mouseClick(POINT{drop.left + 10, drop.top + 1 + rowHeight * 2 + rowHeight / 2});
  // Picking an item closes the list and destroys its window.
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(session.text(d, kCombo), u"gamma");
  EXPECT_EQ(dlg.log, std::vector<std::string>{"combo"});
  // Opened again and clicked beside it: closed, nothing chosen.
  session.click(d, kCombo);
  ASSERT_NE(session.findByClass(u"ComboLBox"), nullptr);
  // A point 50 pixels left of the box is outside both the box and the list.
  session.mouseClick(POINT{box.left - 50, box.top});
  EXPECT_EQ(session.findByClass(u"ComboLBox"), nullptr);
  EXPECT_EQ(session.text(d, kCombo), u"gamma");
}

}  // namespace

namespace {

TEST_F(Controls, TabSelectsAnEditsTextAndAClickPutsTheCaret) {
  SetWindowTextW(session.control(d, kEdit), u"hello");
  SetFocus(session.control(d, kPush));
  session.key(VK_TAB);  // from the last tab stop round to the first, the edit
  ASSERT_EQ(GetFocus(), session.control(d, kEdit));
  // start and end are preset to 9, so the checks show that EM_GETSEL overwrote them.
  DWORD start = 9, end = 9;
  SendMessageW(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Tabbing into an edit selects all its text, 0 to 5 for "hello".
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 5u);
  CRect r;
  GetWindowRect(session.control(d, kEdit), &r);
  session.mouseClick(POINT{r.right - 5, r.CenterPoint().y});  // right of the text: the end
  SendMessageW(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(end, 5u);
  session.mouseClick(POINT{r.left + 3, r.CenterPoint().y});  // before the first letter
  SendMessageW(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
}

}  // namespace

namespace {

// Builds an 80 by 30 single-colour image to register as a bitmap resource.
QImage solid(QRgb colour) {
  QImage image(80, 30, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

TEST_F(Controls, OwnerDrawButtonsAreToldTheirStateAndBitmapButtonsShowTheMatchingBitmap) {
  const HWND owner = session.control(d, kOwnerDraw);
  CRect r;
  GetWindowRect(owner, &r);
  // A press without release: drawn selected and focused.
  plat::postInput(MSG{owner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), 0, {}});
  session.runUntilIdle();
  // Drawing happens in the paint pass, so drawStates holds the new state only after
  // paintPendingWindows.
  plat::paintPendingWindows();
  ASSERT_FALSE(dlg.drawStates.empty());
  EXPECT_EQ(dlg.drawStates.back() & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);
  plat::postInput(MSG{owner, WM_LBUTTONUP, 0, MAKELPARAM(5, 5), 0, {}});
  session.runUntilIdle();
  // Disabling the button marks it for repaint, and the next pass reports ODS_DISABLED.
  EnableWindow(owner, FALSE);
  plat::paintPendingWindows();
  EXPECT_TRUE(dlg.drawStates.back() & ODS_DISABLED);
  EnableWindow(owner, TRUE);

  plat::registerBitmap(7001, solid(qRgb(255, 0, 0)));
  plat::registerBitmap(7002, solid(qRgb(0, 0, 255)));
  plat::registerBitmap(7004, solid(qRgb(90, 90, 90)));
  CBitmapButton button;
  ASSERT_TRUE(button.SubclassDlgItem(kOwnerDraw, &dlg));
  dlg.parentDraws = false;
  // The arguments are the normal, pressed, focused and disabled bitmaps. 0 leaves out the focused
  // one, while 7001, 7002 and 7004 are the red, blue and grey images.
  ASSERT_TRUE(button.LoadBitmaps(7001, 7002, 0, 7004));
  const auto centre = [&] {
    // Converts the button's screen centre to dialog client coordinates and reads that pixel from a
    // fresh capture.
    const QImage client = session.capture(d);
    CPoint p = r.CenterPoint();
    ScreenToClient(d, &p);
    return client.pixel(p.x, p.y);
  };
  // Focus moves to the edit, so the button shows its normal face.
  SetFocus(session.control(d, kEdit));
  EXPECT_EQ(centre(), qRgb(255, 0, 0));
  button.EnableWindow(FALSE);
  EXPECT_EQ(centre(), qRgb(90, 90, 90));
  button.EnableWindow(TRUE);
  plat::postInput(MSG{owner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), 0, {}});
  // The unreleased press shows the pressed bitmap, 7002.
  EXPECT_EQ(centre(), qRgb(0, 0, 255));
}

}  // namespace
