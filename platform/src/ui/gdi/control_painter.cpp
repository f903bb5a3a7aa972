// The standard controls drawn with Qt's widget style into a window's raster. The palette is
// built from the system colours, so that a dialog's background (COLOR_BTNFACE) and the controls
// on it agree whatever style Qt picks.
#include "plat/control_painter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "plat/raster_dc.h"
#include "win/gdi.h"

namespace plat {
namespace {

// Looks the index up through GetSysColor and toRgb, so palette roles follow the current system
// colour table rather than Qt's defaults.
QColor sys(int index) {
  return QColor::fromRgb(toRgb(GetSysColor(index)));
}
QColor color(COLORREF c) {
  return QColor::fromRgb(toRgb(c));
}

// Starts from the application palette so roles not set here (such as Light and Dark, which the
// styles use for bevels) keep Qt's values. Then it overrides the surface and text roles in all
// three groups from system colours, with COLOR_GRAYTEXT for every text role in the Disabled group.
QPalette systemPalette(const ControlLook& look) {
  QPalette p = QApplication::palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Window, sys(COLOR_BTNFACE));
    p.setColor(group, QPalette::Button, sys(COLOR_BTNFACE));
    p.setColor(group, QPalette::Base, sys(COLOR_WINDOW));
    p.setColor(group, QPalette::Highlight, sys(COLOR_HIGHLIGHT));
    p.setColor(group, QPalette::HighlightedText, sys(COLOR_HIGHLIGHTTEXT));
    const QColor text = group == QPalette::Disabled ? sys(COLOR_GRAYTEXT) : sys(COLOR_WINDOWTEXT);
    p.setColor(group, QPalette::WindowText, text);
    p.setColor(group, QPalette::ButtonText, text);
    p.setColor(group, QPalette::Text, text);
  }
  // A custom text colour replaces only the Active and Inactive groups, and only for an enabled
  // control, so a disabled control still draws grey text from the Disabled group.
  if (look.textColor && look.enabled) {
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      p.setColor(QPalette::Active, role, color(*look.textColor)),
          p.setColor(QPalette::Inactive, role, color(*look.textColor));
  }
  // A custom back colour goes into Window and Base in every group, Disabled included, so a
  // disabled control keeps its custom background; Button stays COLOR_BTNFACE.
  if (look.backColor) {
    for (auto role : {QPalette::Window, QPalette::Base})
      for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, role, color(*look.backColor));
  }
  return p;
}

// A disabled control gets neither State_Enabled/State_Active nor State_MouseOver, so styles draw
// no hover on it; focus is kept whether or not the control is enabled.
QStyle::State baseState(const ControlLook& look) {
  QStyle::State s = QStyle::State_None;
  if (look.enabled) s |= QStyle::State_Enabled | QStyle::State_Active;
  if (look.focused) s |= QStyle::State_HasFocus;
  if (look.hot && look.enabled) s |= QStyle::State_MouseOver;
  return s;
}

// Every style option passes through here. Because this overwrites option.state, callers must OR in
// their extra state bits only after calling it.
void initOption(QStyleOption& option, const QRect& rect, const ControlLook& look, const QPalette& palette,
                const QFont& font) {
  option.rect = rect;
  option.state = baseState(look);
  option.palette = palette;
  // Qt's styles take their colours from the palette's current group: a disabled control draws
  // from the Disabled one (grey text), as Win32 greys it.
  option.palette.setCurrentColorGroup(look.enabled ? QPalette::Active : QPalette::Disabled);
  option.fontMetrics = QFontMetrics(font);
  // Layout direction is fixed left-to-right whatever the application's direction is.
  option.direction = Qt::LeftToRight;
}

QString qstr(const std::u16string& s) {
  return QString::fromStdU16String(s);
}

// Returns only the horizontal flag; callers add the vertical one. TextAlign::Left and any value
// not listed map to AlignLeft.
int textAlignment(TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return Qt::AlignHCenter;
    case TextAlign::Right:
      return Qt::AlignRight;
    default:
      return Qt::AlignLeft;
  }
}

// Draws the Win32 etched groove as a dark line with a light line one pixel down and to the right
// of it. In frame mode both outlines are rectangles, with the light one shifted by (1,1) from the
// dark one, so each dark edge has a light edge beside it. Otherwise the groove is a single
// two-pixel band along the left edge (vertical) or the top edge (horizontal).
void paintEtched(QPainter& p, const QRect& r, const QPalette& pal, bool frame, bool vertical) {
  const QColor dark = pal.color(QPalette::Dark), light = pal.color(QPalette::Light);
  if (frame) {
    p.setPen(dark);
    p.drawRect(r.adjusted(0, 0, -2, -2));
    p.setPen(light);
    p.drawRect(r.adjusted(1, 1, -1, -1));
  } else if (vertical) {
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), dark);
    p.fillRect(QRect(r.left() + 1, r.top(), 1, r.height()), light);
  } else {
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), dark);
    p.fillRect(QRect(r.left(), r.top() + 1, r.width(), 1), light);
  }
}

// Draws a one-pixel sunken PE_Frame. Callers that paint content inside it shrink their rectangle
// by one pixel on each side so they don't overdraw it.
void paintSunkenFrame(QPainter& p, QStyle* style, const QRect& r, const ControlLook& look,
                      const QPalette& pal, const QFont& font) {
  QStyleOptionFrame frame;
  initOption(frame, r, look, pal, font);
  frame.lineWidth = 1;
  frame.state |= QStyle::State_Sunken;
  style->drawPrimitive(QStyle::PE_Frame, &frame, &p);
}

// Rows of a list box or a dropped combo list.
void paintItems(QPainter& p, const QRect& inner, const ControlLook& look, const QPalette& pal,
                const QFont& font, QStyle* style) {
  // Rows use listItemHeight (line height plus 2), the same public value other code gets for row
  // geometry, so painted rows line up with it.
  const int h = listItemHeight(look.font);
  p.fillRect(inner, pal.color(QPalette::Base));
  // Save and restore keep the clip to inner from leaking into the caller's later drawing.
  p.save();
  p.setClipRect(inner, Qt::IntersectClip);
  // Starts at topIndex, with a negative value treated as 0, and stops after the last item or once
  // a row would start below inner. The last, partly visible row is drawn and clipped: with inner
  // 100 high and h 18, rows start at 0, 18, 36, 54, 72 and 90, so six rows are drawn.
  for (int i = std::max(0, look.topIndex), y = inner.top();
       i < static_cast<int>(look.items.size()) && y <= inner.bottom(); ++i, y += h) {
    const QRect row(inner.left(), y, inner.width(), h);
    // A row counts as selected if it is the single selection or appears in selectedItems, so
    // single and multiple selection share this path.
    const bool selected =
        i == look.selected ||
        std::find(look.selectedItems.begin(), look.selectedItems.end(), i) != look.selectedItems.end();
    // A selected row in a disabled control gets the Window colour instead of Highlight, so the
    // selection shows only through its text colour.
    if (selected) p.fillRect(row, pal.color(look.enabled ? QPalette::Highlight : QPalette::Window));
    p.setPen(pal.color(look.enabled ? QPalette::Active : QPalette::Disabled,
                       selected ? QPalette::HighlightedText : QPalette::Text));
    p.setFont(font);
    p.drawText(row.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
               qstr(look.items[static_cast<size_t>(i)]));
    // The focus rectangle goes on the caret row, or on the selected row when caret is negative.
    if (look.focused && i == (look.caret >= 0 ? look.caret : look.selected)) {
      QStyleOptionFocusRect focus;
      initOption(focus, row, look, pal, font);
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p);
    }
  }
  p.restore();
}

// Lines of an edit control with their starting offsets in the text.
struct EditLine {
  QString text;
  int start;
};
// A single-line edit returns the whole text as one line at offset 0, even if it contains newlines.
// In multi-line mode the text is split on '\n' and a trailing '\r' is dropped, but start still
// counts it, so offsets index into the original text: "ab\r\ncd" gives {"ab",0} and {"cd",4}. A
// trailing newline yields a final empty line, and empty text yields one empty line.
std::vector<EditLine> editLines(const QString& text, bool multiLine) {
  std::vector<EditLine> lines;
  if (!multiLine) return {{text, 0}};
  int start = 0;
  for (int i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\n') {
      QString line = text.mid(start, i - start);
      if (line.endsWith(u'\r')) line.chop(1);
      lines.push_back({line, start});
      start = i + 1;
    }
  }
  return lines;
}

void paintEdit(QPainter& p, QStyle* style, const QRect& r, const ControlLook& look, const QPalette& pal,
               const QFont& font) {
  // The background is the custom back colour if set, else COLOR_BTNFACE for read-only or disabled,
  // else COLOR_WINDOW. It is also written into the frame's Base role below so the style's panel
  // fill matches.
  const QColor background = look.backColor                     ? color(*look.backColor)
                            : (look.readOnly || !look.enabled) ? sys(COLOR_BTNFACE)
                                                               : sys(COLOR_WINDOW);
  p.fillRect(r, background);
  if (look.border) {
    QStyleOptionFrame frame;
    initOption(frame, r, look, pal, font);
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    if (look.readOnly) frame.state |= QStyle::State_ReadOnly;
    frame.palette.setColor(QPalette::Base, background);
    style->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p);
  }
  // Uses the public editTextRect so painting and any caller that measures text positions agree on
  // the text area.
  const QRect textRect = editTextRect(r, look);
  QString text = qstr(look.text);
  // Masking replaces each UTF-16 unit with '*', keeping character indices aligned with selStart,
  // selEnd and caret.
  if (look.password) text = QString(text.size(), u'*');
  const QFontMetrics m(font);
  const int lh = m.height();
  const auto lines = editLines(text, look.multiLine);
  p.save();
  p.setClipRect(textRect, Qt::IntersectClip);
  p.setFont(font);
  // The selection ends are put in order, so selStart may be greater than selEnd.
  const int selFrom = std::min(look.selStart, look.selEnd), selTo = std::max(look.selStart, look.selEnd);
  // A single-line edit centres its one line vertically; a multi-line edit stacks lines from the
  // top.
  int y = look.multiLine ? textRect.top() : textRect.top() + (textRect.height() - lh) / 2;
  for (size_t i = static_cast<size_t>(std::max(0, look.firstLine));
       i < lines.size() && y <= textRect.bottom(); ++i, y += lh) {
    const EditLine& line = lines[i];
    const int x0 = textRect.left() - look.scrollX;
    p.setPen(pal.color(look.enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // The whole line is drawn in the normal text colour first; the selected slice is then painted
    // over it in the highlight colours.
    p.drawText(QPoint(x0, y + m.ascent()), line.text);
    // Clamps the selection to this line's columns, so a line outside the selection gets a == b and
    // no highlight. Example: selection 3..10 on a line starting at 4 with length 3 gives a = 0 and
    // b = 3, the whole line.
    const int a = std::clamp(selFrom - line.start, 0, static_cast<int>(line.text.size()));
    const int b = std::clamp(selTo - line.start, 0, static_cast<int>(line.text.size()));
    if (look.focused && b > a) {
      const QRect sel(x0 + m.horizontalAdvance(line.text.left(a)), y,
                      m.horizontalAdvance(line.text.mid(a, b - a)), lh);
      p.fillRect(sel, pal.color(QPalette::Highlight));
      p.setPen(pal.color(QPalette::HighlightedText));
      p.drawText(QPoint(sel.left(), y + m.ascent()), line.text.mid(a, b - a));
    }
    // The caret is a one-pixel bar. caretCol equal to the line length puts it after the last
    // character; a caret on the line's dropped '\r' or '\n' falls outside every line and is not
    // drawn.
    const int caretCol = look.caret - line.start;
    if (look.focused && look.caret >= 0 && caretCol >= 0 && caretCol <= line.text.size())
      p.fillRect(QRect(x0 + m.horizontalAdvance(line.text.left(caretCol)), y, 1, lh),
                 pal.color(QPalette::Text));
  }
  p.restore();
}

// The pane frame starts one pixel above the bottom of the tab row, so the tabs overlap its top
// edge. The row height comes from tabRect for tab 0, which has a height even when there are no
// items.
void paintTabs(QPainter& p, QStyle* style, const QRect& r, const ControlLook& look, const QPalette& pal,
               const QFont& font) {
  const int barHeight = tabRect(r, look, 0).height();
  QStyleOptionTabWidgetFrame pane;
  initOption(pane, r.adjusted(0, barHeight - 1, 0, 0), look, pal, font);
  pane.shape = QTabBar::RoundedNorth;
  style->drawPrimitive(QStyle::PE_FrameTabWidget, &pane, &p);
  // Tabs are drawn from topIndex to the end of the list; those past the right edge are cut off
  // only by the painter's clip.
  for (int i = std::max(0, look.topIndex); i < static_cast<int>(look.items.size()); ++i) {
    QStyleOptionTab tab;
    // tabRect answers in coordinates relative to the control, hence the translation by r's
    // top-left.
    initOption(tab, tabRect(r, look, i).translated(r.topLeft()), look, pal, font);
    tab.text = qstr(look.items[static_cast<size_t>(i)]);
    tab.shape = QTabBar::RoundedNorth;
    const int n = static_cast<int>(look.items.size());
    // Beginning, Middle and End come from the index in the whole list, not from the position among
    // the visible tabs.
    tab.position = n == 1       ? QStyleOptionTab::OnlyOneTab
                   : i == 0     ? QStyleOptionTab::Beginning
                   : i == n - 1 ? QStyleOptionTab::End
                                : QStyleOptionTab::Middle;
    // Only the selected tab keeps State_HasFocus, so the style draws focus on that tab alone.
    if (i == look.selected)
      tab.state |= QStyle::State_Selected;
    else
      tab.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_TabBarTab, &tab, &p);
  }
}

void paintProgress(QPainter& p, QStyle* style, const QRect& r, const ControlLook& look, const QPalette& pal,
                   const QFont& font) {
  // span is at least 1, so an empty or inverted range cannot divide by zero; done is clamped into
  // 0..span.
  const int span = std::max(1, look.rangeMax - look.rangeMin);
  const int done = std::clamp(look.position - look.rangeMin, 0, span);
  // Without custom colours the style draws its own bar; progress is clamped into the range before
  // being passed to it.
  if (!look.barColor && !look.backColor) {
    QStyleOptionProgressBar bar;
    initOption(bar, r, look, pal, font);
    bar.minimum = look.rangeMin;
    bar.maximum = look.rangeMax;
    bar.progress = std::clamp(look.position, look.rangeMin, look.rangeMax);
    bar.textVisible = false;
    if (!look.vertical) bar.state |= QStyle::State_Horizontal;
    style->drawControl(QStyle::CE_ProgressBar, &bar, &p);
    return;
  }
  // Custom colours (PBM_SETBARCOLOR / PBM_SETBKCOLOR): a sunken box filled in proportion.
  paintSunkenFrame(p, style, r, look, pal, font);
  // The custom path fills in proportion: with inner 100 wide, range 0..200 and position 50, done
  // is 50 and the fill is 100*50/200 = 25 pixels wide.
  const QRect inner = r.adjusted(1, 1, -1, -1);
  p.fillRect(inner, look.backColor ? color(*look.backColor) : sys(COLOR_BTNFACE));
  const QColor fill = look.barColor ? color(*look.barColor) : sys(COLOR_HIGHLIGHT);
  if (look.vertical) {
    const int h = inner.height() * done / span;
    // A vertical bar grows upward: the h filled rows end exactly at inner.bottom().
    p.fillRect(QRect(inner.left(), inner.bottom() - h + 1, inner.width(), h), fill);
  } else {
    p.fillRect(QRect(inner.left(), inner.top(), inner.width() * done / span, inner.height()), fill);
  }
}

void paintUpDown(QPainter& p, QStyle* style, const QRect& r, const ControlLook& look, const QPalette& pal,
                 const QFont& font) {
  // The control is split into halves; with an odd size the second half gets the extra pixel
  // because its size is the total minus the first half.
  const QRect first = look.vertical ? QRect(r.left(), r.top(), r.width(), r.height() / 2)
                                    : QRect(r.left(), r.top(), r.width() / 2, r.height());
  const QRect second = look.vertical
                           ? QRect(r.left(), first.bottom() + 1, r.width(), r.height() - first.height())
                           : QRect(first.right() + 1, r.top(), r.width() - first.width(), r.height());
  // Up (or right) is the top (or right-hand) half.
  const QRect upRect = look.vertical ? first : second;
  const QRect downRect = look.vertical ? second : first;
  for (const bool up : {true, false}) {
    QStyleOptionButton button;
    initOption(button, up ? upRect : downRect, look, pal, font);
    // Only the half named by pressedPart is drawn sunken; the other is raised.
    const bool pressed = look.pressedPart == (up ? UpDownPart::Up : UpDownPart::Down);
    button.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    // Focus is removed so neither half draws a focus rectangle.
    button.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_PushButtonBevel, &button, &p);
    QStyleOption arrow;
    initOption(arrow, button.rect.adjusted(2, 2, -2, -2), look, pal, font);
    const auto primitive = look.vertical
                               ? (up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown)
                               : (up ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft);
    style->drawPrimitive(primitive, &arrow, &p);
  }
}

// In a popup menu, selectedItems lists the grayed (disabled) items rather than selected ones.
bool grayed(const ControlLook& look, int item) {
  return std::find(look.selectedItems.begin(), look.selectedItems.end(), item) != look.selectedItems.end();
}

void paintMenu(QPainter& p, QStyle* style, const QRect& r, const ControlLook& look, const QPalette& pal,
               const QFont& font) {
  p.fillRect(r, sys(COLOR_MENU));
  QStyleOptionFrame frame;
  initOption(frame, r, look, pal, font);
  frame.lineWidth = style->pixelMetric(QStyle::PM_MenuPanelWidth);
  style->drawPrimitive(QStyle::PE_FrameMenu, &frame, &p);
  // The widest text after a tab, across all items, is reserved as the shortcut column so every
  // accelerator lines up.
  int tabWidth = 0;
  for (const auto& item : look.items)
    if (const auto tab = item.find(u'\t'); tab != std::u16string::npos)
      tabWidth = std::max(tabWidth, textWidth(look.font, std::u16string_view(item).substr(tab + 1)));
  for (int i = 0; i < static_cast<int>(look.items.size()); ++i) {
    // Each item gets its own copy of look with enabled cleared for grayed items, so initOption
    // gives it disabled state and the Disabled colour group.
    ControlLook itemLook = look;
    itemLook.enabled = look.enabled && !grayed(look, i);
    QStyleOptionMenuItem item;
    initOption(item, menuItemRect(r, look, i).translated(r.topLeft()), itemLook, pal, font);
    // An empty item string is a separator, and separators are never given the selected state.
    item.menuItemType = look.items[static_cast<size_t>(i)].empty() ? QStyleOptionMenuItem::Separator
                                                                   : QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NotCheckable;
    item.text = qstr(look.items[static_cast<size_t>(i)]);
    item.font = font;
    item.reservedShortcutWidth = tabWidth;
    item.maxIconWidth = 0;
    item.menuRect = r;
    if (i == look.selected && item.menuItemType == QStyleOptionMenuItem::Normal)
      item.state |= QStyle::State_Selected;
    style->drawControl(QStyle::CE_MenuItem, &item, &p);
  }
}

}  // namespace

// Clips to the whole raster.
void paintControl(Raster& raster, const QRect& rect, const ControlLook& look) {
  paintControl(raster, rect, look, QRegion(raster.bounds()));
}

// Paints only inside clip ∩ r ∩ raster bounds and returns without marking anything changed when
// that is empty. Antialiasing is off so lines and text fall on whole pixels, as GDI output does.
void paintControl(Raster& raster, const QRect& r, const ControlLook& look, const QRegion& clip) {
  ensureQtApplication();
  QStyle* style = QApplication::style();
  const QPalette pal = systemPalette(look);
  const QFont font = qtFont(look.font);
  const QRegion area = clip.intersected(r).intersected(raster.bounds());
  if (area.isEmpty()) return;
  {
    // The painter lives in this block so it finishes painting before markChanged runs.
    QPainter p(&raster.image());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setClipRegion(area);
    p.setFont(font);
    switch (look.kind) {
      case ControlKind::PushButton: {
        QStyleOptionButton b;
        initOption(b, r, look, pal, font);
        b.text = qstr(look.text);
        b.state |= look.pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        if (look.isDefault) b.features |= QStyleOptionButton::DefaultButton;
        if (look.flat) b.features |= QStyleOptionButton::Flat;
        // The Window colour is filled under the button first so any area the style leaves
        // unpainted shows the dialog background rather than old pixels.
        p.fillRect(r, pal.color(QPalette::Window));
        style->drawControl(QStyle::CE_PushButton, &b, &p);
        break;
      }
      case ControlKind::CheckBox:
      case ControlKind::RadioButton: {
        QStyleOptionButton b;
        initOption(b, r, look, pal, font);
        b.text = qstr(look.text);
        // check is 1 for on and 2 for indeterminate; any other value draws off.
        b.state |= look.check == 1   ? QStyle::State_On
                   : look.check == 2 ? QStyle::State_NoChange
                                     : QStyle::State_Off;
        if (look.pressed) b.state |= QStyle::State_Sunken;
        p.fillRect(r, pal.color(QPalette::Window));
        style->drawControl(look.kind == ControlKind::CheckBox ? QStyle::CE_CheckBox : QStyle::CE_RadioButton,
                           &b, &p);
        break;
      }
      case ControlKind::GroupBox: {
        // An etched frame whose top runs through the middle of the caption, as Windows draws it.
        const QFontMetrics m(font);
        // Every '&' is removed, so a doubled "&&" leaves no ampersand in the caption.
        const QString caption = QString(qstr(look.text)).remove(u'&');
        // The frame's top edge sits half a font height down, so it runs through the caption: with
        // a 16-pixel font it is at r.top() + 8.
        const int top = r.top() + m.height() / 2;
        paintEtched(p, QRect(r.left(), top, r.width(), r.bottom() - top + 1), pal, true, false);
        if (!caption.isEmpty()) {
          // The caption box starts 8 pixels in and is 4 pixels wider than the text. It is filled
          // with Window to erase the frame line behind the caption before the text is drawn.
          const QRect label(r.left() + 8, r.top(), m.horizontalAdvance(caption) + 4, m.height());
          p.fillRect(label, pal.color(QPalette::Window));
          p.setPen(pal.color(look.enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
          p.drawText(label.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, caption);
        }
        break;
      }
      case ControlKind::EtchedLine:
        paintEtched(p, r, pal, false, look.vertical);
        break;
      case ControlKind::EtchedFrame:
        paintEtched(p, r, pal, true, false);
        break;
      case ControlKind::StaticText: {
        p.fillRect(r, pal.color(QPalette::Window));
        QRect textRect = r;
        if (look.sunken) {
          paintSunkenFrame(p, style, r, look, pal, font);
          textRect = r.adjusted(1, 1, -1, -1);
        }
        int flags = textAlignment(look.align) | Qt::TextHideMnemonic;
        flags |= look.centerVertically ? Qt::AlignVCenter : Qt::AlignTop;
        // Word wrap applies only to top-aligned text; vertically centred text stays on one line.
        if (look.wrap && !look.centerVertically) flags |= Qt::TextWordWrap;
        p.setPen(pal.color(look.enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(textRect, flags, qstr(look.text));
        break;
      }
      case ControlKind::Edit:
        paintEdit(p, style, r, look, pal, font);
        break;
      case ControlKind::ListBox: {
        if (look.border) paintSunkenFrame(p, style, r, look, pal, font);
        paintItems(p, look.border ? r.adjusted(1, 1, -1, -1) : r, look, pal, font, style);
        break;
      }
      case ControlKind::ComboBox: {
        QStyleOptionComboBox c;
        initOption(c, r, look, pal, font);
        c.currentText = qstr(look.text);
        c.editable = false;
        c.frame = true;
        c.subControls = QStyle::SC_All;
        // A dropped combo shows its arrow pressed.
        if (look.dropDown)
          c.state |= QStyle::State_On | QStyle::State_Sunken, c.activeSubControls = QStyle::SC_ComboBoxArrow;
        p.fillRect(r, pal.color(QPalette::Window));
        style->drawComplexControl(QStyle::CC_ComboBox, &c, &p);
        // The complex control draws the frame and arrow; the current text is drawn by the separate
        // label element.
        style->drawControl(QStyle::CE_ComboBoxLabel, &c, &p);
        break;
      }
      case ControlKind::ComboList: {
        // The list is filled with COLOR_WINDOWFRAME and its items are inset by one pixel, leaving
        // a one-pixel border.
        p.fillRect(r, sys(COLOR_WINDOWFRAME));
        paintItems(p, r.adjusted(1, 1, -1, -1), look, pal, font, style);
        break;
      }
      case ControlKind::UpDown:
        paintUpDown(p, style, r, look, pal, font);
        break;
      case ControlKind::TabControl:
        p.fillRect(r, pal.color(QPalette::Window));
        paintTabs(p, style, r, look, pal, font);
        break;
      case ControlKind::ProgressBar:
        paintProgress(p, style, r, look, pal, font);
        break;
      case ControlKind::PopupMenu:
        paintMenu(p, style, r, look, pal, font);
        break;
    }
  }
  // The whole control rectangle is reported as changed, not just the clipped area.
  raster.markChanged(r);
}

int lineHeight(HFONT font) {
  ensureQtApplication();
  return QFontMetrics(qtFont(font)).height();
}

int listItemHeight(HFONT font) {
  return lineHeight(font) + 2;
}

int textWidth(HFONT font, std::u16string_view text) {
  ensureQtApplication();
  return QFontMetrics(qtFont(font))
      .horizontalAdvance(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

// The inset is 3 with a border and 1 without. A multi-line edit uses one less vertically (2 or 0),
// and a single-line edit always uses 1 vertically. Example: a bordered single-line edit at (0,0)
// 100x24 gives (3,1) 94x22.
QRect editTextRect(const QRect& rect, const ControlLook& look) {
  const int inset = look.border ? 3 : 1;
  return rect.adjusted(inset, look.multiLine ? inset - 1 : 1, -inset, look.multiLine ? -(inset - 1) : -1);
}

// Answers in coordinates relative to the control; the first argument is unused. x starts at 2 and
// adds the width of each tab from topIndex up to this one. Tabs before topIndex get negative x:
// with topIndex 2 and widths 40 and 50, tab 0 starts at 2 - 40 - 50 = -88. An index past the end
// gets zero width.
QRect tabRect(const QRect&, const ControlLook& look, int tab) {
  ensureQtApplication();
  QStyle* style = QApplication::style();
  const int h = lineHeight(look.font) + style->pixelMetric(QStyle::PM_TabBarTabVSpace);
  const int pad = style->pixelMetric(QStyle::PM_TabBarTabHSpace);
  const int n = static_cast<int>(look.items.size());
  const auto width = [&](int i) { return textWidth(look.font, look.items[static_cast<size_t>(i)]) + pad; };
  // The row starts at the first tab not scrolled away (topIndex); tabs before it lie left of the edge.
  int x = 2;
  for (int i = look.topIndex; i < tab && i < n; ++i) x += width(i);
  for (int i = tab; i < look.topIndex && i < n; ++i) x -= width(i);
  return QRect(x, 0, tab < n ? width(tab) : 0, h);
}

QRect comboArrowRect(const QRect& rect) {
  // The arrow area is a square as tall as the combo, capped at 18 pixels, on its right edge.
  const int w = std::min(rect.height(), 18);
  return QRect(rect.right() - w + 1, rect.top(), w, rect.height());
}

namespace {

// A popup menu's rows: text rows a line and some air high, separators a thin band, inside a frame.
constexpr int kMenuFrame = 3;
// Height of a separator row.
constexpr int kMenuSeparator = 7;
constexpr int kMenuTextPad = 6;
constexpr int kMenuSidePad = 48;  // room for the check column, the gap and the arrow column

// A text row is the font's line height plus kMenuTextPad; an empty item is a separator row.
int menuRowHeight(const ControlLook& look, int item) {
  return look.items[static_cast<size_t>(item)].empty() ? kMenuSeparator
                                                       : lineHeight(look.font) + kMenuTextPad;
}

}  // namespace

// y is the top frame plus the heights of all earlier rows: with 16-pixel lines, row 1 starts at 3
// + 22 = 25. The row spans the menu width minus the frame on both sides.
QRect menuItemRect(const QRect& rect, const ControlLook& look, int item) {
  int y = kMenuFrame;
  for (int i = 0; i < item; ++i) y += menuRowHeight(look, i);
  return QRect(kMenuFrame, y, rect.width() - 2 * kMenuFrame, menuRowHeight(look, item));
}

// The width adds the widest label (with '&' removed), the widest accelerator plus a 16-pixel gap,
// the side padding and both frames. The height is both frames plus every row's height.
QSize menuSize(const ControlLook& look) {
  int labels = 0, accelerators = 0, height = 2 * kMenuFrame;
  for (int i = 0; i < static_cast<int>(look.items.size()); ++i) {
    const std::u16string_view text = look.items[static_cast<size_t>(i)];
    const auto tab = text.find(u'\t');
    std::u16string label(text.substr(0, tab));
    std::erase(label, u'&');
    labels = std::max(labels, textWidth(look.font, label));
    if (tab != std::u16string_view::npos)
      accelerators = std::max(accelerators, textWidth(look.font, text.substr(tab + 1)) + 16);
    height += menuRowHeight(look, i);
  }
  return QSize(labels + accelerators + kMenuSidePad + 2 * kMenuFrame, height);
}

}  // namespace plat
