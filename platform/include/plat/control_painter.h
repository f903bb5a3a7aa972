#pragma once

// Paints the standard controls with Qt's widget style, so that they look native on Linux. The
// window layer owns the controls' state and calls this from their WM_PAINT; the painter keeps no
// state of its own. A QApplication is created on first use when none exists (the offscreen
// platform works).
#include <QRect>
#include <QRegion>
#include <optional>
#include <string>
#include <vector>

#include "plat/raster.h"
#include "win/types.h"

namespace plat {

enum class ControlKind {
  PushButton,   // text, isDefault, pressed, focused; text may hold '\n' (multi-line caption)
  CheckBox,     // text, check (0, 1, 2 = indeterminate), pressed, focused
  RadioButton,  // text, check, pressed, focused
  GroupBox,     // text (the caption on the frame)
  EtchedLine,   // vertical: a vertical line; otherwise horizontal (SS_ETCHEDHORZ/VERT)
  EtchedFrame,  // a sunken etched rectangle (SS_ETCHEDFRAME)
  StaticText,   // text, align, centerVertically, wrap, textColor/backColor
  Edit,         // text, multiLine, readOnly, password, selection, firstLine, scrollX, focused
  ListBox,      // items, selected (single) or selectedItems (multiple), topIndex, caret, focused
  ComboBox,     // text (the edit or selected item), dropDown (arrow pressed), focused
  ComboList,    // the dropped list of a combo box: items, selected, topIndex
  UpDown,       // vertical (default) or horizontal, pressedPart
  TabControl,   // items (tab labels), selected, focused, topIndex (the first tab shown)
  ProgressBar,  // rangeMin, rangeMax, position, barColor/backColor, vertical
  PopupMenu,    // items ("": a separator; text after '\t': the accelerator), selected (highlighted),
                // selectedItems: the greyed items
};

enum class TextAlign { Left, Center, Right };
enum class UpDownPart { None, Up, Down };  // Up is "right" when horizontal

struct ControlLook {
  ControlKind kind = ControlKind::StaticText;
  std::u16string text;
  HFONT font = nullptr;  // null: the default GUI font
  bool enabled = true;
  bool focused = false;
  bool pressed = false;
  bool hot = false;
  // Colours a WM_CTLCOLOR* answer set; unset: the style's own.
  std::optional<COLORREF> textColor;
  std::optional<COLORREF> backColor;

  bool isDefault = false;  // push button
  int check = 0;           // check box and radio button
  bool flat = false;       // buttons with BS_FLAT

  TextAlign align = TextAlign::Left;  // static text, and button captions where given
  bool centerVertically = false;      // SS_CENTERIMAGE / BS_VCENTER
  bool wrap = true;                   // static text breaks words unless SS_LEFTNOWORDWRAP
  bool sunken = false;                // SS_SUNKEN / WS_EX_CLIENTEDGE around a static

  bool multiLine = false;  // edit
  bool readOnly = false;
  bool password = false;
  bool border = true;  // edit, list box
  int selStart = 0;    // selection in UTF-16 units; selStart == selEnd: none
  int selEnd = 0;
  int caret = -1;     // edit: caret position shown when focused (-1: none); list box: caret item
  int firstLine = 0;  // edit: first visible line
  int scrollX = 0;    // edit: horizontal scroll in pixels

  std::vector<std::u16string> items;  // list box, combo list, tab control
  int selected = -1;                  // single selection; tab control: the current tab
  std::vector<int> selectedItems;     // multiple-selection list boxes
  int topIndex = 0;

  bool dropDown = false;  // combo box: the list is open

  bool vertical = true;  // up-down and etched line; progress bar: false means horizontal
  UpDownPart pressedPart = UpDownPart::None;

  int rangeMin = 0;  // progress bar
  int rangeMax = 100;
  int position = 0;
  std::optional<COLORREF> barColor;  // PBM_SETBARCOLOR
};

// Paints `look` over `rect` of the raster (raster coordinates), nothing outside `clip` and
// `rect`. Marks the area changed.
void paintControl(Raster& raster, const QRect& rect, const ControlLook& look, const QRegion& clip);
void paintControl(Raster& raster, const QRect& rect, const ControlLook& look);

// Metrics the window layer needs for hit testing and layout, from the same fonts and style.
int listItemHeight(HFONT font);                                            // list box and combo list rows
int textWidth(HFONT font, std::u16string_view text);                       // advance width in pixels
int lineHeight(HFONT font);                                                // one line of text
QRect editTextRect(const QRect& rect, const ControlLook& look);            // where an edit lays out its text
QRect tabRect(const QRect& rect, const ControlLook& look, int tab);        // tab i's header, rect-relative
QRect comboArrowRect(const QRect& rect);                                   // the drop-down button
QRect menuItemRect(const QRect& rect, const ControlLook& look, int item);  // item i of a popup menu
QSize menuSize(const ControlLook& look);                                   // a popup menu's whole size

// Makes sure a QApplication exists (Qt's styles need one). Safe to call often.
void ensureQtApplication();

}  // namespace plat
