/*
 * Builds fixed-size command and query buffers. Each buffer is zeroed first, then takes a code
 * followed by either a plain value or an address byte that packs page, sub-address and camera. A
 * query puts kMarker first, which moves the code and address one byte along.
 */
#include "device/packets.h"

BYTE MakeAddressByte(int page, int camera, int sub) {
  // Cameras 0 to 3 encode as 1 to 4, and any other value encodes as 0. For example, page 2, camera
  // 1 and sub 3 give (2<<5)|(3<<3)|2 = 64 + 24 + 2 = 90.
  const int cameraCode = camera >= 0 && camera <= 3 ? camera + 1 : 0;
  return static_cast<BYTE>(((page & 7) << 5) | ((sub & 3) << 3) | cameraCode);
}

void DeviceCommand::Init(BYTE code, BYTE value) {
  bytes.fill(0);
  bytes[0] = code;
  bytes[1] = value;
}

void DeviceCommand::InitAddressed(BYTE code, int page, int camera, int sub) {
  bytes.fill(0);
  bytes[0] = code;
  bytes[1] = MakeAddressByte(page, camera, sub);
}

DeviceCommand DeviceCommand::Plain(BYTE code, BYTE value) {
  DeviceCommand command;
  command.Init(code, value);
  return command;
}

DeviceCommand DeviceCommand::Addressed(BYTE code, int page, int camera, int sub) {
  DeviceCommand command;
  command.InitAddressed(code, page, camera, sub);
  return command;
}

void DeviceQuery::Init(BYTE code, int page, int camera, int sub) {
  bytes.fill(0);
  bytes[0] = kMarker;
  bytes[1] = code;
  bytes[2] = MakeAddressByte(page, camera, sub);
}
