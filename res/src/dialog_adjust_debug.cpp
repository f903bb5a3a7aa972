// The light-line adjust debug window (142) and its icon (146). Neither program carries them, so
// neither shows the window; its tests install them. The window keeps the positions given here.
#include <QImage>
#include <string>

#include "dialog_item.h"
#include "plat/raster_resources.h"
#include "res/dbg_adjust_ids.h"
#include "res/resources.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {
namespace {

namespace ids = dbg_adjust;
using plat::ControlClass;

constexpr unsigned kIconId = 146;
constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// Buttons form a grid of 100 x 24 cells with 4-pixel gaps, starting at x 8 and y 252.
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 24;
constexpr int kButtonsTop = 252;

// A bright band bending across a dark image: the light line the window looks for.
QImage DrawIcon() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(qRgb(20, 20, 28));
  for (int x = 2; x < 30; ++x) {
    // A parabola sagging to row 18 at x = 16 and rising to row 12 at x = 2 (196 / 32 = 6 by
    // integer division) and row 13 at x = 29; with its one-pixel fringe every row stays within 11
    // to 19.
    const int y = 18 - (x - 16) * (x - 16) / 32;
    // Three rows thick: a white core and greyer edges.
    for (int dy = -1; dy <= 1; ++dy)
      image.setPixel(x, y + dy, dy == 0 ? qRgb(250, 250, 255) : qRgb(150, 150, 170));
  }
  return image;
}

// A button's grid cell; InstallAdjustDebugDialog turns it into pixels.
struct ButtonPlace {
  int id;
  const char16_t* text;
  int row;
  int column;
};

// Five rows of four buttons, with a fifth in row 3.
constexpr ButtonPlace kButtons[] = {
    {ids::kCameraLines, u"Camera lines", 0, 0},
    {ids::kImageRows, u"2D rows", 0, 1},
    {ids::kShowImage, u"Show image", 0, 2},
    {ids::kDumpImage, u"Dump image", 0, 3},
    {ids::kStartAdjust, u"Start adjust", 1, 0},
    {ids::kRunScanAdjust, u"Run scan adjust", 1, 1},
    {ids::kRebuildOnce, u"Rebuild once", 1, 2},
    {ids::kRefine, u"Refine", 1, 3},
    {ids::kVariant0, u"Variant 0", 2, 0},
    {ids::kVariant1, u"Variant 1", 2, 1},
    {ids::kLightLineInit, u"Light-line init", 2, 2},
    {ids::kIdle, u"(idle)", 2, 3},
    {ids::kVposPlus0, u"vpos +0", 3, 0},
    {ids::kVposPlus2, u"vpos +2", 3, 1},
    {ids::kVposMinus2, u"vpos -2", 3, 2},
    {ids::kVposMinus4, u"vpos -4", 3, 3},
    {ids::kVposPlus4, u"vpos +4", 3, 4},
    {ids::kTrialSmoother, u"vsmoother 0", 4, 0},
    {ids::kRestoreSmoother, u"vsmoother back", 4, 1},
    {ids::kDumpLitRows, u"Dump lit rows", 4, 2},
};

struct LabelPlace {
  int id;
  int x;
  int y;
};

// Two columns of empty readouts at x 8 and 140, rows 20 pixels apart from y 36; each is 130 wide,
// so the first column ends at 138, before the second.
constexpr LabelPlace kLabels[] = {
    {ids::kFirst, 8, 36},       {ids::kLast, 8, 56},      {ids::kPeakseg, 8, 76},  {ids::kPeakseg2, 8, 96},
    {ids::kWindowRows, 8, 116}, {ids::kVpos, 140, 36},    {ids::kShift0, 140, 56}, {ids::kShift1, 140, 76},
    {ids::kShift2, 140, 96},    {ids::kShift3, 140, 116},
};

}  // namespace

void InstallAdjustDebugDialog() {
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"Light-line adjust debug";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  t.pixels = true;
  t.size = {900, 600};
  // The radio ids are taken as kCameraR plus 0 to 3, so those four ids must run on in this order.
  const char16_t* cameras[] = {u"R", u"L", u"R LOW", u"L LOW"};
  for (int c = 0; c < 4; ++c) {
    // Only the first radio has WS_GROUP and WS_TABSTOP, making the four one automatic group; each
    // is 62 wide at a 66-pixel pitch, the last at 206 to 268.
    const DWORD style = WS_VISIBLE | BS_AUTORADIOBUTTON | (c == 0 ? WS_GROUP | WS_TABSTOP : 0);
    t.controls.push_back(DialogItem(ids::kCameraR + c, ControlClass::Button, cameras[c], style,
                                    {8 + 66 * c, 8, 70 + 66 * c, 28}));
  }
  for (const LabelPlace& l : kLabels)
    t.controls.push_back(
        DialogItem(l.id, ControlClass::Static, u"", kLabel, {l.x, l.y, l.x + 130, l.y + 18}));
  int y = 140;
  // Status lines from y 140: the progress line takes 22 pixels, the rest 20, so they sit at 140,
  // 162, 182, 202 and 222, the last ending at 240, above the buttons at 252.
  for (int id : {ids::kProgress, ids::kMode, ids::kStatusR, ids::kStatusL, ids::kStatusC}) {
    t.controls.push_back(DialogItem(id, ControlClass::Static, u"", kLabel, {8, y, 280, y + 18}));
    y += id == ids::kProgress ? 22 : 20;
  }
  for (const ButtonPlace& b : kButtons) {
    // Cell to pixels: row 3, column 4 gives x 8 + 4 × 104 = 424 and top 252 + 3 × 28 = 336; the
    // last row, 4, ends at 388, above the list at 400.
    const int x = 8 + b.column * (kButtonWidth + 4);
    const int top = kButtonsTop + b.row * (kButtonHeight + 4);
    t.controls.push_back(DialogItem(b.id, ControlClass::Button, b.text, kPush,
                                    {x, top, x + kButtonWidth, top + kButtonHeight}));
  }
  // The image and the two tables share the right-hand column, x 290 to 890, from y 8 down to 196.
  t.controls.push_back(DialogItem(ids::kImage, ControlClass::Static, u"", WS_VISIBLE | WS_BORDER | SS_NOTIFY,
                                  {290, 8, 890, 104}));
  t.controls.push_back(DialogItem(ids::kRowTable, ControlClass::Static, u"", kLabel, {290, 112, 890, 152}));
  t.controls.push_back(DialogItem(ids::kScanTable, ControlClass::Static, u"", kLabel, {290, 156, 890, 196}));
  // LBS_NOINTEGRALHEIGHT keeps the list at exactly 400 to 592 instead of shrinking it to whole
  // items.
  t.controls.push_back(
      DialogItem(ids::kList, ControlClass::ListBox, u"",
                 WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT,
                 {8, 400, 892, 592}));
  // Registered for English only.
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(t));
  plat::registerIcon(kIconId, DrawIcon());
}

}  // namespace res
