/*
 * Maps camera indices to display names and converts packed two-digit decimal bytes to and from
 * characters; anything outside 0 to 9 becomes '0' or 0.
 */
#include "device/camera_digits.h"

LPCWSTR CameraName(int index) {
  switch (index) {
    case 0:
      return u"R";
    case 1:
      return u"L";
    case 2:
      return u"R LOW";
    case 3:
      return u"L LOW";
    default:
      return u"camera type error";
  }
}

int CheckCameraIndex(int index) {
  return index >= 0 && index <= 3 ? index : 255;
}

namespace {
char nibbleDigit(int nibble) {
  return nibble > 9 ? '0' : static_cast<char>('0' + nibble);
}
}  // namespace

// Example: 0x47 gives '4' and '7'.
void ByteToDigits(BYTE bcd, char& high, char& low) {
  high = nibbleDigit(bcd >> 4);
  low = nibbleDigit(bcd & 0x0F);
}

int DigitValue(char ch) {
  return ch >= '0' && ch <= '9' ? ch - '0' : 0;
}
