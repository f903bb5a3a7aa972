#pragma once

// The HID class driver's calls on an open HID interface handle (from CreateFileW on a path of
// the HID interface class): identity, capabilities, feature reports and strings.
#include "win/types.h"

using NTSTATUS = LONG;
using USAGE = USHORT;
using PHIDP_PREPARSED_DATA = struct HIDP_PREPARSED_DATA_*;

constexpr NTSTATUS HIDP_STATUS_SUCCESS = 0x00110000;
constexpr NTSTATUS HIDP_STATUS_INVALID_PREPARSED_DATA = static_cast<NTSTATUS>(0xC0110001u);

struct HIDD_ATTRIBUTES {
  ULONG Size;
  USHORT VendorID;
  USHORT ProductID;
  USHORT VersionNumber;
};
using PHIDD_ATTRIBUTES = HIDD_ATTRIBUTES*;

struct HIDP_CAPS {
  USAGE Usage;
  USAGE UsagePage;
  USHORT InputReportByteLength;
  USHORT OutputReportByteLength;
  USHORT FeatureReportByteLength;
  USHORT Reserved[17];
  USHORT NumberLinkCollectionNodes;
  USHORT NumberInputButtonCaps;
  USHORT NumberInputValueCaps;
  USHORT NumberInputDataIndices;
  USHORT NumberOutputButtonCaps;
  USHORT NumberOutputValueCaps;
  USHORT NumberOutputDataIndices;
  USHORT NumberFeatureButtonCaps;
  USHORT NumberFeatureValueCaps;
  USHORT NumberFeatureDataIndices;
};
using PHIDP_CAPS = HIDP_CAPS*;

void HidD_GetHidGuid(LPGUID hidGuid);
BOOLEAN HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes);
// The preparsed data stays valid until HidD_FreePreparsedData, even after the handle closes.
BOOLEAN HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* preparsedData);
BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData);
NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities);
// report[0] is the report id; the length must hold at least the feature report length.
BOOLEAN HidD_SetFeature(HANDLE device, PVOID report, ULONG reportLength);
BOOLEAN HidD_GetFeature(HANDLE device, PVOID report, ULONG reportLength);
// UTF-16 into the caller's buffer of bufferLength bytes, cut to whole characters and terminated
// when the terminator fits; FALSE when the device has no such string.
BOOLEAN HidD_GetManufacturerString(HANDLE device, PVOID buffer, ULONG bufferLength);
BOOLEAN HidD_GetProductString(HANDLE device, PVOID buffer, ULONG bufferLength);
BOOLEAN HidD_GetSerialNumberString(HANDLE device, PVOID buffer, ULONG bufferLength);
