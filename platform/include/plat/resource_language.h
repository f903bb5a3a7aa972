#pragma once

// The language the resource tables (dialog templates, string tables) are read in. Programs use
// English unless told otherwise; tests switch it through the testkit.
namespace plat {

enum class ResourceLanguage { English, Japanese, Chinese };

ResourceLanguage resourceLanguage();
void setResourceLanguage(ResourceLanguage language);

}  // namespace plat
