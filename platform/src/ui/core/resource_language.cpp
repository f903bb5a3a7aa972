/*
 * Holds the process-wide resource language, English until setResourceLanguage changes it.
 */
#include "plat/resource_language.h"

namespace plat {
namespace {
ResourceLanguage current = ResourceLanguage::English;
}

ResourceLanguage resourceLanguage() {
  return current;
}
void setResourceLanguage(ResourceLanguage language) {
  current = language;
}

}  // namespace plat
