/*
 * Runs the test Session. The constructor puts the platform's global state (clock, queue, folders,
 * monitors, clipboard, cursor) into a known start and hooks the event pump, answerers and
 * observers to this object. The destructor removes every hook and top-level window, restores the
 * directory and deletes the sandbox. Tests post input messages much as the window system would,
 * then run the loop with runUntilIdle(), which dispatches until nothing is ready and runs later()
 * actions in between. Virtual time passes only in runUntil() and advance(), and loops that run
 * inside the code reach later() actions through the event pump.
 */
#include "testkit/session.h"

#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "plat/clipboard.h"
#include "plat/clock.h"
#include "plat/compose.h"
#include "plat/control_actions.h"
#include "plat/file_faults.h"
#include "plat/key_state.h"
#include "plat/message_queue.h"
#include "plat/program_folder.h"
#include "plat/raster.h"
#include "plat/window_tree.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/file_dialog.h"
#include "win/message_box.h"
#include "win/time.h"

namespace testkit {
namespace {

// mkdtemp replaces the six Xs in place with a unique name and creates the folder, so the pattern
// string itself becomes the path. A null return means it failed.
std::filesystem::path makeSandbox() {
  std::string pattern = (std::filesystem::temp_directory_path() / "testkit-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a sandbox folder");
  return pattern;
}

// An unscripted box answers with its first button, or its second when MB_DEFBUTTON2 is set:
// MB_YESNOCANCEL | MB_DEFBUTTON2 gives IDNO. Types not listed, MB_OK among them, give IDOK.
int defaultAnswer(UINT type) {
  const bool second = (type & MB_DEFBUTTON2) != 0;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return second ? IDCANCEL : IDOK;
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return second ? IDNO : IDYES;
    case MB_RETRYCANCEL:
      return second ? IDCANCEL : IDRETRY;
    case MB_ABORTRETRYIGNORE:
      return second ? IDRETRY : IDABORT;
    default:
      return IDOK;
  }
}

// One step of a loop: dispatches a message if one is ready.
bool dispatchOne() {
  auto msg = plat::takeMessage(nullptr, 0, 0, true);
  if (!msg) return false;
  // A WM_QUIT is taken and counts as a step but is not dispatched, so runUntilIdle() goes on past
  // it.
  if (msg->message == WM_QUIT) return true;
  TranslateMessage(&*msg);
  DispatchMessageW(&*msg);
  return true;
}

}  // namespace

// previousDirectory_ is read in the initializer, before the body moves the current directory into
// the sandbox, so the destructor can go back.
Session::Session() : sandbox_(makeSandbox()), previousDirectory_(std::filesystem::current_path()) {
  plat::clock().setMode(plat::ClockMode::Virtual);
  plat::resetQueue();
  plat::clearRecordedBeeps();
  plat::setProgramFolder(sandbox_);
  std::filesystem::current_path(sandbox_);
  plat::setResourceLanguage(plat::ResourceLanguage::English);
  // One 1920x1080 monitor whose work area leaves 40 rows free at the bottom, as setDesktopSize()
  // also does.
  plat::setMonitors({plat::Monitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}});
  plat::setClipboardText({});
  plat::cursorState() = plat::CursorState{};
  plat::setEventPump([this] { return idleAction(); });
  plat::setMessageBoxAnswerer([this](const plat::MessageBoxRequest& r) -> std::optional<int> {
    // Scripted answers are used first to last. With none left, the box gets its default button and
    // the record marks it unscripted. Records keep only the icon and button-type bits of the
    // style.
    const bool scripted = !boxAnswers_.empty();
    const int answer = scripted ? boxAnswers_.front() : defaultAnswer(r.type);
    if (scripted) boxAnswers_.pop_front();
    messageBoxes_.push_back(
        {r.text, r.caption, r.type & MB_ICONMASK, r.type & MB_TYPEMASK, answer, scripted});
    return answer;
  });
  plat::setFileDialogAnswerer([this](const plat::FileDialogRequest& r) -> std::optional<std::u16string> {
    // With no path scripted, the answer stays empty, which stands for Cancel.
    std::u16string answer;
    if (!fileAnswers_.empty()) {
      answer = fileAnswers_.front();
      fileAnswers_.pop_front();
    }
    fileDialogs_.push_back(
        {r.open, r.title, r.filters, r.initialFolder, r.fileName, r.defaultExt, r.flags, answer});
    return answer;
  });
  plat::setForegroundObserver([this](HWND hwnd) { foreground_.push_back(hwnd); });
  plat::setCursorObserver([this] {
    const auto& c = plat::cursorState();
    cursor_.push_back({c.showCount, plat::standardCursorId(c.cursor)});
  });
  plat::setMessageBeepObserver([this](UINT type) { messageBeeps_.push_back(type); });
}

Session::~Session() {
  // Queued actions are dropped first, so none can run while the windows go. Each handle is checked
  // again because destroying one window can already have destroyed another in the list.
  actions_.clear();
  for (HWND hwnd : plat::topLevelWindows())
    if (plat::isWindow(hwnd)) DestroyWindow(hwnd);
  plat::resetQueue();
  plat::setEventPump({});
  plat::setMessageBoxAnswerer({});
  plat::setFileDialogAnswerer({});
  plat::setForegroundObserver({});
  plat::setCursorObserver({});
  plat::setMessageBeepObserver({});
  plat::setFreeDiskSpace(std::nullopt);
  plat::setReadOnlyFolder(std::nullopt);
  // The error_code overloads do not throw. The destructor goes on even if the old directory is
  // gone or the sandbox cannot be removed.
  std::error_code ignored;
  std::filesystem::current_path(previousDirectory_, ignored);
  plat::setProgramFolder({});
  std::filesystem::remove_all(sandbox_, ignored);
}

// Runs at most one action and reports whether it did. The action is taken off the queue before it
// runs, so it can queue more with later(). actionDepth_ counts how deeply actions are nested.
bool Session::idleAction() {
  if (actions_.empty()) return false;
  auto action = std::move(actions_.front());
  actions_.pop_front();
  ++actionDepth_;
  action();
  --actionDepth_;
  return true;
}

void Session::later(std::function<void()> action) {
  actions_.push_back(std::move(action));
}

void Session::runUntilIdle() {
  for (;;) {
    // Every ready message is dispatched before an action runs, so an action sees the effects of
    // all the input posted before it.
    while (dispatchOne()) {
    }
    // An action that runs the loop itself leaves the next action to the loop that waits.
    if (actionDepth_ > 0 || !idleAction()) return;
  }
}

// Each round runs the loop to idle, tests the condition, then lets the clock idle toward the
// deadline.
bool Session::runUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  auto& c = plat::clock();
  const auto deadline = c.now() + plat::millis(timeoutMs);
  for (;;) {
    runUntilIdle();
    if (condition()) return true;
    const auto now = c.now();
    if (now >= deadline) return false;
    c.idleUntil(deadline);
    // If idling moved no time, the clock is pushed 1 ms, or what is left to the deadline when that
    // is less, so every round makes progress. With 0.4 ms left, it advances 0.4 ms.
    if (c.now() == now) c.advance(std::min<plat::Clock::Micros>(plat::millis(1), deadline - now));
  }
}

void Session::advance(DWORD ms) {
  // The condition never holds, so this returns only once the whole `ms` has passed.
  runUntil([] { return false; }, ms);
  runUntilIdle();
}

void Session::setLocalTime(const SYSTEMTIME& time) {
  // The layer keeps the local time of virtual zero: that is `time` less the time already run.
  std::tm t{};
  t.tm_year = time.wYear - 1900;
  t.tm_mon = time.wMonth - 1;
  t.tm_mday = time.wDay;
  t.tm_hour = time.wHour;
  t.tm_min = time.wMinute;
  t.tm_sec = time.wSecond;
  // With 5000 ms already run and `time` at 12:00:05.000, the base becomes 12:00:00.000. timegm
  // reads the fields as UTC, so no time zone offset enters.
  const auto nowMs = static_cast<long long>(plat::clock().now() / 1000);
  long long ms = static_cast<long long>(timegm(&t)) * 1000 + time.wMilliseconds - nowMs;
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm base{};
  gmtime_r(&seconds, &base);
  // The day of the week comes from gmtime_r, not from `time`.
  SYSTEMTIME zero{static_cast<WORD>(base.tm_year + 1900), static_cast<WORD>(base.tm_mon + 1),
                  static_cast<WORD>(base.tm_wday),        static_cast<WORD>(base.tm_mday),
                  static_cast<WORD>(base.tm_hour),        static_cast<WORD>(base.tm_min),
                  static_cast<WORD>(base.tm_sec),         static_cast<WORD>(ms % 1000)};
  plat::setVirtualLocalTimeBase(zero);
}

void Session::setLanguage(plat::ResourceLanguage language) {
  plat::setResourceLanguage(language);
}
void Session::setMonitors(std::vector<plat::Monitor> monitors) {
  plat::setMonitors(std::move(monitors));
}

void Session::setDesktopSize(int width, int height) {
  // Replaces every monitor with one of the given size, with 40 rows taken off the bottom of the
  // work area: 1280x720 gives a work area 680 high.
  plat::setMonitors({plat::Monitor{{0, 0, width, height}, {0, 0, width, height - 40}}});
}

HWND Session::findByCaption(std::u16string_view caption) const {
  // The first exact match in the order allWindows() lists, or null when none matches.
  for (HWND h : plat::allWindows())
    if (plat::findWindow(h)->text == caption) return h;
  return nullptr;
}

HWND Session::findByClass(std::u16string_view className) const {
  for (HWND h : plat::allWindows())
    if (plat::findWindow(h)->className == className) return h;
  return nullptr;
}

HWND Session::findDialog(int templateId) const {
  for (HWND h : plat::allWindows()) {
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h));
    // Only windows that have a CDialog object are considered.
    if (dialog && static_cast<int>(dialog->m_lpszTemplateName) == templateId) return h;
  }
  return nullptr;
}

std::vector<HWND> Session::windows() {
  return plat::allWindows();
}

HWND Session::control(HWND dialog, int id) const {
  return GetDlgItem(dialog, id);
}

std::u16string Session::text(HWND dialog, int id) const {
  const plat::Window* w = plat::findWindow(control(dialog, id));
  // An unknown id gives an empty string, not an error.
  return w ? w->text : std::u16string();
}

bool Session::isChecked(HWND dialog, int id) const {
  return SendMessageW(control(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
bool Session::isEnabled(HWND dialog, int id) const {
  return IsWindowEnabled(control(dialog, id)) != FALSE;
}
bool Session::isVisible(HWND dialog, int id) const {
  return IsWindowVisible(control(dialog, id)) != FALSE;
}

POINT Session::centreOf(HWND hwnd) const {
  const RECT r = plat::windowRectOnScreen(hwnd);
  // Integer midpoint: a rect from x 10 to 21 gives 15.
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Session::postMouse(UINT message, POINT screen, WPARAM keys) {
  plat::cursorState().position = screen;
  // Held keys ride along, as Win32 fills them in from the keyboard's state.
  if (plat::keyDown(VK_SHIFT)) keys |= MK_SHIFT;
  if (plat::keyDown(VK_CONTROL)) keys |= MK_CONTROL;
  HWND target = plat::captureWindow();
  // The capture window gets every message, else the window under the point; with neither, the
  // message is dropped.
  if (!target) target = plat::windowFromPoint(screen);
  if (!target) return;
  POINT client = screen;
  ScreenToClient(target, &client);
  plat::postInput(MSG{target, message, keys,
                      MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)), 0, screen});
}

void Session::mouseClick(POINT screen, bool right) {
  // A move comes first so the target sees the cursor arrive before the press.
  postMouse(WM_MOUSEMOVE, screen, 0);
  postMouse(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, screen, right ? MK_RBUTTON : MK_LBUTTON);
  runUntilIdle();  // the press may take the capture
  postMouse(right ? WM_RBUTTONUP : WM_LBUTTONUP, screen, 0);
  runUntilIdle();
}

void Session::mouseDoubleClick(POINT screen) {
  mouseClick(screen);
  // Follows Win32's order for a double click: press, release, WM_LBUTTONDBLCLK in place of the
  // second press, release.
  postMouse(WM_LBUTTONDBLCLK, screen, MK_LBUTTON);
  runUntilIdle();
  postMouse(WM_LBUTTONUP, screen, 0);
  runUntilIdle();
}

void Session::mouseDrag(POINT from, POINT to) {
  postMouse(WM_MOUSEMOVE, from, 0);
  postMouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
  runUntilIdle();
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    // Eight evenly spaced moves with the button held, in integer steps: from 0 to 100 the points
    // are 12, 25, 37, 50, 62, 75, 87 and 100. The loop runs after each move so handlers keep up.
    const POINT p{from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps};
    postMouse(WM_MOUSEMOVE, p, MK_LBUTTON);
    runUntilIdle();
  }
  postMouse(WM_LBUTTONUP, to, 0);
  runUntilIdle();
}

void Session::wheel(POINT screen, int delta) {
  plat::cursorState().position = screen;
  HWND target = plat::focusWindow() ? plat::focusWindow() : plat::windowFromPoint(screen);
  if (!target) return;
  // The delta goes into the high word through SHORT, keeping its sign bits: -120 becomes 0xFF88.
  // The key bits are zero.
  plat::postInput(MSG{target, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))),
                      MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)), 0, screen});
  runUntilIdle();
}

void Session::click(HWND dialog, int id) {
  const HWND c = control(dialog, id);
  // Only click() throws on an unknown id. The click goes through the mouse, so a hidden or
  // disabled control fares as it would for a user.
  if (!c) throw std::invalid_argument("no control with that id");
  mouseClick(centreOf(c));
}

void Session::check(HWND dialog, int id, bool on) {
  // Clicks only when the state differs. A control that ignores the click keeps its state.
  if (isChecked(dialog, id) != on) click(dialog, id);
}

void Session::type(HWND dialog, int id, std::u16string_view text) {
  const HWND c = control(dialog, id);
  // Hidden or disabled controls are skipped silently. The focus is set directly, then each UTF-16
  // unit is posted as WM_CHAR, with no key messages.
  if (!c || !plat::isReallyVisible(c) || !plat::isReallyEnabled(c)) return;
  plat::setFocus(c);
  for (char16_t ch : text) plat::postInput(MSG{c, WM_CHAR, ch, 1, 0, {}});
  runUntilIdle();
}

void Session::paste(HWND dialog, int id, std::u16string text) {
  const HWND c = control(dialog, id);
  if (!c || !plat::isReallyVisible(c) || !plat::isReallyEnabled(c)) return;
  // The text goes on the clipboard, then Ctrl+V is pressed, so the control's own paste handling
  // runs.
  plat::setClipboardText(std::move(text));
  plat::setFocus(c);
  key('V', false, true);
}

void Session::select(HWND dialog, int id, int index) {
  const HWND c = control(dialog, id);
  if (c && plat::isReallyVisible(c) && plat::isReallyEnabled(c)) plat::selectItemAsUser(c, index);
  runUntilIdle();
}

void Session::selectTab(HWND dialog, int id, int index) {
  const HWND c = control(dialog, id);
  // Tab selection and spinning check visibility only, not whether the control is enabled.
  if (c && plat::isReallyVisible(c)) plat::selectTabAsUser(c, index);
  runUntilIdle();
}

void Session::spin(HWND dialog, int id, int direction) {
  const HWND c = control(dialog, id);
  if (c && plat::isReallyVisible(c)) plat::stepUpDownAsUser(c, direction);
  runUntilIdle();
}

void Session::key(int vk, bool shift, bool control, bool alt) {
  // The keys go to the focus window, else the active one, and are dropped when there is neither.
  const HWND target = plat::focusWindow() ? plat::focusWindow() : plat::activeWindow();
  if (!target) return;
  const LPARAM altBit = alt ? (1 << 29) : 0;
  const auto post = [&](UINT message, int key, LPARAM flags) {
    plat::postInput(MSG{target, message, static_cast<WPARAM>(key), 1 | flags, 0, {}});
  };
  const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
  const UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
  // Posted as a keyboard would press them: modifiers down, the key down and up, then modifiers up
  // in reverse order. With alt, every message but the final Alt release is a system key message
  // carrying bit 29; releases carry the two top bits. No key state changes, only messages.
  if (alt) post(WM_SYSKEYDOWN, VK_MENU, altBit);
  if (shift) post(down, VK_SHIFT, altBit);
  if (control) post(down, VK_CONTROL, altBit);
  post(down, vk, altBit);
  post(up, vk, altBit | static_cast<LPARAM>(0xC0000000u));
  if (control) post(up, VK_CONTROL, altBit | static_cast<LPARAM>(0xC0000000u));
  if (shift) post(up, VK_SHIFT, altBit | static_cast<LPARAM>(0xC0000000u));
  if (alt) post(WM_KEYUP, VK_MENU, static_cast<LPARAM>(0xC0000000u));
  runUntilIdle();
}

void Session::holdKey(int vk, bool down) {
  // Sets both the physical and the logical state without posting anything. postMouse() reads the
  // logical state for Shift and Control.
  plat::setPhysicalKey(vk, down);
  plat::setKeyDown(vk, down);
}

void Session::answerMessageBox(int button) {
  boxAnswers_.push_back(button);
}
void Session::answerFileDialog(std::u16string path) {
  fileAnswers_.push_back(std::move(path));
}

QImage Session::capture(HWND hwnd, bool withFrame) {
  // The loop and the pending paints run first, so the picture shows the state after all posted
  // input.
  runUntilIdle();
  plat::paintPendingWindows();
  return plat::composeWindow(hwnd, withFrame);
}

bool Session::captureToFile(HWND hwnd, const std::filesystem::path& png, bool withFrame) {
  return plat::saveRasterPng(capture(hwnd, withFrame), png.string());
}

std::filesystem::path Session::artifactDir() {
  const std::filesystem::path path(TEST_ARTIFACT_FOLDER);
  std::error_code ignored;
  // Errors are ignored, so the path is returned even when the folder could not be made.
  std::filesystem::create_directories(path, ignored);
  return path;
}

}  // namespace testkit
