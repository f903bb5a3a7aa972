// Edit controls: single and multi-line text, selection by keys and mouse, scrolling, read-only,
// number-only, text limit, and WM_PASTE as the one way text comes from the clipboard.
#include <cstdlib>

#include "control_support.h"
#include "edit_lines.h"
#include "plat/clipboard.h"
#include "plat/key_state.h"
#include "plat/message_queue.h"
#include "win/dialog.h"

namespace plat {
namespace {

// Win32's limit when none is set.
constexpr std::size_t kDefaultLimit = 0x7FFFFFFE;
// Lines one notch of the mouse wheel scrolls.
constexpr int kWheelLines = 3;

// Offsets count UTF-16 units of the window text. selStart and selEnd may be in either order;
// selEnd is the caret, and anchor is the fixed end that Shift and drags stretch from.
struct EditState {
  std::size_t selStart = 0;
  std::size_t selEnd = 0;  // the caret
  std::size_t anchor = 0;
  std::size_t limit = kDefaultLimit;
  int scrollX = 0;    // single-line: how far the text is scrolled to keep the caret in view
  int firstLine = 0;  // multi-line: the first line shown
  bool dragging = false;
};

std::u16string& textOf(HWND hwnd) {
  return findWindow(hwnd)->text;
}
bool readOnly(HWND hwnd) {
  return (findWindow(hwnd)->style & ES_READONLY) != 0;
}
bool multiLine(HWND hwnd) {
  return (findWindow(hwnd)->style & ES_MULTILINE) != 0;
}

// Where the text lies in the client area, as the painter lays it out.
QRect textArea(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  ControlLook look;
  look.kind = ControlKind::Edit;
  look.multiLine = multiLine(hwnd);
  look.font = findWindow(hwnd)->font;
  // The painter supplies the text rect, so hit tests and scrolling use the same layout as
  // painting.
  return editTextRect(QRect(0, 0, client.right, client.bottom), look);
}

int visibleLines(HWND hwnd) {
  // Counts whole lines that fit, never fewer than 1: a 100 px area with 16 px lines shows 6.
  return std::max(1, textArea(hwnd).height() / std::max(1, lineHeight(findWindow(hwnd)->font)));
}

ScrollSpan lineSpan(HWND hwnd) {
  return {controlState<EditState>(hwnd).firstLine, visibleLines(hwnd),
          static_cast<int>(EditLines(textOf(hwnd)).count())};
}

bool showsScrollBar(HWND hwnd) {
  const ScrollSpan span = lineSpan(hwnd);
  return multiLine(hwnd) && (findWindow(hwnd)->style & WS_VSCROLL) && span.count > span.visible;
}

// Multi-line: the first line shown, kept where the last lines still fill the box.
void scrollToLine(HWND hwnd, int first) {
  auto& s = controlState<EditState>(hwnd);
  const ScrollSpan span = lineSpan(hwnd);
  // Example: 20 lines with 6 shown allow a first line from 0 to 14, so the last page stays full.
  s.firstLine = std::clamp(first, 0, std::max(0, span.count - span.visible));
  invalidate(hwnd, nullptr, false);
}

// Multi-line: scrolls just enough that the caret's line is shown.
void scrollCaretIntoView(HWND hwnd) {
  if (!multiLine(hwnd)) return;  // a single line follows its caret as it paints
  auto& s = controlState<EditState>(hwnd);
  // The caret is clamped to the text length in case the text has shrunk under it.
  const int line = static_cast<int>(EditLines(textOf(hwnd)).lineOf(std::min(s.selEnd, textOf(hwnd).size())));
  const int visible = visibleLines(hwnd);
  if (line < s.firstLine) scrollToLine(hwnd, line);
  if (line >= s.firstLine + visible) scrollToLine(hwnd, line - visible + 1);
}

void changed(HWND hwnd) {
  invalidate(hwnd, nullptr, true);
  // The parent may destroy the control while handling EN_UPDATE, so EN_CHANGE goes only to a
  // window that still exists.
  notifyParent(hwnd, EN_UPDATE);
  if (isWindow(hwnd)) notifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection, keeping to the limit; false when nothing could be inserted.
bool replaceSelection(HWND hwnd, std::u16string insert) {
  auto& s = controlState<EditState>(hwnd);
  auto& text = textOf(hwnd);
  const std::size_t start = std::min(s.selStart, s.selEnd), end = std::max(s.selStart, s.selEnd);
  // Room is the limit minus the text that stays, and it never wraps below 0: a limit of 10 with 8
  // units of text, 2 of them selected, leaves 6, so room is 4.
  const std::size_t room =
      s.limit > text.size() - (end - start) ? s.limit - (text.size() - (end - start)) : 0;
  bool truncated = false;
  if (insert.size() > room) {
    insert.resize(room);
    truncated = true;
  }
  if (!multiLine(hwnd)) {
    // A single line keeps its first line of pasted text only.
    if (auto nl = insert.find_first_of(u"\r\n"); nl != std::u16string::npos) insert.resize(nl);
  }
  text.replace(start, end - start, insert);
  // The selection collapses to just after the inserted text.
  s.selStart = s.selEnd = s.anchor = start + insert.size();
  scrollCaretIntoView(hwnd);
  if (truncated) notifyParent(hwnd, EN_MAXTEXT);
  // True when anything was inserted or removed, so callers notify only on a real change.
  return !insert.empty() || end > start;
}

void setSelection(HWND hwnd, long start, long end) {
  auto& s = controlState<EditState>(hwnd);
  const auto size = static_cast<long>(textOf(hwnd).size());
  if (start < 0) {
    // A negative start removes the selection and keeps the caret where it was, within the text.
    s.selStart = s.selEnd = s.anchor = std::min(s.selEnd, static_cast<std::size_t>(size));
  } else {
    if (end < 0 || end > size) end = size;
    if (start > size) start = size;
    // Ends past the text clamp to its length. A start past end leaves the caret at the lower end.
    s.selStart = s.anchor = static_cast<std::size_t>(start);
    s.selEnd = static_cast<std::size_t>(end);
  }
  invalidate(hwnd, nullptr, false);
}

// The caret goes to `to`; with Shift held the selection reaches from the anchor to it.
void moveCaret(HWND hwnd, std::size_t to) {
  auto& s = controlState<EditState>(hwnd);
  s.selEnd = to;
  // Without Shift the selection collapses onto the caret; with Shift it runs from the anchor.
  if (!keyDown(VK_SHIFT))
    s.selStart = s.anchor = to;
  else
    s.selStart = s.anchor;
  scrollCaretIntoView(hwnd);
  invalidate(hwnd, nullptr, false);
}

void onChar(HWND hwnd, WCHAR ch) {
  auto& s = controlState<EditState>(hwnd);
  auto& text = textOf(hwnd);
  switch (ch) {
    // These chords come before the read-only check, so copying works in a read-only edit.
    case 0x01:  // Ctrl+A
      setSelection(hwnd, 0, -1);
      return;
    case 0x03:  // Ctrl+C
      SendMessageW(hwnd, WM_COPY, 0, 0);
      return;
    case 0x16:  // Ctrl+V
      SendMessageW(hwnd, WM_PASTE, 0, 0);
      return;
    case 0x18:  // Ctrl+X
      SendMessageW(hwnd, WM_CUT, 0, 0);
      return;
    default:
      break;
  }
  if (readOnly(hwnd)) {
    MessageBeep(0);
    return;
  }
  if (ch == u'\b') {
    if (s.selStart == s.selEnd) {
      if (s.selStart == 0) return;
      // A collapsed selection is widened one step to the left, so the deletion below removes one
      // character; at position 0 nothing happens.
      s.selStart = EditLines(text).stepLeft(s.selStart);
    }
    replaceSelection(hwnd, {});
    changed(hwnd);
    return;
  }
  std::u16string insert(1, ch);
  if (ch == u'\r') {
    if (!multiLine(hwnd)) return;
    // Enter inserts CR LF in a multi-line edit and nothing in a single line; other control
    // characters except Tab are dropped.
    insert = u"\r\n";
  } else if (ch < 0x20 && ch != u'\t') {
    return;
  }
  // With ES_NUMBER every non-digit beeps, Tab and Enter included.
  if ((findWindow(hwnd)->style & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
    MessageBeep(0);
    return;
  }
  // Only ASCII a to z are upper-cased.
  if ((findWindow(hwnd)->style & ES_UPPERCASE) && ch >= u'a' && ch <= u'z') insert[0] = ch - u'a' + u'A';
  const std::size_t before = text.size();
  const std::size_t selected = std::max(s.selStart, s.selEnd) - std::min(s.selStart, s.selEnd);
  // Typing that would pass the limit inserts nothing at all, whereas replaceSelection cuts a paste
  // to fit.
  if (before - selected + insert.size() > s.limit) {
    MessageBeep(0);
    notifyParent(hwnd, EN_MAXTEXT);
    return;
  }
  replaceSelection(hwnd, insert);
  changed(hwnd);
}

// The character position of a row nearest to an x of the client area.
std::size_t columnAt(HWND hwnd, std::size_t begin, std::size_t end, int x) {
  Window* w = findWindow(hwnd);
  const QRect area = textArea(hwnd);
  const std::u16string_view row = std::u16string_view(w->text).substr(begin, end - begin);
  // x becomes relative to the text's left edge, plus the sideways scroll on a single line.
  x = x - area.left() + (multiLine(hwnd) ? 0 : controlState<EditState>(hwnd).scrollX);
  const int rowWidth = textWidth(w->font, row);
  // A right-aligned or centred row starts later by its spare width, so x is moved into the row's
  // own frame.
  if ((w->style & 0x3) == ES_RIGHT) x -= area.width() - rowWidth;
  if ((w->style & 0x3) == ES_CENTER) x -= (area.width() - rowWidth) / 2;
  std::size_t best = 0;
  int bestDistance = std::abs(x);
  // Every prefix is measured and the nearest boundary wins, with ties keeping the earlier one:
  // widths a=6 and ab=12 with x=8 give distances 8, 2 and 4, so position 1.
  for (std::size_t i = 1; i <= row.size(); ++i) {
    const int distance = std::abs(textWidth(w->font, row.substr(0, i)) - x);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return begin + best;
}

// The character position nearest to a point of the client area, as a click puts the caret.
std::size_t positionAt(HWND hwnd, POINT p) {
  const std::u16string& text = textOf(hwnd);
  if (!multiLine(hwnd)) return columnAt(hwnd, 0, text.size(), p.x);
  const EditLines lines(text);
  const int lh = std::max(1, lineHeight(findWindow(hwnd)->font));
  const int dy = p.y - textArea(hwnd).top();
  // Rounds towards minus infinity above the text: a dy of -1 with 16 px lines gives firstLine - 1.
  const int row = controlState<EditState>(hwnd).firstLine + (dy < 0 ? -1 - (-dy - 1) / lh : dy / lh);
  // Rows above or below the text clamp to the first or last line.
  const auto line = static_cast<std::size_t>(std::clamp(row, 0, static_cast<int>(lines.count()) - 1));
  return columnAt(hwnd, lines.start(line), lines.end(line), p.x);
}

// The caret's x in the client area (for Up and Down, which keep it).
int caretX(HWND hwnd) {
  const auto& s = controlState<EditState>(hwnd);
  const std::u16string& text = textOf(hwnd);
  const EditLines lines(text);
  const std::size_t start = lines.start(lines.lineOf(s.selEnd));
  // The single-line scroll is not added here; only multi-line moves use this value.
  return textArea(hwnd).left() +
         textWidth(findWindow(hwnd)->font, std::u16string_view(text).substr(start, s.selEnd - start));
}

// The caret moves up or down `rows` lines (a single line: Up is Left and Down is Right).
void moveLines(HWND hwnd, int rows) {
  const auto& s = controlState<EditState>(hwnd);
  const EditLines lines(textOf(hwnd));
  if (!multiLine(hwnd)) {
    moveCaret(hwnd, rows < 0 ? lines.stepLeft(s.selEnd) : lines.stepRight(s.selEnd));
    return;
  }
  const int line = static_cast<int>(lines.lineOf(s.selEnd)) + rows;
  // A move past the first or last line leaves the caret where it is, a page move included.
  if (line < 0 || line >= static_cast<int>(lines.count())) return;
  const auto target = static_cast<std::size_t>(line);
  // The caret keeps its x, landing on the target line's character nearest to it.
  moveCaret(hwnd, columnAt(hwnd, lines.start(target), lines.end(target), caretX(hwnd)));
}

void onKeyDown(HWND hwnd, WPARAM key) {
  auto& s = controlState<EditState>(hwnd);
  const std::u16string& text = textOf(hwnd);
  const EditLines lines(text);
  const bool control = keyDown(VK_CONTROL);
  const std::size_t line = lines.lineOf(s.selEnd);
  switch (key) {
    case VK_DELETE:
      if (readOnly(hwnd)) return;
      if (s.selStart == s.selEnd) {
        if (s.selEnd >= text.size()) return;
        // A collapsed selection is widened one step to the right; at the end of the text Delete
        // does nothing.
        s.selEnd = lines.stepRight(s.selEnd);
      }
      replaceSelection(hwnd, {});
      changed(hwnd);
      return;
    case VK_LEFT:
      moveCaret(hwnd, control ? lines.previousWord(s.selEnd) : lines.stepLeft(s.selEnd));
      return;
    case VK_RIGHT:
      moveCaret(hwnd, control ? lines.nextWord(s.selEnd) : lines.stepRight(s.selEnd));
      return;
    case VK_UP:
    case VK_DOWN:
      moveLines(hwnd, key == VK_UP ? -1 : 1);
      return;
    case VK_PRIOR:
    case VK_NEXT:
      if (multiLine(hwnd)) moveLines(hwnd, (key == VK_PRIOR ? -1 : 1) * visibleLines(hwnd));
      return;
    case VK_HOME:
      // With Ctrl, or on a single line, the caret goes to the very start or end of the text;
      // otherwise to its line's start or end.
      moveCaret(hwnd, control || !multiLine(hwnd) ? 0 : lines.start(line));
      return;
    case VK_END:
      moveCaret(hwnd, control || !multiLine(hwnd) ? text.size() : lines.end(line));
      return;
    default:
      return;
  }
}

void onMouse(HWND hwnd, UINT message, WPARAM wParam, POINT p) {
  auto& s = controlState<EditState>(hwnd);
  switch (message) {
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      // SetFocus triggers the parent's EN_SETFOCUS handling, which may destroy this control.
      if (!isWindow(hwnd)) return;
      RECT client;
      GetClientRect(hwnd, &client);
      if (showsScrollBar(hwnd) && p.x >= client.right - kScrollBarWidth) {
        const ScrollSpan span = lineSpan(hwnd);
        // A press on the bar pages one screen of lines towards the side of the thumb it hit, and
        // leaves the caret alone.
        scrollToLine(hwnd, span.first + scrollBarPage(hwnd, span, p.y) * span.visible);
        return;
      }
      // A press puts the caret (Shift: stretches the selection to it) and a drag stretches it.
      const std::size_t at = positionAt(hwnd, p);
      if (wParam & MK_SHIFT) {
        s.selStart = s.anchor;
        s.selEnd = at;
      } else {
        s.selStart = s.selEnd = s.anchor = at;
      }
      s.dragging = true;
      SetCapture(hwnd);
      scrollCaretIntoView(hwnd);
      invalidate(hwnd, nullptr, false);
      return;
    }
    case WM_MOUSEMOVE:
      // Only a drag that started here, with the button still down, stretches the selection.
      if (!s.dragging || !(wParam & MK_LBUTTON)) return;
      s.selStart = s.anchor;
      s.selEnd = positionAt(hwnd, p);
      scrollCaretIntoView(hwnd);
      invalidate(hwnd, nullptr, false);
      return;
    case WM_LBUTTONUP:
      if (s.dragging) {
        s.dragging = false;
        ReleaseCapture();
      }
      return;
    case WM_LBUTTONDBLCLK: {
      // Selects the word at the point, anchored at the word's start.
      const auto [from, to] = EditLines(textOf(hwnd)).wordAt(positionAt(hwnd, p));
      s.selStart = s.anchor = from;
      s.selEnd = to;
      invalidate(hwnd, nullptr, false);
      return;
    }
    default:
      return;
  }
}

// A single line scrolls sideways just enough to keep the caret inside the box.
void keepCaretInView(HWND hwnd, EditState& s) {
  Window* w = findWindow(hwnd);
  // Only single-line, left-aligned text scrolls sideways.
  if (multiLine(hwnd) || (w->style & 0x3) != ES_LEFT) {
    s.scrollX = 0;
    return;
  }
  const int width = textArea(hwnd).width();
  const int caretX =
      textWidth(w->font, std::u16string_view(w->text).substr(0, std::min(s.selEnd, w->text.size())));
  // Example: with a width of 100, a caret at 130 and scrollX 0, 130 > 99, so scrollX becomes 31.
  if (caretX - s.scrollX > width - 1) s.scrollX = caretX - width + 1;
  if (caretX < s.scrollX) s.scrollX = caretX;
  s.scrollX = std::max(0, s.scrollX);
}

void paint(HWND hwnd) {
  Window* w = findWindow(hwnd);
  auto& s = controlState<EditState>(hwnd);
  // This runs on every paint, so the scroll follows the caret without each edit updating it.
  keepCaretInView(hwnd, s);
  ControlLook look;
  look.kind = ControlKind::Edit;
  look.text = w->text;
  look.multiLine = multiLine(hwnd);
  look.readOnly = readOnly(hwnd);
  look.password = (w->style & ES_PASSWORD) != 0;
  look.border = false;  // the frame is the window's client edge
  // The painter gets the selection in order; the caret, selEnd, may be either end.
  look.selStart = static_cast<int>(std::min(s.selStart, s.selEnd));
  look.selEnd = static_cast<int>(std::max(s.selStart, s.selEnd));
  look.caret = static_cast<int>(s.selEnd);
  look.scrollX = s.scrollX;
  look.firstLine = s.firstLine;
  if ((w->style & 0x3) == ES_CENTER) look.align = TextAlign::Center;
  if ((w->style & 0x3) == ES_RIGHT) look.align = TextAlign::Right;
  // Read-only and disabled edits ask for static colours, as in Win32.
  const bool asStatic = look.readOnly || !isReallyEnabled(hwnd);
  paintLook(hwnd, look, asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  // Drawn after paintLook, over the right edge of the client area.
  if (showsScrollBar(hwnd)) paintScrollBar(hwnd, lineSpan(hwnd));
}

}  // namespace

LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = controlState<EditState>(hwnd);
  switch (message) {
    case WM_SETTEXT:
      // DefWindowProcW stores the new text, and the caret, selection and scroll then go back to
      // the start.
      DefWindowProcW(hwnd, message, wParam, lParam);
      s.selStart = s.selEnd = s.anchor = 0;
      s.firstLine = 0;
      // Win32 tells multi-line edits' parents nothing of text set this way.
      if (multiLine(hwnd)) {
        invalidate(hwnd, nullptr, true);
      } else {
        changed(hwnd);
      }
      return TRUE;
    case WM_CHAR:
      onChar(hwnd, static_cast<WCHAR>(wParam));
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_DELETE:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
          onKeyDown(hwnd, wParam);
          return 0;
        default:
          return DefWindowProcW(hwnd, message, wParam, lParam);
      }
    case WM_PASTE:
      if (readOnly(hwnd)) return 0;
      // A paste that changes nothing sends no notification.
      if (replaceSelection(hwnd, clipboardText())) changed(hwnd);
      return 0;
    case WM_COPY: {
      const std::size_t start = std::min(s.selStart, s.selEnd), end = std::max(s.selStart, s.selEnd);
      if (end > start) setClipboardText(textOf(hwnd).substr(start, end - start));
      return 0;
    }
    case WM_CUT:
      SendMessageW(hwnd, WM_COPY, 0, 0);
      // Cut is copy then clear, so a read-only edit copies but removes nothing.
      return SendMessageW(hwnd, WM_CLEAR, 0, 0);
    case WM_CLEAR:
      if (readOnly(hwnd) || s.selStart == s.selEnd) return 0;
      replaceSelection(hwnd, {});
      changed(hwnd);
      return 0;
    case EM_GETSEL: {
      const auto start = static_cast<DWORD>(std::min(s.selStart, s.selEnd));
      const auto end = static_cast<DWORD>(std::max(s.selStart, s.selEnd));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // The return value cuts both offsets to 16 bits, while the pointers get them whole.
      return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case EM_SETSEL:
      // wParam passes through intptr_t so that -1 keeps its sign and collapses the selection.
      setSelection(hwnd, static_cast<long>(static_cast<std::intptr_t>(wParam)), static_cast<long>(lParam));
      return 0;
    case EM_REPLACESEL:
      // A null lParam deletes the selection; the parent is notified even when nothing changed.
      replaceSelection(hwnd, lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string());
      changed(hwnd);
      return 0;
    case EM_LIMITTEXT:
      // 0 restores the default limit, and text already longer than the new limit is kept.
      s.limit = wParam == 0 ? kDefaultLimit : static_cast<std::size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s.limit);
    case EM_SETREADONLY: {
      Window* w = findWindow(hwnd);
      w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      invalidate(hwnd, nullptr, true);
      return TRUE;
    }
    case EM_GETLINECOUNT:
      return multiLine(hwnd) ? static_cast<LRESULT>(EditLines(textOf(hwnd)).count()) : 1;
    case EM_LINESCROLL:
      // Lines only: a multi-line edit has no sideways scrolling here, a single line none at all.
      if (!multiLine(hwnd)) return FALSE;
      scrollToLine(hwnd, s.firstLine + static_cast<int>(lParam));
      return TRUE;
    case EM_GETFIRSTVISIBLELINE:
      return multiLine(hwnd) ? s.firstLine : 0;
    case EM_SCROLLCARET:
      scrollCaretIntoView(hwnd);
      return TRUE;
    case WM_MOUSEWHEEL:
      if (!multiLine(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
      // A positive delta scrolls towards the start, 3 lines per WHEEL_DELTA: +120 lowers firstLine
      // by 3, and a smaller delta scrolls nothing.
      scrollToLine(hwnd, s.firstLine - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelLines);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // ES_WANTRETURN on a multi-line edit asks the dialog for all keys, Enter included.
      if (multiLine(hwnd) && (findWindow(hwnd)->style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      onMouse(hwnd, message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_CAPTURECHANGED:
      // Ends a drag when capture is lost any other way, so later moves stop stretching the
      // selection.
      s.dragging = false;
      return 0;
    case WM_SETFOCUS:
      // The repaint picks up the new focus, which paintLook passes to the painter.
      invalidate(hwnd, nullptr, false);
      notifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      invalidate(hwnd, nullptr, false);
      notifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    default:
      return controlDefault(hwnd, message, wParam, lParam, paint);
  }
}

}  // namespace plat
