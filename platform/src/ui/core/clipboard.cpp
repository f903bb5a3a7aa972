/*
 * Keeps clipboard text in one process-wide string: reading returns a copy, and setting replaces
 * it.
 */
#include "plat/clipboard.h"

namespace plat {
namespace {
std::u16string& store() {
  static std::u16string text;
  return text;
}
}  // namespace

std::u16string clipboardText() {
  return store();
}
void setClipboardText(std::u16string text) {
  store() = std::move(text);
}

}  // namespace plat
