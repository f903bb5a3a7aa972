#pragma once

// The version resource of the running program's own module. A program installs its block at
// start; the version functions of win/version.h read it back for the module's own path.
#include <string>
#include <utility>
#include <vector>

#include "win/types.h"

namespace plat {

struct VersionStringTable {
  WORD language = 0;
  WORD codePage = 0;
  // Key and value pairs, in the order the resource lists them.
  std::vector<std::pair<std::u16string, std::u16string>> strings;
};

struct VersionTranslationEntry {
  WORD language = 0;
  WORD codePage = 0;
};

struct VersionResource {
  std::vector<VersionStringTable> stringTables;
  std::vector<VersionTranslationEntry> translations;
};

// Replaces the module's version resource; the functions answer from it from now on.
void installModuleVersionResource(const VersionResource& resource);
// The module carries no version resource any more (its path then fails like any other file).
void removeModuleVersionResource();

}  // namespace plat
