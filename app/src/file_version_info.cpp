/*
 * Reads a file's version resource into the string slots, using the running program's file by
 * default. Load reads the translation table first, then every predefined string under the first
 * translation. Each of those two reads loads the whole block into task memory with
 * GetFileVersionInfoW and frees it afterwards. A failure before the string reads leaves the slots
 * untouched, and the constructors discard Load's result.
 */
#include "app/file_version_info.h"

#include "win/errors.h"
#include "win/module.h"
#include "win/task_memory.h"
#include "win/version.h"

namespace {

// The predefined names of the version resource, in slot order from slot 1.
constexpr LPCWSTR kKeyNames[] = {u"Comments",     u"CompanyName",    u"FileDescription", u"FileVersion",
                                 u"InternalName", u"LegalCopyright", u"LegalTrademarks", u"OriginalFilename",
                                 u"PrivateBuild", u"ProductName",    u"ProductVersion",  u"SpecialBuild"};

bool isEmptyPath(LPCWSTR path) {
  return path == nullptr || path[0] == u'\0';
}

HRESULT lastErrorResult() {
  return HRESULT_FROM_WIN32(GetLastError());
}

}  // namespace

CFileVersionInfo::CFileVersionInfo() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  Load(path);
}

CFileVersionInfo::CFileVersionInfo(LPCWSTR path) {
  Load(path);
}

HRESULT CFileVersionInfo::Load(LPCWSTR path) {
  std::vector<VersionTranslation> translations;
  const HRESULT result = GetVersionTranslations(path, translations);
  if (FAILED(result)) return result;
  // A block whose translation table is empty names no string table to read.
  if (translations.empty()) return E_FAIL;
  return ReadStrings(path, translations.front());
}

HRESULT CFileVersionInfo::ReadStrings(LPCWSTR path, const VersionTranslation& translation) {
  if (isEmptyPath(path)) return E_FAIL;
  const LPVOID block = LoadVersionBlock(path);
  // Any failure to load the block is reported as out of memory.
  if (!block) return E_OUTOFMEMORY;
  // Slots run from kComments up to kSlotCount - 1, and kKeyNames is indexed from 0 by slot -
  // kComments.
  for (int slot = kComments; slot < kSlotCount; ++slot)
    QueryVersionString(block, translation, kKeyNames[slot - kComments], m_strings[slot]);
  FreeVersionBlock(block);
  return S_OK;
}

HRESULT CFileVersionInfo::GetVersionTranslations(LPCWSTR path, std::vector<VersionTranslation>& list) {
  if (isEmptyPath(path)) return E_FAIL;
  const LPVOID block = LoadVersionBlock(path);
  if (!block) return E_FAIL;
  const HRESULT result = ReadTranslations(block, list);
  FreeVersionBlock(block);
  return result;
}

LPVOID CFileVersionInfo::LoadVersionBlock(LPCWSTR path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  // A size of 0 means the file has no version resource or could not be read.
  if (size == 0) return nullptr;
  const LPVOID block = CoTaskMemAlloc(size);
  if (!block) return nullptr;
  if (!GetFileVersionInfoW(path, handle, size, block)) {
    FreeVersionBlock(block);
    return nullptr;
  }
  return block;
}

void CFileVersionInfo::FreeVersionBlock(LPVOID block) {
  CoTaskMemFree(block);
}

HRESULT CFileVersionInfo::ReadTranslations(LPCVOID block, std::vector<VersionTranslation>& list) {
  list.clear();
  LPVOID entries = nullptr;
  UINT bytes = 0;
  if (!VerQueryValueW(block, u"\\VarFileInfo\\Translation", &entries, &bytes)) return lastErrorResult();
  const auto* words = static_cast<const WORD*>(entries);
  // Each entry is two WORDs, language then code page, 4 bytes in all. For example, 8 bytes give
  // two entries, and a trailing partial entry is dropped.
  for (UINT i = 0; i + 4 <= bytes; i += 4) list.push_back({words[i / 2], words[i / 2 + 1]});
  return S_OK;
}

HRESULT CFileVersionInfo::QueryVersionString(LPCVOID block, const VersionTranslation& translation,
                                             LPCWSTR key, CString& value) {
  value.Empty();
  CString subBlock;
  // The language and code page become eight hex digits; for example, 0x0409 and 0x04b0 give
  // 040904b0.
  subBlock.Format(u"\\StringFileInfo\\%04x%04x\\%s", translation.language, translation.codePage, key);
  LPVOID text = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block, subBlock, &text, &length)) return lastErrorResult();
  // The text is copied into value; length is not used.
  value = static_cast<LPCWSTR>(text);
  return S_OK;
}
