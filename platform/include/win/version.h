#pragma once

// The version-resource functions. Only the program's own module carries a version resource
// (the one installed through plat/version_block.h); any other path fails with the error Win32
// gives for a missing file or a file without one. The block is self-contained: copied into the
// caller's buffer, every pointer VerQueryValueW hands out points into that buffer.
#include "win/types.h"

// The block's size in bytes, or 0 with the last error set; *handle is set to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// Copies the block; fails with ERROR_INSUFFICIENT_BUFFER when size is below the block's size.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);
// "\VarFileInfo\Translation": the translation entries ({WORD language, WORD code page} each),
// length in bytes. "\StringFileInfo\llllcccc\Key" (hexadecimal language and code page): the
// value as a wide string, length in characters including the terminator. Names compare without
// case. A missing value gives FALSE with ERROR_RESOURCE_TYPE_NOT_FOUND.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);
