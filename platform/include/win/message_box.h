#pragma once

// Message boxes: modal windows of the layer. Every other window keeps its timers and messages
// while one is up. Tests answer them through plat::setMessageBoxAnswerer (the testkit's script).
#include <functional>
#include <optional>
#include <string>

#include "win/types.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// The framework's message box: the program's name as caption, the active window as owner, and
// an exclamation (OK types) or question (Yes/No types) icon when the type names none.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = 0);

namespace plat {

struct MessageBoxRequest {
  HWND owner;
  HWND box;
  std::u16string text;
  std::u16string caption;
  UINT type;
};
// Asked when a message box is up: a button id (IDOK, IDYES, ...) presses that button from
// inside the box's loop; nothing leaves the box waiting for the user.
using MessageBoxAnswerer = std::function<std::optional<int>(const MessageBoxRequest&)>;
void setMessageBoxAnswerer(MessageBoxAnswerer answerer);

// The name message boxes carry as caption (the program file's name unless set).
std::u16string applicationName();
void setApplicationName(std::u16string name);

}  // namespace plat
