#pragma once

// The UI thread's message queue: posted messages (FIFO for the thread), input messages (keys
// and mouse, from the presenter or the testkit), the quit request, paint requests and timers.
// Retrieval order: posted, input, quit, paint, timer; paint and timer messages are made only
// when nothing posted waits, and at most one WM_TIMER per timer is made however late it is.
//
// There is one UI thread; the queue, like the window tree, is used from it only.
#include <cstdint>
#include <functional>
#include <optional>

#include "plat/clock.h"
#include "win/messages.h"

namespace plat {

// Sets the queue up once: its timers become a wake source of the clock and device changes
// reach the top-level windows as WM_DEVICECHANGE. Creating a window does it.
void startQueue();

// Forgets everything queued, every timer and the key states (the testkit, between tests).
void resetQueue();

// Takes the next message for hwnd (null: any window of the thread) within the filter range.
// Does not wait. On the real clock a loop that never idles still runs the event pump now and
// then, so that the windows are shown and input is taken however busy the loop is.
std::optional<MSG> takeMessage(HWND hwnd, UINT filterMin, UINT filterMax, bool remove);
// Waits until a message can be taken: pumps the presenter, and lets the clock run to the next
// due timer or sensor event (virtual clock: jumps; real clock: sleeps until then, or until the
// idle wait sees input). Returns early when the event pump did something, since that may have
// ended the caller's loop.
void waitForMessage();
// The same wait, ending at the deadline at the latest (a pumped wait's end). Returns true when a
// message can be taken.
bool waitForMessageUntil(Clock::Micros deadline);
// Looks at the queue that found it empty right after another empty look, with no wait between:
// the turns of a loop that spins on the queue instead of waiting. Tests and benchmarks read it.
std::uint64_t busyTurns();

void postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void postQuit(int exitCode);
// Input from the presenter or the testkit. The keyboard now follows it as it arrives, the state
// of GetKeyState as it is taken (plat/key_state.h).
void postInput(const MSG& msg);
// Drops every queued message for the window (it is being destroyed).
void dropMessagesFor(HWND hwnd);

// Timers: a second set with the same window and id restarts the timer. A periodic timer ticks on
// its own beat, counted from when it was set: a late tick does not shift the next, and after a
// stall it ticks once and then goes on with its next due tick.
UINT_PTR setTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
bool killTimer(HWND hwnd, UINT_PTR id);
bool timerExists(HWND hwnd, UINT_PTR id);
void killTimersOf(HWND hwnd);

// Something outside the queue that may produce messages: the presenter's event pump, and in
// tests the testkit's scripted actions. It returns true when it did something.
void setEventPump(std::function<bool()> pump);
// Removes the pump and hands it over (to chain it behind another).
std::function<bool()> takeEventPump();
bool runEventPump();
// How a real-clock idle loop sleeps until the deadline: the presenter waits in Qt's event loop,
// so that input and the window system's events end the wait at once. Without one, the clock
// sleeps.
void setIdleWait(std::function<void(Clock::Micros deadline)> wait);

// Runs before an input message is dispatched: CWnd installs the walk of PreTranslateMessage
// along the target's parent chain; true means the message was handled.
void setPreTranslateHook(std::function<bool(MSG&)> hook);
bool preTranslate(MSG& msg);

// While a popup menu tracks, the input of every loop goes to it, whatever window it was meant for:
// the grab returns true for the messages it took. An empty function ends the grab.
void setInputGrab(std::function<bool(const MSG&)> grab);
bool grabInput(const MSG& msg);

// Depth of modal loops running (DoModal, message boxes, file dialogs).
int modalDepth();
class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

// Runs one modal loop until done() holds: waits, takes and dispatches messages of every window.
// Returns false when WM_QUIT arrived (it is posted again for the outer loop, as in Win32).
bool runModalLoop(const std::function<bool()>& done);

}  // namespace plat
