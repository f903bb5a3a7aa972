#pragma once

// Files as the programs open and write them: existence tests, files written whole, folders made
// on demand. Paths are Windows paths; "\\?\" and "\\.\" paths name device interfaces.
#include "win/handle.h"
#include "win/types.h"

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
constexpr DWORD ERROR_FILE_EXISTS = 80;

// Sharing modes, attributes and flags are accepted and not enforced. Opening a file for writing
// that has no write permission for this user, or none for anyone (as the read-only attribute), is
// refused with ERROR_ACCESS_DENIED. CREATE_ALWAYS and
// OPEN_ALWAYS on an existing file succeed with ERROR_ALREADY_EXISTS, as Win32 reports it.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Writes synchronously; overlapped must be null.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped);
// Copies the file's bytes (a new file, or the old one replaced unless failIfExists).
BOOL CopyFileW(LPCWSTR existingFile, LPCWSTR newFile, BOOL failIfExists);
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// Renames a file within its file system; an existing target is replaced only with
// MOVEFILE_REPLACE_EXISTING and never when it is read-only (access denied).
BOOL MoveFileExW(LPCWSTR existingFile, LPCWSTR newFile, DWORD flags);
// A read-only file is not deleted (access denied).
BOOL DeleteFileW(LPCWSTR fileName);
// Creates every folder of the path up to its last separator ("\" or "/"); what follows the
// last separator is taken as a file name and not created. TRUE when the folder exists after.
BOOL MakeSureDirectoryPathExists(LPCSTR dirPath);
