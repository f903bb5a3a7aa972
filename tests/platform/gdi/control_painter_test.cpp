// Every control kind painted with the Qt style into one raster: each stays inside its rectangle,
// and the sheet is written as a PNG for a person to look at.
#include "plat/control_painter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plat/raster_dc.h"
#include "win/gdi.h"

namespace {

using plat::ControlKind;
using plat::ControlLook;

// name labels failure messages; rect and look are passed unchanged to paintControl.
struct Sample {
  const char* name;
  QRect rect;
  ControlLook look;
};

// Fields other than kind and text keep ControlLook's defaults.
ControlLook look(ControlKind kind, std::u16string text = {}) {
  ControlLook l;
  l.kind = kind;
  l.text = std::move(text);
  return l;
}

// Builds one sample of each control kind, with state variants. All rectangles fit the 490×410
// raster and none overlap, so the shared sheet shows each control on its own.
std::vector<Sample> samples() {
  std::vector<Sample> s;
  auto add = [&](const char* name, QRect r, ControlLook l) { s.push_back({name, r, std::move(l)}); };
  ControlLook def = look(ControlKind::PushButton, u"OK");
  def.isDefault = true;
  def.focused = true;
  add("default button", {10, 10, 90, 24}, def);
  ControlLook pressed = look(ControlKind::PushButton, u"Pressed");
  pressed.pressed = true;
  add("pressed button", {110, 10, 90, 24}, pressed);
  ControlLook disabled = look(ControlKind::PushButton, u"Disabled");
  disabled.enabled = false;
  add("disabled button", {210, 10, 90, 24}, disabled);
  add("two-line button", {310, 10, 110, 40}, look(ControlKind::PushButton, u"Sensor\nwaveforms"));
  ControlLook check = look(ControlKind::CheckBox, u"LED OFF");
  check.check = 1;
  add("check box", {10, 60, 100, 20}, check);
  ControlLook radio = look(ControlKind::RadioButton, u"raw");
  radio.check = 1;
  add("radio on", {120, 60, 80, 20}, radio);
  add("radio off", {210, 60, 80, 20}, look(ControlKind::RadioButton, u"shadow"));
  add("group box", {10, 90, 200, 70}, look(ControlKind::GroupBox, u"Capture"));
  ControlLook etched = look(ControlKind::EtchedLine);
  // Cleared so that the line runs across its 200×2 rectangle and not down it.
  etched.vertical = false;
  add("etched line", {220, 95, 200, 2}, etched);
  add("etched frame", {220, 105, 200, 50}, look(ControlKind::EtchedFrame));
  ControlLook left = look(ControlKind::StaticText, u"Left static text that wraps over two lines");
  add("static left", {10, 170, 150, 30}, left);
  ControlLook centre = look(ControlKind::StaticText, u"Centred 中央");
  // Centres the text both ways and sets its own text and background colours, which the painter
  // must keep inside the rectangle.
  centre.align = plat::TextAlign::Center;
  centre.centerVertically = true;
  centre.textColor = RGB(30, 0, 120);
  centre.backColor = RGB(170, 180, 250);
  add("static centred coloured", {170, 170, 120, 30}, centre);
  ControlLook right = look(ControlKind::StaticText, u"1234");
  right.align = plat::TextAlign::Right;
  add("static right", {300, 170, 120, 30}, right);
  ControlLook edit = look(ControlKind::Edit, u"editable text");
  edit.focused = true;
  // The selection 0 to 8 covers the word "editable".
  edit.selStart = 0;
  edit.selEnd = 8;
  add("edit with selection", {10, 210, 150, 22}, edit);
  ControlLook readOnly = look(ControlKind::Edit, u"p1 = 1.50, p2 = 0.00");
  readOnly.readOnly = true;
  add("read-only edit", {170, 210, 150, 22}, readOnly);
  // Lines are split by \r\n, which multiLine must honour.
  ControlLook multi = look(ControlKind::Edit, u"first line\r\nsecond line\r\nthird");
  multi.multiLine = true;
  add("multi-line edit", {10, 240, 150, 60}, multi);
  ControlLook list = look(ControlKind::ListBox);
  list.items = {u"row 0", u"row 1", u"row 2", u"row 3"};
  // selected is a zero-based index into items, so here "row 1" is highlighted.
  list.selected = 1;
  list.focused = true;
  add("list box", {170, 240, 150, 70}, list);
  add("combo box", {330, 210, 120, 22}, look(ControlKind::ComboBox, u"Japanese"));
  ControlLook dropped = look(ControlKind::ComboList);
  dropped.items = {u"English", u"Japanese", u"Chinese"};
  dropped.selected = 1;
  add("combo list", {330, 232, 120, 50}, dropped);
  ControlLook updown = look(ControlKind::UpDown);
  // Only the up part is drawn pressed, in a narrow 16×24 rectangle.
  updown.pressedPart = plat::UpDownPart::Up;
  add("up-down", {460, 210, 16, 24}, updown);
  ControlLook tabs = look(ControlKind::TabControl);
  tabs.items = {u"Capture", u"Detection", u"Calibration"};
  tabs.selected = 1;
  add("tab control", {10, 320, 300, 80}, tabs);
  ControlLook progress = look(ControlKind::ProgressBar);
  progress.vertical = false;
  progress.position = 40;
  add("progress bar", {320, 320, 150, 18}, progress);
  // Copies the plain bar and changes only position and colours, so both bars differ only in those
  // fields.
  ControlLook coloured = progress;
  coloured.position = 70;
  coloured.barColor = RGB(0, 160, 0);
  coloured.backColor = RGB(255, 255, 255);
  add("progress bar coloured", {320, 345, 150, 18}, coloured);
  return s;
}

// Each sample is painted alone on a fresh raster filled with the button-face colour. Every pixel
// that differs from that colour is counted as inside or outside the sample's rectangle: inside
// must be above 0 (something was drawn) and outside must be 0. The sample is then also painted
// onto the shared sheet.
TEST(ControlPainter, EveryKindPaintsInsideItsRectangle) {
  const QRgb background = plat::toRgb(GetSysColor(COLOR_BTNFACE));
  plat::Raster raster(490, 410, background);
  const auto all = samples();
  for (const Sample& sample : all) {
    plat::Raster alone(490, 410, background);
    plat::paintControl(alone, sample.rect, sample.look);
    int inside = 0, outside = 0;
    for (int y = 0; y < alone.height(); ++y)
      for (int x = 0; x < alone.width(); ++x)
        if (alone.image().pixel(x, y) != background) ++(sample.rect.contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 0) << sample.name;
    EXPECT_EQ(outside, 0) << sample.name;
    plat::paintControl(raster, sample.rect, sample.look);
  }
  // TEST_ARTIFACT_FOLDER is created if missing; create_directories does nothing when it already
  // exists.
  std::filesystem::create_directories(TEST_ARTIFACT_FOLDER);
  const std::string path = std::string(TEST_ARTIFACT_FOLDER) + "/platform_gdi_controls.png";
  EXPECT_TRUE(plat::saveRasterPng(raster.image(), path));
  // The PNG path is recorded in the test report so the sheet can be found after the run.
  RecordProperty("artifact", path);
}

TEST(ControlPainter, ClipLimitsThePaint) {
  const QRgb background = plat::toRgb(GetSysColor(COLOR_BTNFACE));
  plat::Raster raster(100, 40, background);
  // The clip region covers only the left 50 columns of the 100-wide button.
  plat::paintControl(raster, QRect(0, 0, 100, 40), look(ControlKind::PushButton, u"Clipped"),
                     QRegion(QRect(0, 0, 50, 40)));
  // Every pixel from column 50 onward must stay background; ASSERT stops at the first stray pixel
  // and reports its coordinates.
  for (int y = 0; y < 40; ++y)
    for (int x = 50; x < 100; ++x) ASSERT_EQ(raster.image().pixel(x, y), background) << x << "," << y;
}

}  // namespace
