/*
 * Shows a modal message box built from a text, a caption and the type flags. layout measures the
 * text with the GUI font and builds a dialog template with an optional icon and a centred row of
 * buttons. MessageBoxW creates the dialog, wraps its window procedure so that a button click
 * records its id in result, and runs a modal loop until result is set or the box is gone. A
 * process-wide State holds an optional answerer, which can post a click for the box, and the
 * application name that AfxMessageBox uses as the caption. The owner is disabled while the box is
 * up and is re-enabled afterwards.
 */
#include "win/message_box.h"

#include <vector>

#include "plat/control_painter.h"
#include "plat/dialog_template.h"
#include "plat/message_queue.h"
#include "plat/program_folder.h"
#include "plat/raster_dc.h"
#include "plat/window_tree.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"

namespace plat {
namespace {

// Shared by setMessageBoxAnswerer, setApplicationName, applicationName and MessageBoxW, and built
// on first use through state().
struct State {
  MessageBoxAnswerer answerer;
  std::u16string appName;
};

State& state() {
  static State s;
  return s;
}

// layout gives this id to the icon static, and MessageBoxW sets the icon through it.
constexpr int kIconId = 20;

// The system icon a message box type shows.
LPCWSTR iconName(UINT type) {
  // Only called when some icon bit is set, so any other icon value shows the asterisk.
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return IDI_HAND;
    case MB_ICONQUESTION:
      return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
      return IDI_EXCLAMATION;
    default:
      return IDI_ASTERISK;
  }
}

struct Button {
  int id;
  const char16_t* text;
};

// The order matters: the MB_DEFBUTTON2 bit picks index 1, and otherwise index 0 is the default. An
// unknown type gets a lone OK.
std::vector<Button> buttonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO:
      return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    default:
      return {{IDOK, u"OK"}};
  }
}

// The box's layout: text lines measured with the dialog font, buttons centred below.
DialogTemplate layout(const std::u16string& text, const std::u16string& caption, UINT type) {
  const HFONT font = defaultGuiFont();
  int width = 0, lines = 0;
  std::size_t start = 0;
  // The <= runs the loop once on empty text and counts text after a trailing newline as a line, so
  // "a\n" gives 2 lines.
  while (start <= text.size()) {
    // When no newline is left, find returns npos, and min clamps it to the text end.
    const std::size_t end = std::min(text.find(u'\n', start), text.size());
    width = std::max(width, textWidth(font, std::u16string_view(text).substr(start, end - start)));
    ++lines;
    start = end + 1;
  }
  const int lineH = lineHeight(font);
  const auto buttons = buttonsOf(type);
  const int iconW = (type & MB_ICONMASK) ? 42 : 0;
  // Each button is 75 wide with a 6-pixel gap, so three buttons take 3*81-6 = 237.
  const int buttonsW = static_cast<int>(buttons.size()) * 81 - 6;
  // The text width is capped at 560, and there is a 12-pixel margin on each side. For example, a
  // 100-wide text with an icon in an OK box gives max(100+42+24, 75+24) = 166.
  const int clientW = std::max(std::min(width, 560) + iconW + 24, buttonsW + 24);
  // With an icon, the text area is at least 32 high so the icon fits.
  const int textH = std::max(lines * lineH, iconW ? 32 : 0);
  // 12 top margin, the text, a 14 gap, 23 for the buttons, and a 12 bottom margin.
  const int clientH = 12 + textH + 14 + 23 + 12;
  DialogTemplate t;
  t.caption = caption;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.exStyle = WS_EX_DLGMODALFRAME | ((type & MB_TOPMOST) ? WS_EX_TOPMOST : 0);
  t.size = {clientW, clientH};
  t.pixels = true;
  DialogControl label;
  label.id = 0xFFFF;
  label.kind = ControlClass::Static;
  label.text = text;
  label.style = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  label.rect = {12 + iconW, 12, clientW - 12, 12 + textH};
  t.controls.push_back(label);
  if (iconW) {
    DialogControl icon;
    icon.id = kIconId;
    icon.kind = ControlClass::Static;
    icon.style = WS_VISIBLE | SS_ICON;
    icon.rect = {12, 12, 44, 44};
    t.controls.push_back(icon);
  }
  // Centres the row. Each button sits 12 above the bottom edge, and x advances by the button width
  // plus the gap.
  int x = (clientW - buttonsW) / 2;
  const int defIndex = (type & MB_DEFBUTTON2) ? 1 : 0;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    DialogControl b;
    b.id = buttons[i].id;
    b.kind = ControlClass::Button;
    b.text = buttons[i].text;
    b.style = WS_VISIBLE | WS_TABSTOP | (static_cast<int>(i) == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    b.rect = {x, clientH - 35, x + 75, clientH - 12};
    t.controls.push_back(b);
    x += 81;
  }
  return t;
}

// These are the types whose Esc or close box gives an answer: IDOK for MB_OK, IDCANCEL for the
// others. Abort/retry/ignore and yes/no boxes ignore them.
bool hasCancel(UINT type) {
  const UINT t = type & MB_TYPEMASK;
  return t == MB_OK || t == MB_OKCANCEL || t == MB_YESNOCANCEL || t == MB_RETRYCANCEL;
}

}  // namespace

void setMessageBoxAnswerer(MessageBoxAnswerer answerer) {
  state().answerer = std::move(answerer);
}

// An empty name falls back to the stem of the program file.
std::u16string applicationName() {
  if (!state().appName.empty()) return state().appName;
  return programFile().stem().u16string();
}

void setApplicationName(std::u16string name) {
  state().appName = std::move(name);
}

}  // namespace plat

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  // Works with the top-level window, since that is the one disabled and reactivated.
  owner = owner ? plat::topLevelOf(owner) : nullptr;
  const std::u16string body = text ? text : u"";
  const std::u16string title = caption ? caption : u"Error";
  // Only an owner that was enabled is disabled here, so an owner that was already disabled stays
  // disabled afterwards.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  int result = 0;
  const plat::DialogTemplate t = plat::layout(body, title, type);
  const bool escapeCancels = plat::hasCancel(type);
  const int escapeAnswer = (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
  // The procedure captures result by reference. This holds because the modal loop below runs
  // inside this call.
  const HWND box = plat::createDialogWindow(t, owner, [&](HWND hwnd) {
    plat::Window* w = plat::findWindow(hwnd);
    auto base = w->proc;
    w->proc = [&result, base, escapeCancels, escapeAnswer](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      // Any button click sets the answer and is consumed. All other messages go to the original
      // procedure.
      if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        const int id = LOWORD(wp);
        // Esc and the close box answer Cancel only where the box has one (OK for a lone OK).
        if (id == IDCANCEL && !GetDlgItem(h, IDCANCEL)) {
          // With no cancel answer, result stays 0 and the loop keeps running.
          if (escapeCancels) result = escapeAnswer;
        } else {
          result = id;
        }
        return 0;
      }
      return base(h, m, wp, lp);
    };
  });
  if (box) {
    if (type & MB_ICONMASK)
      SendDlgItemMessageW(box, plat::kIconId, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconW(nullptr, plat::iconName(type))), 0);
    ShowWindow(box, SW_SHOW);
    // The keyboard starts on the default button, so Enter presses it.
    const int defaultId = plat::buttonsOf(type)[(type & MB_DEFBUTTON2) ? 1 : 0].id;
    SetFocus(GetDlgItem(box, defaultId));
    MessageBeep(type & MB_ICONMASK);
    if (plat::state().answerer) {
      // An answer is posted as a click, so it goes through the same procedure once the loop runs.
      if (auto answer = plat::state().answerer({owner, box, body, title, type}))
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(*answer), BN_CLICKED), 0);
    }
    // If the box is destroyed without an answer, the loop ends with result 0.
    plat::runModalLoop([&] { return result != 0 || !plat::isWindow(box); });
    if (plat::isWindow(box)) DestroyWindow(box);
  }
  // The owner may have been destroyed during the loop.
  if (disableOwner && plat::isWindow(owner)) {
    EnableWindow(owner, TRUE);
    if (IsWindowVisible(owner)) SetActiveWindow(owner);
  }
  // Returns 0 when the dialog could not be created or closed without an answer.
  return result;
}

// The help id is ignored.
int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
  // Adds a default icon: a question mark for yes/no kinds and an exclamation mark otherwise.
  if (!(type & MB_ICONMASK)) {
    const UINT kind = type & MB_TYPEMASK;
    type |= (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
  }
  const std::u16string caption = plat::applicationName();
  return MessageBoxW(GetActiveWindow(), text, caption.c_str(), type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId) {
  CString text;
  text.LoadString(textId);
  return AfxMessageBox(text, type, helpId);
}
