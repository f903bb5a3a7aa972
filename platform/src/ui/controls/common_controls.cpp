// Up-down controls and progress bars.
#include <string>

#include "control_support.h"
#include "plat/control_actions.h"
#include "win/dialog.h"

namespace plat {
namespace {

// pos stays between lower and upper, whichever of the two is larger; buddy is the window whose
// text shows the position and feeds it back.
struct UpDownState {
  // Win32's initial range runs from 100 at the bottom to 0 at the top.
  int lower = 100;
  int upper = 0;
  int pos = 0;
  HWND buddy = nullptr;
};

void updateBuddy(HWND hwnd, const UpDownState& s) {
  // Nothing is written without a buddy and UDS_SETBUDDYINT. The text is plain decimal digits with
  // no separators.
  if (!s.buddy || !(findWindow(hwnd)->style & UDS_SETBUDDYINT)) return;
  std::u16string text;
  for (char c : std::to_string(s.pos)) text.push_back(static_cast<char16_t>(c));
  SetWindowTextW(s.buddy, text.c_str());
}

// The buddy's text counts as the position. Commas are dropped, so "1,234" reads as 1234, and text
// that stoi rejects falls back to the stored pos.
int buddyValue(const UpDownState& s) {
  if (!s.buddy) return s.pos;
  const std::u16string& text = findWindow(s.buddy) ? findWindow(s.buddy)->text : std::u16string();
  std::string narrow;
  for (char16_t c : text)
    if (c != u',') narrow.push_back(static_cast<char>(c));
  try {
    return std::stoi(narrow);
  } catch (...) {
    return s.pos;
  }
}

int clampPos(const UpDownState& s, int pos) {
  // Clamping works with either orientation: with lower 100 and upper 0, 150 becomes 100 and -5
  // becomes 0.
  return std::clamp(pos, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
}

struct ProgressState {
  int lower = 0;
  int upper = 100;
  int pos = 0;
  int step = 10;
  std::optional<COLORREF> bar;
  std::optional<COLORREF> back;
};

// A marker for "no colour": setting it resets a slot to the painter's default, and a slot that is
// unset reports it.
constexpr COLORREF kClrDefault = 0xFF000000u;

void paintUpDown(HWND hwnd) {
  ControlLook look;
  look.kind = ControlKind::UpDown;
  look.vertical = !(findWindow(hwnd)->style & UDS_HORZ);
  paintLook(hwnd, look, 0);
}

void paintProgress(HWND hwnd) {
  const auto& s = controlState<ProgressState>(hwnd);
  ControlLook look;
  look.kind = ControlKind::ProgressBar;
  look.rangeMin = s.lower;
  look.rangeMax = s.upper;
  look.position = s.pos;
  look.barColor = s.bar;
  look.backColor = s.back;
  look.vertical = (findWindow(hwnd)->style & PBS_VERTICAL) != 0;
  paintLook(hwnd, look, 0);
}

}  // namespace

void stepUpDownAsUser(HWND hwnd, int direction) {
  if (!isReallyEnabled(hwnd)) return;
  auto& s = controlState<UpDownState>(hwnd);
  // The buddy is read first, so a number typed there is where the step starts.
  s.pos = clampPos(s, buddyValue(s));
  // "Up" moves towards the upper end of the range, whichever way round it is.
  const int delta = (s.upper >= s.lower ? 1 : -1) * direction;
  NMUPDOWN change{{}, s.pos, delta};
  // The parent may change iDelta, and a nonzero answer cancels the step.
  if (notifyParentNmhdr(hwnd, UDN_DELTAPOS, &change.hdr)) return;  // the parent refused
  const int next = clampPos(s, s.pos + change.iDelta);
  // At an end of the range nothing follows: no buddy update and no scroll message.
  if (next == s.pos) return;
  s.pos = next;
  updateBuddy(hwnd, s);
  if (Window* w = findWindow(hwnd); w && w->parent) {
    const UINT scroll = (w->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // The new pos goes in the high word of wParam, cut to 16 bits.
    SendMessageW(w->parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.pos)),
                 reinterpret_cast<LPARAM>(hwnd));
  }
}

LRESULT upDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = controlState<UpDownState>(hwnd);
  switch (message) {
    case WM_CREATE: {
      // An auto-buddy takes the sibling created just before it.
      Window* w = findWindow(hwnd);
      // This relies on the children list being in creation order; a first child gets no buddy.
      if ((w->style & UDS_AUTOBUDDY) && w->parent) {
        auto& kids = findWindow(w->parent)->children;
        auto it = std::find(kids.begin(), kids.end(), hwnd);
        if (it != kids.begin()) s.buddy = *(it - 1);
      }
      return 0;
    }
    case UDM_SETRANGE:
      // The low word is the maximum (top), the high word the minimum (bottom).
      s.upper = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      s.lower = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
      s.pos = clampPos(s, s.pos);
      return 0;
    case UDM_SETRANGE32:
      s.lower = static_cast<int>(wParam);
      s.upper = static_cast<int>(lParam);
      s.pos = clampPos(s, s.pos);
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s.lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s.upper;
      return 0;
    case UDM_SETPOS: {
      const int old = s.pos;
      // Only the signed low word of lParam is used, and the old pos is returned.
      s.pos = clampPos(s, static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
      updateBuddy(hwnd, s);
      return old;
    }
    case UDM_GETPOS:
      // Reports the buddy's value rather than the stored pos, clamped to the range.
      return MAKELONG(static_cast<WORD>(clampPos(s, buddyValue(s))), 0);
    case UDM_SETBUDDY: {
      const HWND old = s.buddy;
      // This only stores the handle; the buddy's text is left as it is.
      s.buddy = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(s.buddy);
    case WM_LBUTTONDOWN: {
      RECT r;
      GetClientRect(hwnd, &r);
      const bool horizontal = (findWindow(hwnd)->style & UDS_HORZ) != 0;
      const bool first =
          horizontal ? GET_X_LPARAM(lParam) < r.right / 2 : GET_Y_LPARAM(lParam) < r.bottom / 2;
      // Vertical: the top half is "up"; horizontal: the right half is "up".
      stepUpDownAsUser(hwnd, horizontal ? (first ? -1 : 1) : (first ? 1 : -1));
      return 0;
    }
    default:
      return controlDefault(hwnd, message, wParam, lParam, paintUpDown);
  }
}

LRESULT progressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = controlState<ProgressState>(hwnd);
  const auto setPos = [&](int pos) {
    const int old = s.pos;
    // If upper is below lower, the position is pinned at lower.
    s.pos = std::clamp(pos, s.lower, std::max(s.lower, s.upper));
    if (s.pos != old) invalidate(hwnd, nullptr, true);
    return old;
  };
  switch (message) {
    case PBM_SETRANGE: {
      // The old range comes back with lower in the low word; the new words are read unsigned, from
      // 0 to 65535.
      const LRESULT old = MAKELONG(static_cast<WORD>(s.lower), static_cast<WORD>(s.upper));
      s.lower = LOWORD(static_cast<DWORD_PTR>(lParam));
      s.upper = HIWORD(static_cast<DWORD_PTR>(lParam));
      setPos(s.pos);
      return old;
    }
    case PBM_SETRANGE32: {
      const LRESULT old = MAKELONG(static_cast<WORD>(s.lower), static_cast<WORD>(s.upper));
      s.lower = static_cast<int>(wParam);
      s.upper = static_cast<int>(lParam);
      setPos(s.pos);
      return old;
    }
    case PBM_GETRANGE:
      // A nonzero wParam asks for the low limit, and zero asks for the high one.
      return wParam ? s.lower : s.upper;
    case PBM_SETPOS:
      return setPos(static_cast<int>(wParam));
    case PBM_DELTAPOS:
      return setPos(s.pos + static_cast<int>(wParam));
    case PBM_GETPOS:
      return s.pos;
    case PBM_SETSTEP: {
      const int old = s.step;
      s.step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts again from the beginning, as Win32's does.
      const int old = s.pos;
      int next = s.pos + s.step;
      // The overshoot carries over from the other end: with a range of 0 to 100, pos 95 and step
      // 10 give 105, which becomes 5.
      if (next > s.upper) next = s.lower + (next - s.upper);
      if (next < s.lower) next = s.upper - (s.lower - next);
      // The clamp catches a step larger than the whole range.
      s.pos = std::clamp(next, s.lower, std::max(s.lower, s.upper));
      invalidate(hwnd, nullptr, true);
      return old;
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      auto& slot = message == PBM_SETBARCOLOR ? s.bar : s.back;
      const COLORREF old = slot.value_or(kClrDefault);
      const auto color = static_cast<COLORREF>(lParam);
      if (color == kClrDefault)
        slot.reset();
      else
        slot = color;
      invalidate(hwnd, nullptr, true);
      return static_cast<LRESULT>(old);
    }
    default:
      return controlDefault(hwnd, message, wParam, lParam, paintProgress);
  }
}

}  // namespace plat
