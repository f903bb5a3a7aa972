// Edit controls: single and multi-line text, selection, read-only, number-only, text limit, and
// WM_PASTE as the one way text comes from the clipboard.
#include <cstdlib>

#include "control_support.h"
#include "plat/clipboard.h"
#include "plat/message_queue.h"
#include "win/dialog.h"

namespace plat {
namespace {

// Win32's limit when none is set.
constexpr std::size_t kDefaultLimit = 0x7FFFFFFE;

struct EditState {
  std::size_t selStart = 0;
  std::size_t selEnd = 0;
  std::size_t anchor = 0;
  std::size_t limit = kDefaultLimit;
  int scrollX = 0;  // single-line: how far the text is scrolled to keep the caret in view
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

void changed(HWND hwnd) {
  invalidate(hwnd, nullptr, true);
  notifyParent(hwnd, EN_UPDATE);
  if (isWindow(hwnd)) notifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection, keeping to the limit; false when nothing could be inserted.
bool replaceSelection(HWND hwnd, std::u16string insert) {
  auto& s = controlState<EditState>(hwnd);
  auto& text = textOf(hwnd);
  const std::size_t start = std::min(s.selStart, s.selEnd), end = std::max(s.selStart, s.selEnd);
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
  s.selStart = s.selEnd = s.anchor = start + insert.size();
  if (truncated) notifyParent(hwnd, EN_MAXTEXT);
  return !insert.empty() || end > start;
}

void setSelection(HWND hwnd, long start, long end) {
  auto& s = controlState<EditState>(hwnd);
  const auto size = static_cast<long>(textOf(hwnd).size());
  if (start < 0) {
    s.selStart = s.selEnd = s.anchor = std::min(s.selEnd, static_cast<std::size_t>(size));
  } else {
    if (end < 0 || end > size) end = size;
    if (start > size) start = size;
    s.selStart = s.anchor = static_cast<std::size_t>(start);
    s.selEnd = static_cast<std::size_t>(end);
  }
  invalidate(hwnd, nullptr, false);
}

void moveCaret(HWND hwnd, std::size_t to) {
  auto& s = controlState<EditState>(hwnd);
  s.selEnd = to;
  if (!keyDown(VK_SHIFT))
    s.selStart = s.anchor = to;
  else
    s.selStart = s.anchor;
  invalidate(hwnd, nullptr, false);
}

void onChar(HWND hwnd, WCHAR ch) {
  auto& s = controlState<EditState>(hwnd);
  auto& text = textOf(hwnd);
  if (ch == 0x16) {  // Ctrl+V
    SendMessageW(hwnd, WM_PASTE, 0, 0);
    return;
  }
  if (ch == 0x03) {  // Ctrl+C
    SendMessageW(hwnd, WM_COPY, 0, 0);
    return;
  }
  if (readOnly(hwnd)) {
    MessageBeep(0);
    return;
  }
  if (ch == u'\b') {
    if (s.selStart == s.selEnd) {
      if (s.selStart == 0) return;
      s.selStart -= 1;
    }
    replaceSelection(hwnd, {});
    changed(hwnd);
    return;
  }
  std::u16string insert(1, ch);
  if (ch == u'\r') {
    if (!multiLine(hwnd)) return;
    insert = u"\r\n";
  } else if (ch < 0x20 && ch != u'\t') {
    return;
  }
  if ((findWindow(hwnd)->style & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
    MessageBeep(0);
    return;
  }
  if ((findWindow(hwnd)->style & ES_UPPERCASE) && ch >= u'a' && ch <= u'z') insert[0] = ch - u'a' + u'A';
  const std::size_t before = text.size();
  const std::size_t selected = std::max(s.selStart, s.selEnd) - std::min(s.selStart, s.selEnd);
  if (before - selected + insert.size() > s.limit) {
    MessageBeep(0);
    notifyParent(hwnd, EN_MAXTEXT);
    return;
  }
  replaceSelection(hwnd, insert);
  changed(hwnd);
}

// The character position nearest to a point of the client area, as a click puts the caret.
std::size_t positionAt(HWND hwnd, POINT p) {
  Window* w = findWindow(hwnd);
  const std::u16string& text = w->text;
  RECT client;
  GetClientRect(hwnd, &client);
  ControlLook look;
  look.kind = ControlKind::Edit;
  look.multiLine = multiLine(hwnd);
  look.font = w->font;
  const QRect area = editTextRect(QRect(0, 0, client.right, client.bottom), look);
  // The line under the point (single-line edits have one).
  std::size_t begin = 0, end = text.size();
  if (look.multiLine) {
    int line = std::max(0, (p.y - area.top()) / std::max(1, lineHeight(w->font)));
    for (; line > 0; --line) {
      const auto nl = text.find(u'\n', begin);
      if (nl == std::u16string::npos) break;
      begin = nl + 1;
    }
    end = std::min(text.find(u"\r\n", begin), text.size());
  }
  const std::u16string_view row = std::u16string_view(text).substr(begin, end - begin);
  int x = p.x - area.left() + (look.multiLine ? 0 : controlState<EditState>(hwnd).scrollX);
  const int rowWidth = textWidth(w->font, row);
  if ((w->style & 0x3) == ES_RIGHT) x -= area.width() - rowWidth;
  if ((w->style & 0x3) == ES_CENTER) x -= (area.width() - rowWidth) / 2;
  std::size_t best = 0;
  int bestDistance = std::abs(x);
  for (std::size_t i = 1; i <= row.size(); ++i) {
    const int distance = std::abs(textWidth(w->font, row.substr(0, i)) - x);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return begin + best;
}

// A single line scrolls sideways just enough to keep the caret inside the box.
void keepCaretInView(HWND hwnd, EditState& s) {
  Window* w = findWindow(hwnd);
  if (multiLine(hwnd) || (w->style & 0x3) != ES_LEFT) {
    s.scrollX = 0;
    return;
  }
  RECT client;
  GetClientRect(hwnd, &client);
  ControlLook look;
  look.kind = ControlKind::Edit;
  look.font = w->font;
  const int width = editTextRect(QRect(0, 0, client.right, client.bottom), look).width();
  const int caretX =
      textWidth(w->font, std::u16string_view(w->text).substr(0, std::min(s.selEnd, w->text.size())));
  if (caretX - s.scrollX > width - 1) s.scrollX = caretX - width + 1;
  if (caretX < s.scrollX) s.scrollX = caretX;
  s.scrollX = std::max(0, s.scrollX);
}

void paint(HWND hwnd) {
  Window* w = findWindow(hwnd);
  auto& s = controlState<EditState>(hwnd);
  keepCaretInView(hwnd, s);
  ControlLook look;
  look.kind = ControlKind::Edit;
  look.text = w->text;
  look.multiLine = multiLine(hwnd);
  look.readOnly = readOnly(hwnd);
  look.password = (w->style & ES_PASSWORD) != 0;
  look.border = false;  // the frame is the window's client edge
  look.selStart = static_cast<int>(std::min(s.selStart, s.selEnd));
  look.selEnd = static_cast<int>(std::max(s.selStart, s.selEnd));
  look.caret = static_cast<int>(s.selEnd);
  look.scrollX = s.scrollX;
  if ((w->style & 0x3) == ES_CENTER) look.align = TextAlign::Center;
  if ((w->style & 0x3) == ES_RIGHT) look.align = TextAlign::Right;
  // Read-only and disabled edits ask for static colours, as in Win32.
  const bool asStatic = look.readOnly || !isReallyEnabled(hwnd);
  paintLook(hwnd, look, asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
}

}  // namespace

LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = controlState<EditState>(hwnd);
  switch (message) {
    case WM_SETTEXT:
      DefWindowProcW(hwnd, message, wParam, lParam);
      s.selStart = s.selEnd = s.anchor = 0;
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
    case WM_KEYDOWN: {
      const std::size_t size = textOf(hwnd).size();
      switch (wParam) {
        case VK_DELETE:
          if (readOnly(hwnd)) return 0;
          if (s.selStart == s.selEnd) {
            if (s.selEnd >= size) return 0;
            s.selEnd += 1;
          }
          replaceSelection(hwnd, {});
          changed(hwnd);
          return 0;
        case VK_LEFT:
          moveCaret(hwnd, s.selEnd > 0 ? s.selEnd - 1 : 0);
          return 0;
        case VK_RIGHT:
          moveCaret(hwnd, std::min(size, s.selEnd + 1));
          return 0;
        case VK_HOME:
          moveCaret(hwnd, 0);
          return 0;
        case VK_END:
          moveCaret(hwnd, size);
          return 0;
        default:
          return DefWindowProcW(hwnd, message, wParam, lParam);
      }
    }
    case WM_PASTE:
      if (readOnly(hwnd)) return 0;
      if (replaceSelection(hwnd, clipboardText())) changed(hwnd);
      return 0;
    case WM_COPY: {
      const std::size_t start = std::min(s.selStart, s.selEnd), end = std::max(s.selStart, s.selEnd);
      if (end > start) setClipboardText(textOf(hwnd).substr(start, end - start));
      return 0;
    }
    case WM_CUT:
      SendMessageW(hwnd, WM_COPY, 0, 0);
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
      return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case EM_SETSEL:
      setSelection(hwnd, static_cast<long>(static_cast<std::intptr_t>(wParam)), static_cast<long>(lParam));
      return 0;
    case EM_REPLACESEL:
      replaceSelection(hwnd, lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string());
      changed(hwnd);
      return 0;
    case EM_LIMITTEXT:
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
    case EM_GETLINECOUNT: {
      const auto& text = textOf(hwnd);
      return multiLine(hwnd) ? 1 + std::count(text.begin(), text.end(), u'\n') : 1;
    }
    case EM_LINESCROLL:
      return TRUE;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (multiLine(hwnd) && (findWindow(hwnd)->style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      const std::size_t at = positionAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      setSelection(hwnd, static_cast<long>(at), static_cast<long>(at));
      return 0;
    }
    case WM_SETFOCUS:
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
