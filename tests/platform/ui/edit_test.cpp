// Edit controls as a user selects in them (mouse drag, double-click, Shift with the keys,
// Ctrl+A) and copies out of them, and multi-line edits that hold more lines than they show.
#include <gtest/gtest.h>

#include <string>

#include "dialog_items.h"
#include "plat/clipboard.h"
#include "plat/dialog_template.h"
#include "plat/raster_dc.h"
#include "testkit/session.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"

namespace {

constexpr int kTemplate = 9301;
using Sel = std::pair<DWORD, DWORD>;
enum : int { kSerial = 1300, kReadOnly, kLog, kNotes };

void registerTemplate() {
  using plat::ControlClass;
  using testing_ui::item;
  plat::DialogTemplate t;
  t.id = kTemplate;
  t.caption = u"Edits";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  t.pixels = true;
  t.size = {400, 260};
  t.controls = {
      item(kSerial, ControlClass::Edit, u"serial 12345", WS_VISIBLE | WS_TABSTOP, {10, 10, 200, 32},
           WS_EX_CLIENTEDGE),
      item(kReadOnly, ControlClass::Edit, u"p1 = 1.50", WS_VISIBLE | WS_TABSTOP | ES_READONLY,
           {10, 40, 200, 62}, WS_EX_CLIENTEDGE),
      item(kLog, ControlClass::Edit, u"",
           WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, {10, 70, 200, 150},
           WS_EX_CLIENTEDGE),
      item(kNotes, ControlClass::Edit, u"", WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN,
           {210, 10, 390, 150}, WS_EX_CLIENTEDGE),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

class Edits : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTemplate();
    ASSERT_TRUE(dlg.Create(kTemplate));
    d = dlg.m_hWnd;
    session.runUntilIdle();
  }
  Sel selection(int id) const {
    DWORD start = 0, end = 0;
    SendMessageW(session.control(d, id), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  // Points at the left and right ends of a single-line edit, before and past its text.
  POINT leftOf(int id) const {
    RECT r;
    GetWindowRect(session.control(d, id), &r);
    return {r.left + 3, (r.top + r.bottom) / 2};
  }
  POINT rightOf(int id) const {
    RECT r;
    GetWindowRect(session.control(d, id), &r);
    return {r.right - 4, (r.top + r.bottom) / 2};
  }
  std::u16string copied() {
    plat::setClipboardText(u"(nothing)");
    session.key('C', false, true);
    return plat::clipboardText();
  }
  testkit::Session session;
  CDialog dlg{kTemplate};
  HWND d = nullptr;
};

TEST_F(Edits, TheMouseSelectsByDragShiftClickAndDoubleClick) {
  session.mouseDrag(leftOf(kSerial), rightOf(kSerial));
  EXPECT_EQ(selection(kSerial), (Sel{0, 12}));
  EXPECT_EQ(copied(), u"serial 12345");
  // A drag back over the text from its end keeps the anchor where the press was.
  session.mouseDrag(rightOf(kSerial), leftOf(kSerial));
  EXPECT_EQ(selection(kSerial), (Sel{0, 12}));
  session.mouseClick(leftOf(kSerial));
  EXPECT_EQ(selection(kSerial), (Sel{0, 0}));
  session.holdKey(VK_SHIFT, true);
  session.mouseClick(rightOf(kSerial));
  session.holdKey(VK_SHIFT, false);
  EXPECT_EQ(selection(kSerial), (Sel{0, 12}));
  // A double-click takes the word under it: at the right end the last one, at the left the first.
  session.mouseDoubleClick(rightOf(kSerial));
  EXPECT_EQ(copied(), u"12345");
  session.mouseDoubleClick(leftOf(kSerial));
  EXPECT_EQ(copied(), u"serial");
  // A read-only edit is selected and copied all the same.
  session.mouseDoubleClick(rightOf(kReadOnly));
  EXPECT_EQ(copied(), u"1.50");
}

TEST_F(Edits, KeysSelectWithShiftAndCtrlAAndCutOnlyWhereTheTextMayChange) {
  session.mouseClick(rightOf(kSerial));  // caret at the end
  session.key(VK_LEFT, true);
  session.key(VK_LEFT, true);
  EXPECT_EQ(copied(), u"45");
  session.key(VK_LEFT, true, true);  // Ctrl+Shift+Left: to the start of the word
  EXPECT_EQ(copied(), u"12345");
  session.key(VK_HOME, true);
  EXPECT_EQ(copied(), u"serial 12345");
  session.key(VK_RIGHT);  // without Shift the selection goes
  EXPECT_EQ(selection(kSerial), (Sel{1, 1}));
  session.key(VK_END, true);
  session.key('X', false, true);
  EXPECT_EQ(session.text(d, kSerial), u"s");
  EXPECT_EQ(plat::clipboardText(), u"erial 12345");

  session.mouseClick(leftOf(kReadOnly));
  session.key('A', false, true);
  EXPECT_EQ(selection(kReadOnly), (Sel{0, 9}));
  session.key('X', false, true);
  EXPECT_EQ(session.text(d, kReadOnly), u"p1 = 1.50");
  EXPECT_EQ(plat::clipboardText(), u"p1 = 1.50");  // copied, not cut
}

TEST_F(Edits, MultiLineCaretMovesByLineAndStepsOverLineBreaksWhole) {
  session.type(d, kNotes, u"abc\rde\rfghij");
  EXPECT_EQ(session.text(d, kNotes), u"abc\r\nde\r\nfghij");
  session.key(VK_UP);  // from the end of "fghij" to the end of the shorter "de"
  EXPECT_EQ(selection(kNotes), (Sel{7, 7}));
  session.key(VK_RIGHT);  // over CR LF at once
  EXPECT_EQ(selection(kNotes), (Sel{9, 9}));
  session.key(VK_BACK);  // takes the whole line break
  EXPECT_EQ(session.text(d, kNotes), u"abc\r\ndefghij");
  session.key(VK_HOME, true);
  EXPECT_EQ(copied(), u"de");
  session.key(VK_END, true, true);  // Ctrl+Shift+End: from the anchor to the end of the text
  EXPECT_EQ(copied(), u"fghij");
}

TEST_F(Edits, MultiLineEditsScrollByLineScrollWheelAndCaretAndShowWhereThroughTheirBar) {
  CEdit log;
  log.SubclassDlgItem(kLog, &dlg);
  std::u16string text;
  for (int i = 1; i <= 30; ++i) {
    const std::string number = std::to_string(i);
    text += u"line " + std::u16string(number.begin(), number.end()) + u"\r\n";
  }
  log.SetWindowText(text.c_str());
  const QImage top = session.capture(d);
  EXPECT_EQ(log.GetLineCount(), 31);
  EXPECT_EQ(log.GetFirstVisibleLine(), 0);
  log.LineScroll(4);
  EXPECT_EQ(log.GetFirstVisibleLine(), 4);
  log.LineScroll(-10);
  EXPECT_EQ(log.GetFirstVisibleLine(), 0);
  // Text added at the end the way a log does it brings the end into view.
  log.SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
  log.ReplaceSel(u"last line");
  const int first = log.GetFirstVisibleLine();
  EXPECT_GT(first, 20);
  log.LineScroll(100);  // never past the point where the last lines fill the box
  EXPECT_EQ(log.GetFirstVisibleLine(), first);
  const QImage bottom = session.capture(d);
  EXPECT_TRUE(session.captureToFile(d, testkit::Session::artifactDir() / "platform_ui_edit_scrolled.png"));
  // The bar's thumb stands at the top first, at the bottom now.
  RECT box;
  GetWindowRect(log.m_hWnd, &box);
  POINT origin{0, 0};
  ClientToScreen(d, &origin);
  const QRgb thumb = plat::toRgb(GetSysColor(COLOR_BTNSHADOW));
  const int x = box.right - origin.x - 10;
  EXPECT_EQ(top.pixel(x, box.top - origin.y + 6), thumb);
  EXPECT_NE(bottom.pixel(x, box.top - origin.y + 6), thumb);
  EXPECT_EQ(bottom.pixel(x, box.bottom - origin.y - 6), thumb);
  session.mouseClick(session.centreOf(log.m_hWnd));  // the wheel turns what has the focus
  session.wheel(session.centreOf(log.m_hWnd), 120);
  EXPECT_EQ(log.GetFirstVisibleLine(), first - 3);
  // A single-line edit has no lines to scroll.
  EXPECT_EQ(SendMessageW(session.control(d, kSerial), EM_LINESCROLL, 0, 2), FALSE);
}

}  // namespace
