#include "plat/version_block.h"

#include <string>

#include "res/resources.h"

namespace res {
namespace {

constexpr WORD kLanguage = 0x0411;
constexpr WORD kCodePage = 0x03A4;
constexpr char16_t kVersion[] = u"1.0.0.0";
constexpr char16_t kCompany[] = u"Lumetra";
constexpr char16_t kLegalCopyright[] = u"Copyright (C) 2026 Lumetra";

// Comments, LegalTrademarks, PrivateBuild and SpecialBuild are left out on purpose: the About
// box and the titles show them empty.
plat::VersionResource versionResourceOf(const std::u16string& name) {
  plat::VersionStringTable table;
  table.language = kLanguage;
  table.codePage = kCodePage;
  table.strings = {
      {u"CompanyName", kCompany}, {u"FileDescription", name},           {u"FileVersion", kVersion},
      {u"InternalName", name},    {u"LegalCopyright", kLegalCopyright}, {u"OriginalFilename", name + u".exe"},
      {u"ProductName", name},     {u"ProductVersion", kVersion},
  };
  return plat::VersionResource{{table}, {{kLanguage, kCodePage}}};
}

}  // namespace

void InstallVersionBlock(Program program) {
  plat::installModuleVersionResource(versionResourceOf(program == Program::Tovanel ? u"Tovanel" : u"Halvex"));
}

}  // namespace res
