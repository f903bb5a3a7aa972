#include "dialog_templates.h"
#include "plat/dialog_template.h"
#include "res/hub_ids.h"
#include "win/window.h"

namespace res {

// The hub: an empty popup without a caption; the program hides it as soon as it exists.
void InstallHubDialog() {
  plat::DialogTemplate t;
  t.id = hub::kTemplate;
  t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP;
  t.size = {20, 20};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(t));
}

}  // namespace res
