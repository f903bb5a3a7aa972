// The dialog manager's keys: Tab and Shift+Tab through the tab stops (into dialogs that sit
// inside the dialog as controls), Ctrl+Tab through the pages of a tab control, the arrows through
// radio groups, Enter and Esc, and mnemonics.
#include <algorithm>
#include <vector>

#include "plat/control_actions.h"
#include "plat/key_state.h"
#include "plat/message_queue.h"
#include "plat/window_tree.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/message_box.h"

namespace plat {
namespace {

bool usable(const Window& w) {
  return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED);
}

void collectTabStops(HWND parent, std::vector<HWND>& out) {
  for (HWND child : findWindow(parent)->children) {
    const Window* c = findWindow(child);
    if (!usable(*c)) continue;
    // A control parent is no stop itself: its own controls take their turn in its place.
    if (c->exStyle & WS_EX_CONTROLPARENT) {
      collectTabStops(child, out);
    } else if (c->style & WS_TABSTOP) {
      out.push_back(child);
    }
  }
}

// Ctrl+Tab: the next page (Shift: the previous one) of the dialog's first tab control, round the end.
BOOL nextTabPage(HWND dialog, bool back) {
  std::vector<HWND> pending{dialog};
  while (!pending.empty()) {
    const HWND h = pending.front();
    pending.erase(pending.begin());
    for (HWND child : findWindow(h)->children) {
      const Window* c = findWindow(child);
      if (!usable(*c)) continue;
      if (c->className == u"SysTabControl32") {
        const auto count = static_cast<int>(SendMessageW(child, TCM_GETITEMCOUNT, 0, 0));
        if (count < 2) return TRUE;
        const auto current = static_cast<int>(SendMessageW(child, TCM_GETCURSEL, 0, 0));
        selectTabAsUser(child, ((current < 0 ? 0 : current) + (back ? count - 1 : 1)) % count);
        return TRUE;
      }
      if (c->exStyle & WS_EX_CONTROLPARENT) pending.push_back(child);
    }
  }
  return FALSE;
}

}  // namespace

std::vector<HWND> tabStops(HWND dialog) {
  std::vector<HWND> stops;
  if (findWindow(dialog)) collectTabStops(dialog, stops);
  return stops;
}

BOOL arrowInGroup(HWND focus, int vk) {
  // The arrows move through a group of radio buttons, checking the one they reach, unless the
  // control wants them itself.
  const LRESULT code = SendMessageW(focus, WM_GETDLGCODE, static_cast<WPARAM>(vk), 0);
  if ((code & DLGC_WANTARROWS) || !(code & DLGC_RADIOBUTTON)) return FALSE;
  std::vector<HWND> radios;
  for (HWND h : groupOf(focus)) {
    const LRESULT c = SendMessageW(h, WM_GETDLGCODE, 0, 0);
    if ((c & DLGC_RADIOBUTTON) && isReallyVisible(h) && isReallyEnabled(h)) radios.push_back(h);
  }
  auto it = std::find(radios.begin(), radios.end(), focus);
  if (it == radios.end()) return FALSE;
  const std::size_t at = static_cast<std::size_t>(it - radios.begin());
  const bool back = vk == VK_UP || vk == VK_LEFT;
  const HWND next = radios[back ? (at + radios.size() - 1) % radios.size() : (at + 1) % radios.size()];
  setFocus(next);
  SendMessageW(next, BM_CLICK, 0, 0);
  return TRUE;
}

BOOL mnemonic(HWND dialog, WCHAR key) {
  const auto lower = [](WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c - u'A' + u'a') : c; };
  const Window* d = findWindow(dialog);
  for (auto it = d->children.begin(); it != d->children.end(); ++it) {
    const Window* c = findWindow(*it);
    const auto amp = c->text.find(u'&');
    if (amp == std::u16string::npos || amp + 1 >= c->text.size() || lower(c->text[amp + 1]) != lower(key))
      continue;
    if (!isReallyVisible(*it) || !isReallyEnabled(*it)) continue;
    if (c->className == u"Static" || (c->className == u"Button" && (c->style & BS_TYPEMASK) == BS_GROUPBOX)) {
      // A label's mnemonic goes to the control after it.
      if (it + 1 != d->children.end()) focusAndSelect(*(it + 1));
    } else if (c->className == u"Button") {
      setFocus(*it);
      SendMessageW(*it, BM_CLICK, 0, 0);
    } else {
      focusAndSelect(*it);
    }
    return TRUE;
  }
  return FALSE;
}

void focusAndSelect(HWND control) {
  setFocus(control);
  // The dialog manager selects an edit's whole text when the keyboard brings the focus to it.
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

}  // namespace plat

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  const bool key = msg->message == WM_KEYDOWN;
  const bool ch = msg->message == WM_CHAR;
  if (msg->message == WM_SYSCHAR) return plat::mnemonic(dialog, static_cast<WCHAR>(msg->wParam));
  if (!key && !ch) return FALSE;
  const int vk = static_cast<int>(msg->wParam);
  if (key && (vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT))
    return plat::arrowInGroup(msg->hwnd, vk);
  const bool navigation =
      key ? (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB) : (vk == u'\r' || vk == 0x1B || vk == u'\t');
  if (!navigation) {
    // A letter typed where no control takes characters (on a button) is a mnemonic, as Alt+letter.
    if (!ch) return FALSE;
    if (msg->hwnd != dialog &&
        (SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, 0) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)))
      return FALSE;
    return plat::mnemonic(dialog, static_cast<WCHAR>(vk));
  }
  if (key && vk == VK_TAB && plat::keyDown(VK_CONTROL) && plat::nextTabPage(dialog, plat::keyDown(VK_SHIFT)))
    return TRUE;
  const LRESULT code = msg->hwnd == dialog ? 0
                                           : SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam,
                                                          reinterpret_cast<LPARAM>(msg));
  if (code & DLGC_WANTALLKEYS) return FALSE;
  if ((vk == VK_TAB || vk == u'\t') && (code & DLGC_WANTTAB)) return FALSE;
  if (ch) return TRUE;  // the key itself was the dialog's
  switch (vk) {
    case VK_RETURN: {
      int id = IDOK;
      if (msg->hwnd != dialog && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = GetDlgCtrlID(msg->hwnd);
      } else {
        const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID) id = LOWORD(static_cast<DWORD_PTR>(def));
      }
      const HWND button = GetDlgItem(dialog, id);
      if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return TRUE;
      }
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
      return TRUE;
    }
    case VK_ESCAPE: {
      const HWND button = GetDlgItem(dialog, IDCANCEL);
      if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return TRUE;
      }
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return TRUE;
    }
    default: {  // Tab
      const std::vector<HWND> stops = plat::tabStops(dialog);
      if (stops.empty()) return TRUE;
      auto it = std::find(stops.begin(), stops.end(), GetFocus());
      const bool back = plat::keyDown(VK_SHIFT);
      std::size_t index = 0;
      if (it != stops.end()) {
        const std::size_t at = static_cast<std::size_t>(it - stops.begin());
        index = back ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
      }
      plat::focusAndSelect(stops[index]);
      return TRUE;
    }
  }
}
