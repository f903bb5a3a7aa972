#pragma once

// Dialog templates as C++ tables. res/ defines one DialogTemplate per dialog and language and
// registers it; CDialog looks its template up by id in the current resource language when it
// creates the window.
//
// Every dialog and its controls use the layer's default GUI font (the one the base units below
// are taken from), whatever font a resource script named.
//
// Units: rectangles and the dialog size are in dialog units unless `pixels` is set. One dialog
// unit is a quarter of the average character width horizontally and an eighth of the character
// height vertically of the dialog font; the layer uses the fixed base units of an 8-point dialog
// font on a 96 DPI screen (6 x 13 pixels), so x pixels = du * 6 / 4 and y pixels = du * 13 / 8.
#include <string>
#include <vector>

#include "plat/string_table.h"
#include "win/types.h"

namespace plat {

// The window classes of the built-in controls. `Custom` takes the class name from the control.
enum class ControlClass { Button, Static, Edit, ListBox, ComboBox, UpDown, Tab, Progress, Custom };

struct DialogControl {
  int id = -1;  // -1 (IDC_STATIC) for labels nobody addresses
  ControlClass kind = ControlClass::Static;
  std::u16string text;
  // The control's own style bits (BS_*, SS_*, ES_*, ...) together with WS_* bits. WS_CHILD is
  // always added; WS_VISIBLE must be given as in a resource script.
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};                        // left, top, right, bottom in the dialog's client area
  std::vector<std::u16string> items;  // initial list/combo entries (the template's data)
  std::u16string className;           // for ControlClass::Custom
};

struct DialogTemplate {
  int id = 0;
  std::u16string caption;
  DWORD style = 0;  // WS_*, DS_* bits
  DWORD exStyle = 0;
  SIZE size{};  // the client area
  bool pixels = false;
  std::vector<DialogControl> controls;
};

void registerDialogTemplate(ResourceLanguage language, DialogTemplate dialog);
// The template of the given id in the current language, falling back to English; null when the
// id is not registered at all.
const DialogTemplate* findDialogTemplate(int id);

// Every template registered, each with its language, in language and id order (for tests that
// walk them all).
struct RegisteredTemplate {
  ResourceLanguage language;
  const DialogTemplate* dialog;
};
std::vector<RegisteredTemplate> registeredDialogTemplates();

// Dialog units to pixels with the layer's fixed base units.
RECT dialogUnitsToPixels(const RECT& rect);
SIZE dialogUnitsToPixels(SIZE size);

}  // namespace plat
