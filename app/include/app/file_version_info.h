#pragma once

// The program's own version resource, read once when constructed. Titles, the About box and the
// parameter file take their version texts from it; callers make one on the stack where needed.
#include <vector>

#include "win/cstring.h"
#include "win/types.h"

struct VersionTranslation {
  WORD language;
  WORD codePage;
};

class CFileVersionInfo {
 public:
  // Reads the version resource of the program's own module.
  CFileVersionInfo();
  // Reads the version resource of the file at path; a file without one leaves every text empty.
  explicit CFileVersionInfo(LPCWSTR path);
  virtual ~CFileVersionInfo() = default;

  // The first translation's string table into the texts.
  HRESULT Load(LPCWSTR path);
  HRESULT ReadStrings(LPCWSTR path, const VersionTranslation& translation);

  static HRESULT GetVersionTranslations(LPCWSTR path, std::vector<VersionTranslation>& list);
  // A task-memory copy of the file's version block, or null; FreeVersionBlock releases it.
  static LPVOID LoadVersionBlock(LPCWSTR path);
  static void FreeVersionBlock(LPVOID block);
  static HRESULT ReadTranslations(LPCVOID block, std::vector<VersionTranslation>& list);
  static HRESULT QueryVersionString(LPCVOID block, const VersionTranslation& translation, LPCWSTR key,
                                    CString& value);

  CString GetComments() const { return m_strings[kComments]; }
  CString GetFileDescription() const { return m_strings[kFileDescription]; }
  CString GetFileVersion() const { return m_strings[kFileVersion]; }
  CString GetPrivateBuild() const { return m_strings[kPrivateBuild]; }

 private:
  // Slot 0 is never filled; slots 1 to 12 follow the predefined names in this order.
  enum Slot {
    kUnused,
    kComments,
    kCompanyName,
    kFileDescription,
    kFileVersion,
    kInternalName,
    kLegalCopyright,
    kLegalTrademarks,
    kOriginalFilename,
    kPrivateBuild,
    kProductName,
    kProductVersion,
    kSpecialBuild,
    kSlotCount
  };
  CString m_strings[kSlotCount];
};
