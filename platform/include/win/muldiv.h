#pragma once

// Integer scaling as the calibration arithmetic relies on it.
#include "win/types.h"

// a * b / c with a 64-bit product, rounded to the nearest integer with halves away from zero;
// -1 when c is 0 or the result does not fit a signed 32-bit value.
int MulDiv(int a, int b, int c);
