#pragma once

// Camera names and indices, and the BCD digits of the serial number.
#include "win/types.h"

// "R", "L", "R LOW", "L LOW" for cameras 0 to 3; "camera type error" for anything else.
LPCWSTR CameraName(int index);
// The index when it names a camera (0 to 3), else 255 (all cameras / not applicable).
int CheckCameraIndex(int index);

// Each nibble as a digit character; a nibble above 9 becomes '0'.
void ByteToDigits(BYTE bcd, char& high, char& low);
// 0 to 9 for '0' to '9'; 0 for any other character.
int DigitValue(char ch);
