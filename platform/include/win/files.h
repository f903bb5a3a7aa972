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

// Sharing modes, attributes and flags are accepted and not enforced. CREATE_ALWAYS and
// OPEN_ALWAYS on an existing file succeed with ERROR_ALREADY_EXISTS, as Win32 reports it.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Writes synchronously; overlapped must be null.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped);
// Creates every folder of the path up to its last separator ("\" or "/"); what follows the
// last separator is taken as a file name and not created. TRUE when the folder exists after.
BOOL MakeSureDirectoryPathExists(LPCSTR dirPath);

// Copying, renaming and deleting files, so that a save can write beside the old file and put the
// new one in its place only when it is complete. Folders are not files here.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// With failIfExists an existing target is left alone and the copy fails.
BOOL CopyFileW(LPCWSTR existingFile, LPCWSTR newFile, BOOL failIfExists);
// A rename in one step; an existing target is replaced only with MOVEFILE_REPLACE_EXISTING.
BOOL MoveFileExW(LPCWSTR existingFile, LPCWSTR newFile, DWORD flags);
BOOL DeleteFileW(LPCWSTR fileName);
