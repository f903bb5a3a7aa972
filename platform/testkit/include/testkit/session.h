#pragma once

// The harness window tests drive the platform with. A Session puts the thread on the virtual
// clock at zero, the program folder and current directory in a fresh sandbox, the resources in
// English on one 1920 x 1080 monitor, and answers message boxes and file dialogs from a script.
// It records what tests check afterwards (boxes, dialogs, beeps, cursor and foreground changes)
// and destroys every window that is left when it ends.
#include <QImage>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plat/beeps.h"
#include "plat/desktop.h"
#include "plat/string_table.h"
#include "win/cwnd.h"
#include "win/messages.h"

namespace testkit {

struct MessageBoxRecord {
  std::u16string text;
  std::u16string caption;
  UINT icon;      // MB_ICON* bits
  UINT buttons;   // MB_OK, MB_YESNO, ...
  int answer;     // the button the script pressed
  bool scripted;  // false: nothing was scripted and the box got its default answer
};

struct FileDialogRecord {
  bool open;
  std::u16string title;
  std::vector<std::pair<std::u16string, std::u16string>> filters;
  std::u16string initialFolder;
  std::u16string fileName;
  std::u16string defaultExt;
  DWORD flags;
  std::u16string answer;  // empty: cancelled
};

struct CursorRecord {
  int showCount;
  std::uintptr_t cursorId;  // IDC_* number
};

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Clock. Time only moves through these (and Sleep and waits in the code under test).
  // Dispatches whatever is ready now, without letting time pass, and runs the actions queued
  // with `later` (not when called from inside one of them).
  void runUntilIdle();
  // Lets `ms` of virtual time pass with every loop's work done on the way (timers fire as due).
  void advance(DWORD ms);
  // Runs until the condition holds (true) or `timeoutMs` of virtual time passed (false).
  bool runUntil(const std::function<bool()>& condition, DWORD timeoutMs);
  void setLocalTime(const SYSTEMTIME& time);

  // Runs the action the next time a loop is idle, inside whatever loop runs then (a DoModal,
  // a message box): how a test acts on a modal window it is waiting in.
  void later(std::function<void()> action);

  // Environment.
  const std::filesystem::path& sandbox() const { return sandbox_; }
  void setLanguage(plat::ResourceLanguage language);
  void setMonitors(std::vector<plat::Monitor> monitors);
  void setDesktopSize(int width, int height);

  // Windows.
  HWND findByCaption(std::u16string_view caption) const;
  HWND findByClass(std::u16string_view className) const;
  HWND findDialog(int templateId) const;
  // The first window object of a C++ class (front to back, parents before children).
  template <typename T>
  T* findObject() const {
    for (HWND h : windows())
      if (auto* object = dynamic_cast<T*>(CWnd::FromHandlePermanent(h))) return object;
    return nullptr;
  }
  HWND control(HWND dialog, int id) const;
  std::u16string text(HWND dialog, int id) const;
  bool isChecked(HWND dialog, int id) const;
  bool isEnabled(HWND dialog, int id) const;
  bool isVisible(HWND dialog, int id) const;

  // Driving controls as a user does (through the input queue; enabled and visible state count).
  void click(HWND dialog, int id);
  void check(HWND dialog, int id, bool on);
  void type(HWND dialog, int id, std::u16string_view text);
  void paste(HWND dialog, int id, std::u16string text);
  void select(HWND dialog, int id, int index);
  void selectTab(HWND dialog, int id, int index);
  void spin(HWND dialog, int id, int direction);
  // Keys to the focus window (or the active window): letters and digits as virtual keys.
  void key(int vk, bool shift = false, bool control = false, bool alt = false);
  void enter() { key(VK_RETURN); }
  void escape() { key(VK_ESCAPE); }
  void altF4() { key(VK_F4, false, false, true); }
  // A key held down (or released) as GetAsyncKeyState sees it, without messages.
  void holdKey(int vk, bool down);
  // Mouse in screen coordinates.
  void mouseClick(POINT screen, bool right = false);
  void mouseDoubleClick(POINT screen);
  void mouseDrag(POINT from, POINT to);
  void wheel(POINT screen, int delta);
  POINT centreOf(HWND hwnd) const;

  // Script of answers, used in order.
  void answerMessageBox(int button);
  void answerFileDialog(std::u16string path);  // empty: Cancel
  const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
  const std::vector<FileDialogRecord>& fileDialogs() const { return fileDialogs_; }

  // Pictures of windows after pending paints.
  QImage capture(HWND hwnd, bool withFrame = false);
  bool captureToFile(HWND hwnd, const std::filesystem::path& png, bool withFrame = false);
  // The folder test pictures go to: artifacts/ in the build folder.
  static std::filesystem::path artifactDir();

  // Records.
  const std::vector<HWND>& foregroundChanges() const { return foreground_; }
  const std::vector<CursorRecord>& cursorChanges() const { return cursor_; }
  const std::vector<UINT>& messageBeeps() const { return messageBeeps_; }
  // Every Beep since the session began (the kernel's record).
  std::vector<plat::BeepRecord> beeps() const { return plat::recordedBeeps(); }

 private:
  static std::vector<HWND> windows();
  void postMouse(UINT message, POINT screen, WPARAM keys);
  bool idleAction();

  std::filesystem::path sandbox_;
  std::filesystem::path previousDirectory_;
  std::deque<std::function<void()>> actions_;
  int actionDepth_ = 0;
  std::deque<int> boxAnswers_;
  std::deque<std::u16string> fileAnswers_;
  std::vector<MessageBoxRecord> messageBoxes_;
  std::vector<FileDialogRecord> fileDialogs_;
  std::vector<HWND> foreground_;
  std::vector<CursorRecord> cursor_;
  std::vector<UINT> messageBeeps_;
};

}  // namespace testkit
