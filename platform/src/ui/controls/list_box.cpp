// List boxes and drop-down-list combo boxes: items, selection and their notifications.
#include "control_support.h"
#include "plat/control_actions.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/window_dc.h"

namespace plat {
namespace {

// One state serves list boxes and combo boxes. selected is -1 for none, and top is the first
// visible row. dropped, dropList and hot are used only by combo boxes.
struct ListState {
  std::vector<std::u16string> items;
  int selected = -1;
  int top = 0;
  int horizontalExtent = 0;
  bool dropped = false;
  HWND dropList = nullptr;  // the open list of a combo box
  int hot = -1;             // the item under the mouse in the open list
};

// State of a combo's open list window, which paints from its combo's ListState.
struct DropListState {
  HWND combo = nullptr;
};

// The open list's rows are at most this many.
constexpr int kDropRows = 8;

// A sorted insert ignores index and takes the lower_bound position, before any equal texts. An
// unsorted index out of range, such as -1, appends. A selection at or after the insert point
// shifts up (selected 2, insert at 1 gives 3), so the same item stays selected.
int insertItem(ListState& s, int index, std::u16string text, bool sorted) {
  if (sorted) {
    auto it = std::lower_bound(s.items.begin(), s.items.end(), text);
    index = static_cast<int>(it - s.items.begin());
  } else if (index < 0 || index > static_cast<int>(s.items.size())) {
    index = static_cast<int>(s.items.size());
  }
  s.items.insert(s.items.begin() + index, std::move(text));
  if (s.selected >= index) ++s.selected;
  return index;
}

// The caller's buffer must hold size()+1 characters for the terminating zero. The result is the
// length without it, and a null buffer only returns the length. WPARAM is unsigned, so a negative
// index is huge and gives LB_ERR.
LRESULT copyItem(const ListState& s, WPARAM index, LPARAM buffer) {
  if (index >= s.items.size()) return LB_ERR;
  const auto& text = s.items[index];
  if (buffer) {
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    text.copy(out, text.size());
    out[text.size()] = 0;
  }
  return static_cast<LRESULT>(text.size());
}

// The messages list boxes and combo boxes share, in either's numbering.
struct Codes {
  UINT add, insert, remove, reset, setSel, getSel, getText, getTextLen, count;
};
// Both tables list the codes in the same field order, so itemMessage runs one code path for either
// control.
constexpr Codes kList{LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_SETCURSEL,
                      LB_GETCURSEL, LB_GETTEXT,      LB_GETTEXTLEN,   LB_GETCOUNT};
constexpr Codes kCombo{CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_SETCURSEL,
                       CB_GETCURSEL, CB_GETLBTEXT,    CB_GETLBTEXTLEN, CB_GETCOUNT};

// Answers a shared message; false when it is not one.
bool itemMessage(HWND hwnd, ListState& s, const Codes& c, bool sorted, UINT message, WPARAM wParam,
                 LPARAM lParam, LRESULT& result) {
  // A null lParam adds an empty item.
  const auto text = [&] {
    return lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
  };
  if (message == c.add) {
    result = insertItem(s, -1, text(), sorted);
  } else if (message == c.insert) {
    // Insert never sorts, even with a sort style. wParam -1 reaches insertItem as -1 and appends.
    result = insertItem(s, static_cast<int>(static_cast<std::intptr_t>(wParam)), text(), false);
  } else if (message == c.remove) {
    // The unsigned comparison also rejects negative indexes.
    if (wParam >= s.items.size()) {
      result = LB_ERR;
      return true;
    }
    s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(wParam));
    // Removing the selected item clears the selection, and removing one before it shifts it down.
    // The result is the count left.
    if (s.selected == static_cast<int>(wParam))
      s.selected = -1;
    else if (s.selected > static_cast<int>(wParam))
      --s.selected;
    result = static_cast<LRESULT>(s.items.size());
  } else if (message == c.reset) {
    s.items.clear();
    s.selected = -1;
    s.top = 0;
    result = 0;
  } else if (message == c.setSel) {
    const auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    // An index out of range clears the selection and returns LB_ERR. An index of -1 clears it and
    // returns -1.
    s.selected = index >= 0 && index < static_cast<int>(s.items.size()) ? index : -1;
    result = s.selected == index ? index : LB_ERR;
  } else if (message == c.getSel) {
    result = s.selected;
    return true;
  } else if (message == c.getText) {
    result = copyItem(s, wParam, lParam);
    return true;
  } else if (message == c.getTextLen) {
    result = wParam < s.items.size() ? static_cast<LRESULT>(s.items[wParam].size()) : LB_ERR;
    return true;
  } else if (message == c.count) {
    result = static_cast<LRESULT>(s.items.size());
    return true;
  } else {
    return false;
  }
  // Only what changed the list is repainted; reading it leaves the window valid.
  invalidate(hwnd, nullptr, true);
  return true;
}

// Client height divided by item height, both floored at 1, so there is at least one row (100 px at
// 16 px gives 6).
int visibleRows(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return std::max(1, static_cast<int>(r.bottom) / std::max(1, listItemHeight(findWindow(hwnd)->font)));
}

// The user picks an item: the selection changes, then the parent hears it.
void userSelect(HWND hwnd, ListState& s, int index, bool combo) {
  // Indexes out of range, such as one past the last from the Down key or a click below the items,
  // are ignored.
  if (index < 0 || index >= static_cast<int>(s.items.size())) return;
  const bool changedSel = index != s.selected;
  s.selected = index;
  if (combo) setWindowText(hwnd, s.items[static_cast<std::size_t>(index)]);
  invalidate(hwnd, nullptr, true);
  // The combo text and repaint happen even when the same item is picked again, but the parent is
  // notified only on a change. A list box also needs LBS_NOTIFY.
  if (!changedSel) return;
  if (combo) {
    notifyParent(hwnd, CBN_SELCHANGE);
  } else if (findWindow(hwnd)->style & LBS_NOTIFY) {
    notifyParent(hwnd, LBN_SELCHANGE);
  }
}

// The arrow keys move the selection by one, as a user picks with them.
void arrowSelect(HWND hwnd, ListState& s, WPARAM key, bool combo) {
  if (key == VK_DOWN) userSelect(hwnd, s, s.selected + 1, combo);
  // Up from no selection picks item 0. Up from item 0 stays there, with no notification.
  if (key == VK_UP) userSelect(hwnd, s, std::max(0, s.selected - 1), combo);
}

bool showsScrollBar(HWND hwnd, const ListState& s) {
  return (findWindow(hwnd)->style & WS_VSCROLL) && static_cast<int>(s.items.size()) > visibleRows(hwnd);
}

// The items are copied into a ControlLook. The scroll bar is painted over the list after it.
void paintList(HWND hwnd) {
  const auto& s = controlState<ListState>(hwnd);
  ControlLook look;
  look.kind = ControlKind::ListBox;
  look.items = s.items;
  look.selected = s.selected;
  look.topIndex = s.top;
  look.border = false;
  paintLook(hwnd, look, WM_CTLCOLORLISTBOX);
  if (showsScrollBar(hwnd, s))
    paintScrollBar(hwnd, {s.top, visibleRows(hwnd), static_cast<int>(s.items.size())});
}

// Clamping keeps the last page full: 20 items in 6 rows allow a top of at most 14.
void scrollTo(HWND hwnd, ListState& s, int top) {
  const int maxTop = std::max(0, static_cast<int>(s.items.size()) - visibleRows(hwnd));
  s.top = std::clamp(top, 0, maxTop);
  invalidate(hwnd, nullptr, true);
}

// Shows the window text, which comboBoxProc keeps in step with the selection.
void paintCombo(HWND hwnd) {
  ControlLook look;
  look.kind = ControlKind::ComboBox;
  look.text = findWindow(hwnd)->text;
  look.dropDown = controlState<ListState>(hwnd).dropped;
  paintLook(hwnd, look, WM_CTLCOLOREDIT);
}

}  // namespace

LRESULT listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = controlState<ListState>(hwnd);
  LRESULT result = 0;
  if (itemMessage(hwnd, s, kList, (findWindow(hwnd)->style & LBS_SORT) != 0, message, wParam, lParam, result))
    return result;
  switch (message) {
    case LB_GETTOPINDEX:
      return s.top;
    case LB_SETTOPINDEX:
      // An index past the last item is refused unless the list is empty, when scrollTo clamps to
      // 0.
      if (wParam >= s.items.size() && !s.items.empty()) return LB_ERR;
      scrollTo(hwnd, s, static_cast<int>(wParam));
      return 0;
    case LB_SETHORIZONTALEXTENT:
      s.horizontalExtent = static_cast<int>(wParam);
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return s.horizontalExtent;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      RECT client;
      GetClientRect(hwnd, &client);
      // The rightmost kScrollBarWidth pixels count as the scroll bar only while it is shown.
      if (showsScrollBar(hwnd, s) && GET_X_LPARAM(lParam) >= client.right - kScrollBarWidth) {
        // A click on the track pages towards it.
        const int rows = visibleRows(hwnd);
        const ScrollSpan span{s.top, rows, static_cast<int>(s.items.size())};
        scrollTo(hwnd, s, s.top + scrollBarPage(hwnd, span, GET_Y_LPARAM(lParam)) * rows);
        return 0;
      }
      // The row under the pointer, offset by top, picks the item.
      const int row = GET_Y_LPARAM(lParam) / std::max(1, listItemHeight(findWindow(hwnd)->font));
      userSelect(hwnd, s, s.top + row, false);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (findWindow(hwnd)->style & LBS_NOTIFY) notifyParent(hwnd, LBN_DBLCLK);
      return 0;
    case WM_KEYDOWN:
      arrowSelect(hwnd, s, wParam, false);
      return 0;
    case WM_MOUSEWHEEL:
      // Each WHEEL_DELTA notch scrolls three rows, and a forward roll lowers top. Integer division
      // drops partial notches: a delta of 60 scrolls none.
      scrollTo(hwnd, s, s.top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
      return 0;
    case WM_GETDLGCODE:
      // Arrows and characters reach the list instead of dialog navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return controlDefault(hwnd, message, wParam, lParam, paintList);
  }
}

namespace {

// The floor of 1 keeps itemAt's division defined.
int dropItemHeight(HWND combo) {
  return std::max(1, listItemHeight(findWindow(combo)->font));
}

// State is cleared before the list is destroyed and capture released. A nested call, such as from
// WM_CAPTURECHANGED, then finds it closed and returns. CBN_CLOSEUP is therefore sent once per
// opening.
void closeList(HWND combo, ListState& s) {
  if (!s.dropped) return;
  s.dropped = false;
  const HWND list = s.dropList;
  s.dropList = nullptr;
  if (list) destroyWindow(list);
  if (captureWindow() == combo) releaseCapture();
  invalidate(combo, nullptr, true);
  notifyParent(combo, CBN_CLOSEUP);
}

// The list opens below the combo box as a window of its own, so it may reach past the dialog.
void openList(HWND combo, ListState& s) {
  if (s.dropped || s.items.empty()) return;
  notifyParent(combo, CBN_DROPDOWN);
  const RECT r = windowRectOnScreen(combo);
  // Between 1 and kDropRows rows. With 3 items at 16 px the window is 50 px tall, including 2 px
  // of border.
  const int rows = std::clamp(static_cast<int>(s.items.size()), 1, kDropRows);
  CreateParams p;
  p.className = u"ComboLBox";
  p.style = WS_POPUP | WS_BORDER;
  p.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  p.parent = combo;
  p.rect = {r.left, r.bottom, r.right, r.bottom + rows * dropItemHeight(combo) + 2};
  const HWND list = createWindow(std::move(p));
  // If creation fails, CBN_DROPDOWN has been sent but the list stays closed.
  if (!list) return;
  controlState<DropListState>(list).combo = combo;
  s.dropList = list;
  s.dropped = true;
  s.hot = s.selected;
  SetWindowPos(list, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // Capture sends clicks and moves over the list to the combo, which hit-tests them with itemAt.
  setCapture(combo);
  invalidate(combo, nullptr, true);
}

// The item of the open list at a point of the combo box's client area, or -1.
int itemAt(HWND combo, const ListState& s, LPARAM lParam) {
  if (!s.dropList) return -1;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(combo, &p);
  const RECT r = clientRectOnScreen(s.dropList);
  if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return -1;
  // Points outside the list's client rect, or on rows past the last item, give -1.
  const int index = (p.y - r.top) / dropItemHeight(combo);
  return index < static_cast<int>(s.items.size()) ? index : -1;
}

void setHot(ListState& s, int hot) {
  // Repaints only on a change.
  if (hot == s.hot) return;
  s.hot = hot;
  if (s.dropList) invalidate(s.dropList, nullptr, true);
}

void paintDropList(HWND list) {
  const HWND combo = controlState<DropListState>(list).combo;
  // The combo may be gone while its list still paints.
  if (!isWindow(combo)) return;
  const auto& s = controlState<ListState>(combo);
  ControlLook look;
  look.kind = ControlKind::ComboList;
  look.items = s.items;
  look.selected = s.hot;
  look.font = findWindow(combo)->font;
  paintLook(list, look, 0);
}

}  // namespace

LRESULT comboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return controlDefault(hwnd, message, wParam, lParam, paintDropList);
}

// Shared item messages come first, with sorting taken from CBS_SORT.
LRESULT comboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = controlState<ListState>(hwnd);
  LRESULT result = 0;
  if (itemMessage(hwnd, s, kCombo, (findWindow(hwnd)->style & CBS_SORT) != 0, message, wParam, lParam,
                  result)) {
    // The shown text follows the selection of a drop-down list.
    if (message == CB_SETCURSEL || message == CB_RESETCONTENT || message == CB_DELETESTRING ||
        message == CB_INSERTSTRING || message == CB_ADDSTRING)
      setWindowText(hwnd, s.selected >= 0 ? s.items[static_cast<std::size_t>(s.selected)] : std::u16string());
    // Clearing the items also closes an open list.
    if (message == CB_RESETCONTENT) closeList(hwnd, s);
    return result;
  }
  switch (message) {
    case CB_SHOWDROPDOWN:
      if (wParam) {
        openList(hwnd, s);
      } else {
        closeList(hwnd, s);
      }
      return TRUE;
    case WM_LBUTTONDOWN:
      // The first click opens the list. A second click picks the item under it, or only closes it.
      if (!s.dropped) {
        SetFocus(hwnd);
        openList(hwnd, s);
        return 0;
      }
      if (const int index = itemAt(hwnd, s, lParam); index >= 0) {
        // Closing first makes CBN_CLOSEUP precede CBN_SELCHANGE.
        closeList(hwnd, s);
        userSelect(hwnd, s, index, true);
      } else {
        closeList(hwnd, s);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (s.dropped) {
        // Moving off the list keeps the last hot item.
        if (const int index = itemAt(hwnd, s, lParam); index >= 0) setHot(s, index);
      }
      return 0;
    case WM_KEYDOWN:
      if (s.dropped) {
        if (wParam == VK_RETURN) {
          // hot is read before closing. It is -1 when nothing was selected at opening, which
          // userSelect ignores.
          const int pick = s.hot;
          closeList(hwnd, s);
          userSelect(hwnd, s, pick, true);
        } else if (wParam == VK_ESCAPE) {
          closeList(hwnd, s);
        } else if (wParam == VK_DOWN || wParam == VK_UP) {
          const int last = static_cast<int>(s.items.size()) - 1;
          // From -1, Down goes to item 0.
          setHot(s, std::clamp(s.hot + (wParam == VK_DOWN ? 1 : -1), 0, last));
        }
        return 0;
      }
      // While the list is closed, arrows change the selection directly.
      arrowSelect(hwnd, s, wParam, true);
      return 0;
    case WM_MOUSEWHEEL:
      // Each notch moves the selection by one item, and a forward roll moves to earlier items.
      userSelect(hwnd, s,
                 std::clamp(s.selected - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA, 0,
                            static_cast<int>(s.items.size()) - 1),
                 true);
      return 0;
    case WM_KILLFOCUS:
    case WM_CAPTURECHANGED:
    case WM_DESTROY:
      // Losing focus or capture, or destruction, closes the list.
      closeList(hwnd, s);
      return 0;
    case WM_GETDLGCODE:
      // While its list is open the combo box takes Enter and Esc itself.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTALLKEYS : 0);
    default:
      return controlDefault(hwnd, message, wParam, lParam, paintCombo);
  }
}

// Selects an item as the user does (used by the testkit): the combo or list box's selection
// changes and its parent is notified.
void selectItemAsUser(HWND hwnd, int index) {
  Window* w = findWindow(hwnd);
  if (!w) return;
  // The class name picks combo-box behaviour. An unknown window is ignored.
  userSelect(hwnd, controlState<ListState>(hwnd), index, w->className == u"ComboBox");
}

}  // namespace plat
