// The custom controls on a dialog of their own, judged by the pixels they leave in its raster.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <optional>

#include "app/message_dialog_kw1.h"
#include "app/my_color_button.h"
#include "app/my_dis_paste_edit.h"
#include "app/static_kw1.h"
#include "plat/compose.h"
#include "plat/dialog_template.h"
#include "plat/message_queue.h"
#include "res/message_dialog_kw1_ids.h"
#include "res/resources.h"
#include "testkit/session.h"
#include "win/dialog.h"
#include "win/window.h"

namespace {

namespace message = res::message_dialog_kw1;

using plat::ControlClass;

// The template id under which SetUp registers the test dialog.
constexpr int kTemplate = 9313;
constexpr int kLabel = 1001, kButton = 1002, kNoPaste = 1003, kPlainEdit = 1004;

plat::DialogControl Item(int id, ControlClass kind, std::u16string text, DWORD style, RECT rect) {
  plat::DialogControl c;
  c.id = id;
  c.kind = kind;
  c.text = std::move(text);
  // Every item is made visible, so the captures always show it.
  c.style = style | WS_VISIBLE;
  c.rect = rect;
  return c;
}

struct Box {
  // The box starts inverted so the first hit sets all four sides; right stays -1 when no pixel
  // matched, and empty tests just that.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

QRgb Rgb(COLORREF c) {
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Where the exact colour lies in the picture (the layer draws text without antialiasing).
Box Where(const QImage& image, COLORREF colour) {
  Box box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == Rgb(colour)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// Inside the 4-pixel margin the button keeps for its edge and focus rectangle.
QImage Inner(const QImage& button) {
  // Five pixels come off each side, one more than the margin, so edge and focus pixels stay out.
  return button.copy(5, 5, button.width() - 10, button.height() - 10);
}

// A control's rectangle in its dialog's client area.
CRect PlaceOf(HWND dialog, HWND control) {
  CRect r;
  GetWindowRect(control, &r);
  // GetWindowRect gives screen coordinates, and these are turned into client coordinates so they
  // can index the dialog's capture.
  CWnd::FromHandle(dialog)->ScreenToClient(&r);
  return r;
}

class CustomControls : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::DialogTemplate t;
    t.id = kTemplate;
    t.caption = u"controls";
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.pixels = true;
    t.size = {400, 200};
    t.controls = {
        Item(kLabel, ControlClass::Static, u"Wg", SS_LEFT, {10, 10, 210, 50}),
        Item(kButton, ControlClass::Button, u"Go", BS_PUSHBUTTON | WS_TABSTOP, {10, 70, 130, 110}),
        Item(kNoPaste, ControlClass::Edit, u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {10, 130, 130, 152}),
        Item(kPlainEdit, ControlClass::Edit, u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,
             {150, 130, 270, 152}),
    };
    plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
    ASSERT_TRUE(dlg.Create(kTemplate, nullptr));
    d = dlg.m_hWnd;
  }

  // The part of the dialog's raster a control covers.
  QImage Shot(int id) {
    const QImage client = session.capture(d);
    const CRect r = PlaceOf(d, session.control(d, id));
    return client.copy(r.left, r.top, r.Width(), r.Height());
  }
  // CreatePointFont takes tenths of a point; the reference font's logical height is what the tests
  // compare control fonts against.
  static LONG PointHeight(int points) {
    CFont reference;
    reference.CreatePointFont(points * 10, u"DejaVu Sans");
    LOGFONTW lf{};
    reference.GetLogFont(&lf);
    return lf.lfHeight;
  }
  static LONG FontHeight(CWnd& control) {
    LOGFONTW lf{};
    control.GetFont()->GetLogFont(&lf);
    return lf.lfHeight;
  }

  testkit::Session session;
  CDialog dlg;
  HWND d = nullptr;
};

TEST_F(CustomControls, StaticPaintsItsColoursAlignedByItsStyle) {
  CStaticKW1 label;
  ASSERT_TRUE(label.SubclassDlgItem(kLabel, &dlg));
  EXPECT_EQ(label.GetBkColor(), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(label.GetTextColor(), GetSysColor(COLOR_BTNTEXT));
  const COLORREF back = RGB(10, 20, 30), ink = RGB(250, 250, 0);
  label.SetBkColor(back).SetTextColor(ink);

  struct Case {
    const char* name;
    DWORD style;
    enum { Left, Centre, Right } across;
    bool middle;
  };
  for (const Case& c :
       {Case{"left", SS_LEFT, Case::Left, false}, Case{"centre", SS_CENTER, Case::Centre, false},
        Case{"right", SS_RIGHT, Case::Right, false},
        Case{"right, centred image", SS_RIGHT | SS_CENTERIMAGE, Case::Right, true}}) {
    SCOPED_TRACE(c.name);
    // The alignment type bits and the centre-image bit are cleared first, so each case starts from
    // its own style alone.
    label.ModifyStyle(SS_TYPEMASK | SS_CENTERIMAGE, c.style);
    label.Invalidate();
    const QImage shot = Shot(kLabel);
    EXPECT_EQ(shot.pixel(0, 0), Rgb(back));
    EXPECT_EQ(shot.pixel(shot.width() - 1, shot.height() - 1), Rgb(back));
    const Box text = Where(shot, ink);
    ASSERT_FALSE(text.empty());
    const int leftGap = text.left, rightGap = shot.width() - 1 - text.right;
    const int topGap = text.top, bottomGap = shot.height() - 1 - text.bottom;
    switch (c.across) {
      case Case::Left:
        EXPECT_LT(leftGap, 4);
        break;
      case Case::Centre:
        EXPECT_NEAR(leftGap, rightGap, 3);
        break;
      case Case::Right:
        EXPECT_LT(rightGap, 4);
        break;
    }
    if (c.middle)
      EXPECT_NEAR(topGap, bottomGap, 6);
    else
      EXPECT_LT(topGap, bottomGap - 10);
  }

  label.SetText(nullptr);
  EXPECT_EQ(session.text(d, kLabel), u"");
  label.Invalidate();
  // Clearing the text leaves no pixel in the ink colour.
  EXPECT_TRUE(Where(Shot(kLabel), ink).empty());
}

TEST_F(CustomControls, FontSizesAreCappedAndNonPositiveSizesIgnored) {
  CStaticKW1 label;
  ASSERT_TRUE(label.SubclassDlgItem(kLabel, &dlg));
  const LONG original = FontHeight(label);
  label.SetFontSize(0);
  label.SetFontSize(-4);
  // Sizes of 0 and below leave the font as it was.
  EXPECT_EQ(FontHeight(label), original);
  label.SetFontSize(30);
  EXPECT_EQ(FontHeight(label), PointHeight(30));
  label.SetFontSize(300);
  // The label caps at 200 points, while the button below caps at 50.
  EXPECT_EQ(FontHeight(label), PointHeight(200));
  // Sizing again replaces the control's own font while it is the one shown.
  label.SetFontSize(12);
  EXPECT_EQ(FontHeight(label), PointHeight(12));

  CMyColorButtonV2 button;
  ASSERT_TRUE(button.Attach(kButton, &dlg));
  button.SetFontSize(80);
  EXPECT_EQ(FontHeight(button), PointHeight(50));

  // A control with no font keeps none.
  label.SetFont(nullptr);
  label.SetFontSize(20);
  EXPECT_EQ(label.GetFont(), nullptr);
}

TEST_F(CustomControls, ColourButtonDrawsFaceDisabledAndPressedStates) {
  CMyColorButton button;
  ASSERT_TRUE(button.Attach(kButton, &dlg));
  EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  const HWND h = button.m_hWnd;
  // Focus goes to the plain edit first, so the button starts without focus.
  SetFocus(session.control(d, kPlainEdit));

  // Enabled, no focus: the face and the black label inside a raised edge.
  QImage shot = Shot(kButton);
  EXPECT_EQ(shot.pixel(8, 8), qRgb(200, 200, 200));
  EXPECT_FALSE(Where(Inner(shot), RGB(0, 0, 0)).empty());
  // A focus line is any pixel in column 4, between rows 6 and height - 6, that differs from the
  // face colour at (8, 8).
  const auto focusLine = [](const QImage& image) {
    for (int y = 6; y < image.height() - 6; ++y)
      if (image.pixel(4, y) != image.pixel(8, 8)) return true;
    return false;
  };
  EXPECT_FALSE(focusLine(shot));
  const QRgb raisedCorner = shot.pixel(0, 0);

  // Disabled: the face halfway to white, the label in the disabled colour.
  button.EnableWindow(FALSE);
  shot = Shot(kButton);
  // The disabled face lies halfway to white: (200 + 255) / 2 truncates to 227.
  EXPECT_EQ(shot.pixel(8, 8), qRgb(227, 227, 227));
  const Box grey = Where(shot, RGB(180, 180, 180));
  ASSERT_FALSE(grey.empty());
  EXPECT_GT(grey.left, 10);  // the label, not an edge
  EXPECT_TRUE(Where(Inner(shot), RGB(0, 0, 0)).empty());

  // Other colours, repainted as they are set.
  button.SetFaceColor(RGB(100, 0, 51));
  button.SetDisabledTextColor(RGB(0, 90, 0));
  shot = Shot(kButton);
  // The same halving applies to the new face: (100 + 255) / 2 = 177, 255 / 2 = 127, (51 + 255) / 2
  // = 153.
  EXPECT_EQ(shot.pixel(8, 8), qRgb(177, 127, 153));
  EXPECT_FALSE(Where(shot, RGB(0, 90, 0)).empty());
  button.EnableWindow(TRUE);
  button.SetTextColor(RGB(112, 0, 194));
  shot = Shot(kButton);
  EXPECT_EQ(shot.pixel(8, 8), qRgb(100, 0, 51));
  EXPECT_FALSE(Where(shot, RGB(112, 0, 194)).empty());

  // Focused: the focus rectangle on the inner rectangle.
  SetFocus(h);
  EXPECT_TRUE(focusLine(Shot(kButton)));

  // Pressed (and so focused): a sunken edge in place of the raised one.
  button.SetFaceColor(RGB(200, 200, 200));
  // The press goes through the input queue and is processed before the capture, so the button
  // paints its pressed state.
  plat::postInput(MSG{h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20), 0, {}});
  session.runUntilIdle();
  shot = Shot(kButton);
  EXPECT_EQ(shot.pixel(8, 8), qRgb(200, 200, 200));
  EXPECT_NE(shot.pixel(0, 0), raisedCorner);
  plat::postInput(MSG{h, WM_LBUTTONUP, 0, MAKELPARAM(20, 20), 0, {}});
  session.runUntilIdle();
  shot = Shot(kButton);
  EXPECT_EQ(shot.pixel(0, 0), raisedCorner);
}

TEST_F(CustomControls, PasteIsRefusedButTypingWorks) {
  MyDisPasteEdit edit;
  ASSERT_TRUE(edit.Attach(kNoPaste, &dlg));
  session.type(d, kNoPaste, u"12");
  session.paste(d, kNoPaste, u"999");                          // Ctrl+V
  SendMessageW(session.control(d, kNoPaste), WM_PASTE, 0, 0);  // the context menu's Paste
  // Both the keyboard paste and the WM_PASTE message leave the text unchanged.
  EXPECT_EQ(session.text(d, kNoPaste), u"12");
  session.type(d, kNoPaste, u"3");
  EXPECT_EQ(session.text(d, kNoPaste), u"123");
  // The clipboard holds text that an ordinary edit does take.
  SendMessageW(session.control(d, kPlainEdit), WM_PASTE, 0, 0);
  // The plain edit takes the text put there by the earlier paste, so the clipboard did hold it.
  EXPECT_EQ(session.text(d, kPlainEdit), u"999");
  // Attaching to an id the dialog lacks fails.
  EXPECT_FALSE(MyDisPasteEdit().Attach(4321, &dlg));
}

class Thrower : public CMsgThrower {};

TEST(MessageDialogKw1, LaysItselfOutAndClosesWhenADeviceIsLost) {
  testkit::Session session;
  res::InstallDialogTemplates();
  CBroadCaster caster;
  // The broadcaster is set for this test and cleared at its end.
  SetBroadCaster(&caster);
  Thrower device;
  const COLORREF red = RGB(220, 0, 0);
  CMessageDialogKw1 box(u"Sensor", u"Writing the flash", u"Close", red);

  std::optional<bool> stillOpenAfterTouch;
  // The check runs from inside the modal loop that DoModal starts below, while the box is on
  // screen.
  session.later([&] {
    const HWND h = box.m_hWnd;
    CRect client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.Width(), 410);
    EXPECT_EQ(client.Height(), 101);
    EXPECT_EQ(session.findByCaption(u"Sensor"), h);
    EXPECT_EQ(session.text(h, message::kText), u"Writing the flash");
    EXPECT_EQ(session.text(h, IDOK), u"Close");
    const CRect text = PlaceOf(h, session.control(h, message::kText));
    // The text area keeps 5 pixels off each edge of the 410 by 101 client area, and the 180-pixel
    // button sits centred, (410 - 180) / 2 = 115.
    EXPECT_EQ(text, CRect(5, 5, 405, 65));
    EXPECT_EQ(PlaceOf(h, session.control(h, IDOK)), CRect(115, 70, 295, 96));
    const QImage shot = session.capture(h).copy(text.left, text.top, text.Width(), text.Height());
    EXPECT_FALSE(Where(shot, red).empty());

    BroadcastEvent record;
    device.Throw(EBC_TOUCH_DATA, &record);
    session.runUntilIdle();
    // The result is stored and checked only after DoModal returns, and touch data must not close
    // the box.
    stillOpenAfterTouch = IsWindow(h) && IsWindowVisible(h);
    device.Throw(EBC_DEV_LOST, &record);
  });
  // Losing the device ends the modal box with IDOK.
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_EQ(stillOpenAfterTouch, std::optional<bool>(true));
  SetBroadCaster(nullptr);
}

}  // namespace
