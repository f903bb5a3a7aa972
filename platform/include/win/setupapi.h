#pragma once

// Device interface sets as the programs list sensors: the present interfaces of one interface
// class (HID, or a model's WinUSB interface GUID), each named by a "\\?\..." path that
// CreateFileW opens. The sets come from the platform's device bus (plat/device_bus.h).
#include "win/types.h"

using HDEVINFO = PVOID;
using ULONG_PTR = std::uintptr_t;
using PDWORD = DWORD*;

constexpr DWORD DIGCF_PRESENT = 0x02;
constexpr DWORD DIGCF_ALLCLASSES = 0x04;
constexpr DWORD DIGCF_DEVICEINTERFACE = 0x10;

constexpr DWORD SPINT_ACTIVE = 0x1;

struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
};
using PSP_DEVINFO_DATA = SP_DEVINFO_DATA*;

struct SP_DEVICE_INTERFACE_DATA {
  DWORD cbSize;
  GUID InterfaceClassGuid;
  DWORD Flags;
  ULONG_PTR Reserved;
};
using PSP_DEVICE_INTERFACE_DATA = SP_DEVICE_INTERFACE_DATA*;

struct SP_DEVICE_INTERFACE_DETAIL_DATA_W {
  DWORD cbSize;
  WCHAR DevicePath[1];
};
using PSP_DEVICE_INTERFACE_DETAIL_DATA_W = SP_DEVICE_INTERFACE_DETAIL_DATA_W*;

// The fixed part of the detail record as a 32-bit program sizes it (cbSize then one WCHAR, no
// padding). The programs set cbSize to this; the record's own size here is accepted as well.
constexpr DWORD kDeviceInterfaceDetailFixedSize32 = 6;

// Only DIGCF_DEVICEINTERFACE sets of one interface class are made; every listed interface is
// present. INVALID_HANDLE_VALUE and the last error on failure.
HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, LPCWSTR enumerator, HWND parent, DWORD flags);
// FALSE with ERROR_NO_MORE_ITEMS past the last interface.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA deviceInfo, const GUID* interfaceClassGuid,
                                 DWORD memberIndex, PSP_DEVICE_INTERFACE_DATA interfaceData);
// With no detail record (size 0) or one too small: FALSE, ERROR_INSUFFICIENT_BUFFER and the
// size needed in requiredSize.
BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA interfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                      PDWORD requiredSize, PSP_DEVINFO_DATA deviceInfo);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);
