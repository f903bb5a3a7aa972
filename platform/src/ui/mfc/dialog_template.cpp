/*
 * Keeps dialog templates in a process-wide map keyed by language and id, and converts dialog units
 * to pixels. Registering the same language and id again replaces the earlier template.
 */
#include "plat/dialog_template.h"

#include <map>

namespace plat {
namespace {

// Base units of the dialog font (see the header).
constexpr LONG kBaseX = 6;
constexpr LONG kBaseY = 13;

std::map<std::pair<ResourceLanguage, int>, DialogTemplate>& templates() {
  static std::map<std::pair<ResourceLanguage, int>, DialogTemplate> map;
  return map;
}

}  // namespace

void registerDialogTemplate(ResourceLanguage language, DialogTemplate dialog) {
  const int id = dialog.id;
  templates()[{language, id}] = std::move(dialog);
}

// The current resource language is tried first, then English; null when neither has the id.
const DialogTemplate* findDialogTemplate(int id) {
  auto& map = templates();
  if (auto it = map.find({resourceLanguage(), id}); it != map.end()) return &it->second;
  if (auto it = map.find({ResourceLanguage::English, id}); it != map.end()) return &it->second;
  return nullptr;
}

std::vector<RegisteredTemplate> registeredDialogTemplates() {
  std::vector<RegisteredTemplate> all;
  for (const auto& [key, dialog] : templates()) all.push_back({key.first, &dialog});
  return all;
}

// Each x unit is kBaseX/4 pixels and each y unit kBaseY/8, truncated: 100 by 50 units become 150
// by 81 pixels (650/8 = 81.25).
RECT dialogUnitsToPixels(const RECT& r) {
  return {r.left * kBaseX / 4, r.top * kBaseY / 8, r.right * kBaseX / 4, r.bottom * kBaseY / 8};
}

SIZE dialogUnitsToPixels(SIZE s) {
  return {s.cx * kBaseX / 4, s.cy * kBaseY / 8};
}

}  // namespace plat
