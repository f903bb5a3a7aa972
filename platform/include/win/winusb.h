#pragma once

// WinUSB on an open interface handle (from CreateFileW on a path of a WinUSB interface class):
// descriptors, the pipes of the interface, pipe policies and synchronous bulk reads.
#include "win/types.h"

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

using WINUSB_INTERFACE_HANDLE = PVOID;
using PWINUSB_INTERFACE_HANDLE = WINUSB_INTERFACE_HANDLE*;

enum USBD_PIPE_TYPE {
  UsbdPipeTypeControl = 0,
  UsbdPipeTypeIsochronous = 1,
  UsbdPipeTypeBulk = 2,
  UsbdPipeTypeInterrupt = 3
};

struct WINUSB_PIPE_INFORMATION {
  USBD_PIPE_TYPE PipeType;
  UCHAR PipeId;
  USHORT MaximumPacketSize;
  UCHAR Interval;
};
using PWINUSB_PIPE_INFORMATION = WINUSB_PIPE_INFORMATION*;

constexpr UCHAR USB_DEVICE_DESCRIPTOR_TYPE = 1;
constexpr UCHAR USB_STRING_DESCRIPTOR_TYPE = 3;

// Pipe policies: PIPE_TRANSFER_TIMEOUT is a ULONG in milliseconds (0 = no time-out, the
// default); AUTO_CLEAR_STALL is a UCHAR (default FALSE).
constexpr ULONG AUTO_CLEAR_STALL = 0x02;
constexpr ULONG PIPE_TRANSFER_TIMEOUT = 0x03;

BOOL WinUsb_Initialize(HANDLE deviceHandle, PWINUSB_INTERFACE_HANDLE interfaceHandle);
BOOL WinUsb_Free(WINUSB_INTERFACE_HANDLE interfaceHandle);
// Copies at most bufferLength bytes of the descriptor; lengthTransferred tells how many.
BOOL WinUsb_GetDescriptor(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR descriptorType, UCHAR index,
                          USHORT languageId, PUCHAR buffer, ULONG bufferLength, PULONG lengthTransferred);
// FALSE with ERROR_NO_MORE_ITEMS past the last pipe of the alternate setting.
BOOL WinUsb_QueryPipe(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR alternateInterfaceNumber,
                      UCHAR pipeIndex, PWINUSB_PIPE_INFORMATION pipeInformation);
BOOL WinUsb_SetPipePolicy(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR pipeId, ULONG policyType,
                          ULONG valueLength, PVOID value);
BOOL WinUsb_GetPipePolicy(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR pipeId, ULONG policyType,
                          PULONG valueLength, PVOID value);
// Synchronous only (overlapped must be null): one transfer, which is one frame of the sensor.
// FALSE with ERROR_SEM_TIMEOUT when nothing came within the pipe's transfer time-out.
BOOL WinUsb_ReadPipe(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR pipeId, PUCHAR buffer, ULONG bufferLength,
                     PULONG lengthTransferred, LPOVERLAPPED overlapped);
BOOL WinUsb_FlushPipe(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR pipeId);
