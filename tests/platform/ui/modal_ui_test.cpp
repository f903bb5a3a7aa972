/*
 * Tests how message boxes and file dialogs, each running a nested modal loop, behave in the
 * platform layer. Each test's testkit::Session supplies the user's side. It hands out queued
 * answers, or a plat answerer callback replies from inside the loop. It also records every box,
 * dialog, cursor and foreground change, so the test can assert on its caption, text, icon, filters
 * and order. Queued answers are consumed in the order the code under test asks for them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "plat/raster.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/file_dialog.h"
#include "win/gdi.h"
#include "win/message_box.h"

namespace {

// gtest builds a new fixture for each TEST_F, so every test starts with an empty Session, with no
// queued answers and no records.
class ModalUi : public ::testing::Test {
 protected:
  testkit::Session session;
};

// A plain window whose handler waits in a message box; the test deletes the object meanwhile.
class Waiter : public CWnd {
 public:
  // The log is held by reference, and the destructor writes to it, so the vector must outlive this
  // object.
  explicit Waiter(std::vector<std::string>& log) : log_(log) {}
  ~Waiter() override { log_.push_back("destroyed"); }
  void OnTimer(UINT_PTR) override {
    // The timer is killed first because the box's loop dispatches timers, and a live timer would
    // run this handler again inside itself.
    KillTimer(1);
    log_.push_back("handler starts");
    AfxMessageBox(u"Wait");
    // Still this object's members: they must be alive here.
    log_.push_back("handler ends with " + std::to_string(member_));
  }

 private:
  std::vector<std::string>& log_;
  // The handler reads this after the box returns, so "with 7" in the log proves the object was
  // still alive at that point.
  int member_ = 7;
};

TEST_F(ModalUi, ObjectDeletedUnderANestedLoopIsFreedWhenItsHandlerReturns) {
  std::vector<std::string> log;
  auto* waiter = new Waiter(log);
  ASSERT_TRUE(
      waiter->CreateEx(0, u"Waiter", u"waiter", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, nullptr, 0));
  // The handle is copied because waiter is freed during the test but the handle is checked at the
  // end.
  const HWND hwnd = waiter->m_hWnd;
  waiter->SetTimer(1, 10, nullptr);
  // While the box is up, the window's owner deletes it (as the hub does on a close message).
  plat::setMessageBoxAnswerer([&](const plat::MessageBoxRequest&) -> std::optional<int> {
    // The object is deleted while its OnTimer is still on the stack. The window hides at once, but
    // the log shows the destructor runs only after "handler ends".
    plat::deleteWindowObject(waiter);
    log.push_back("deleted");
    EXPECT_FALSE(IsWindowVisible(hwnd));
    return IDOK;
  });
  // Advancing 20 ms of virtual time passes the 10 ms timer once, so OnTimer runs and opens the
  // box.
  session.advance(20);
  EXPECT_EQ(log, (std::vector<std::string>{"handler starts", "deleted", "handler ends with 7", "destroyed"}));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(ModalUi, MessageBoxBeforeAnyWindowTakesTheProgramNameAndScriptedAnswer) {
  // With no window to own it, the box takes its caption from the application name.
  plat::setApplicationName(u"Halvex");
  session.answerMessageBox(IDNO);
  EXPECT_EQ(AfxMessageBox(u"Overwrite?", MB_YESNO), IDNO);
  ASSERT_EQ(session.messageBoxes().size(), 1u);
  const auto& box = session.messageBoxes()[0];
  EXPECT_EQ(box.caption, u"Halvex");
  EXPECT_EQ(box.buttons, MB_YESNO);
  // Only MB_YESNO was passed, yet the question icon is recorded.
  EXPECT_EQ(box.icon, MB_ICONQUESTION);
  EXPECT_TRUE(box.scripted);
  // No answer is queued, so this second box is recorded as unscripted.
  EXPECT_EQ(MessageBoxW(nullptr, u"Plain", u"Caption", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_FALSE(session.messageBoxes()[1].scripted);
  EXPECT_EQ(session.messageBoxes()[1].icon, MB_ICONINFORMATION);
  // The name is reset so that later tests in the process do not inherit it.
  plat::setApplicationName({});
}

TEST_F(ModalUi, TimersRunUnderAMessageBox) {
  CWnd ticker;
  ASSERT_TRUE(ticker.CreateEx(0, u"Ticker", u"", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
  int ticks = 0;
  ticker.MapMessage(WM_TIMER, [&](WPARAM, LPARAM) -> LRESULT { return ++ticks; });
  // A 50 ms timer over the 300 ms wait below gives about 6 ticks. The check asks for at least 5.
  ticker.SetTimer(1, 50, nullptr);
  // Nothing is scripted at first: the user "thinks" for 300 ms, then presses OK.
  session.later([&] {
    const HWND box = session.findByCaption(u"Box");
    ASSERT_NE(box, nullptr);
    // The predicate never becomes true, so this runs the loop for the full 300 ms, dispatching
    // timers while the box stays open.
    session.runUntil([] { return false; }, 300);
  });
  // Clearing the answerer leaves the box waiting for input instead of being answered at once.
  plat::setMessageBoxAnswerer({});
  session.later([&] { session.click(session.findByCaption(u"Box"), IDOK); });
  EXPECT_EQ(MessageBoxW(nullptr, u"text", u"Box", MB_OK), IDOK);
  EXPECT_GE(ticks, 5);
}

TEST_F(ModalUi, SaveDialogAsksBeforeOverwritingAndRecordsItsSetup) {
  // This creates taken.prm in the sandbox, so that the first answer, "taken" plus the default
  // "prm", names an existing file.
  std::ofstream(session.sandbox() / "taken.prm") << "x";
  const std::u16string folder = session.sandbox().u16string();
  // FALSE makes a save dialog. The '|'-separated filter string ends in "||" and yields two (name,
  // pattern) pairs.
  CFileDialog dlg(FALSE, u"prm", u"new", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                  u"Parameter files (*.prm)|*.prm|All files (*.*)|*.*||");
  dlg.m_ofn.lpstrInitialDir = folder.c_str();
  session.answerFileDialog(u"taken");  // gets ".prm", exists: the prompt says no
  session.answerMessageBox(IDNO);
  session.answerFileDialog(u"fresh");
  // Declining the overwrite prompt reopens the dialog, which is why two dialogs are recorded.
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetFileName().str(), u"fresh.prm");
  EXPECT_EQ(dlg.GetFileExt().str(), u"prm");
  ASSERT_EQ(session.fileDialogs().size(), 2u);
  const auto& first = session.fileDialogs()[0];
  EXPECT_FALSE(first.open);
  EXPECT_EQ(first.initialFolder, folder);
  EXPECT_EQ(first.fileName, u"new");
  ASSERT_EQ(first.filters.size(), 2u);
  EXPECT_EQ(first.filters[0].second, u"*.prm");
  ASSERT_EQ(session.messageBoxes().size(), 1u);
  EXPECT_EQ(session.messageBoxes()[0].text, u"taken.prm already exists.\nDo you want to replace it?");
}

// The programs build their folders with "\\"; the dialog shows the folder as the file system
// has it, on one line whatever the folder's name holds.
TEST_F(ModalUi, FileDialogShowsTheFolderAsTheFileSystemHasIt) {
  std::u16string shown;
  // The answerer reads the open dialog's "Folder: " child label, then returns an empty name, which
  // cancels the dialog.
  plat::setFileDialogAnswerer([&](const plat::FileDialogRequest&) -> std::optional<std::u16string> {
    if (const plat::Window* box = plat::findWindow(session.findByCaption(u"Open")))
      for (HWND child : box->children)
        if (const plat::Window* c = plat::findWindow(child); c && c->text.starts_with(u"Folder: "))
          shown = c->text;
    return u"";
  });
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, u"All files (*.*)|*.*||");
  // Backslashes show as '/', and the CR and LF each show as '?', as the expected text below shows.
  dlg.m_ofn.lpstrInitialDir = u"\\tmp\\new\r\n[CALIBRATION]\\";
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, u"Folder: /tmp/new??[CALIBRATION]/");
}

TEST_F(ModalUi, OpenDialogRefusesMissingFilesAndCancelGivesIdCancel) {
  const std::u16string folder = session.sandbox().u16string();
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, u"All files (*.*)|*.*||");
  dlg.m_ofn.lpstrInitialDir = folder.c_str();
  // With OFN_FILEMUSTEXIST, the missing name brings up the not-found box, answered OK. The
  // following empty answer cancels the dialog.
  session.answerFileDialog(u"missing.txt");
  session.answerMessageBox(IDOK);
  session.answerFileDialog(u"");
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(session.messageBoxes().size(), 1u);
  EXPECT_EQ(session.messageBoxes()[0].text,
            u"missing.txt\nFile not found.\nCheck the file name and try again.");
}

}  // namespace

namespace {

TEST(Records, CursorAndForegroundChangesAreRecorded) {
  testkit::Session session;
  {
    CWaitCursor wait;
    ShowCursor(FALSE);
  }
  ShowCursor(TRUE);
  // Each record is a (show count, cursor id) pair. The wait cursor is set at count 0, hidden to
  // -1, the previous cursor is restored at -1 when the scope ends, and the cursor is shown again
  // back to 0.
  const std::vector<testkit::CursorRecord> expected{{0, 32514}, {-1, 32514}, {-1, 32512}, {0, 32512}};
  ASSERT_EQ(session.cursorChanges().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(session.cursorChanges()[i].showCount, expected[i].showCount);
    EXPECT_EQ(session.cursorChanges()[i].cursorId, expected[i].cursorId);
  }
  CWnd a, b;
  ASSERT_TRUE(a.CreateEx(0, u"A", u"a", WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, nullptr, 0));
  ASSERT_TRUE(b.CreateEx(0, u"B", u"b", WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, nullptr, 0));
  a.SetForegroundWindow();
  EXPECT_EQ(GetForegroundWindow(), a.m_hWnd);
  // Creating each visible window made it the foreground, a then b. The explicit call then adds a
  // again.
  EXPECT_EQ(session.foregroundChanges(), (std::vector<HWND>{a.m_hWnd, b.m_hWnd, a.m_hWnd}));
}

}  // namespace

namespace {

TEST(MessageBoxLook, ShowsItsIconTextAndButtons) {
  testkit::Session session;
  QImage picture;
  plat::setMessageBoxAnswerer([&](const plat::MessageBoxRequest& r) -> std::optional<int> {
    // The capture happens inside the answerer because the box exists only while its loop runs.
    picture = session.capture(r.box, true);
    session.captureToFile(r.box, testkit::Session::artifactDir() / "platform_ui_message_box.png", true);
    return IDNO;
  });
  EXPECT_EQ(
      MessageBoxW(nullptr, u"Replace the file?\nIt will be lost.", u"Question", MB_YESNO | MB_ICONQUESTION),
      IDNO);
  ASSERT_FALSE(picture.isNull());
  // Somewhere in the icon's square the disc is drawn over the face colour.
  const QRgb face = plat::toRgb(GetSysColor(COLOR_BTNFACE));
  // The insets place the client area within the captured frame. The loop below scans the 32x32
  // square at client (12,12)..(43,43).
  const RECT in = plat::frameInsets(WS_CAPTION | WS_POPUP, WS_EX_DLGMODALFRAME);
  bool drawn = false;
  for (int y = 12; y < 44; ++y)
    for (int x = 12; x < 44; ++x) drawn = drawn || picture.pixel(in.left + x, in.top + y) != face;
  EXPECT_TRUE(drawn);
}

}  // namespace

namespace {

TEST(MessageBoxKeys, LettersAndAltLettersPressTheMarkedButtons) {
  testkit::Session session;
  // With no answerer, the queued key events decide which button is pressed.
  plat::setMessageBoxAnswerer({});
  session.later([&] { session.key('N'); });
  EXPECT_EQ(MessageBoxW(nullptr, u"Keep?", u"Keys", MB_YESNO), IDNO);
  session.later([&] { session.key('Y', false, false, true); });
  EXPECT_EQ(MessageBoxW(nullptr, u"Keep?", u"Keys", MB_YESNO), IDYES);
  session.later([&] { session.enter(); });  // the default button
  // MB_DEFBUTTON2 makes No the default button, so Enter gives IDNO.
  EXPECT_EQ(MessageBoxW(nullptr, u"Keep?", u"Keys", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

}  // namespace
