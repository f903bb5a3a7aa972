#pragma once

// Clamps in place; the low bound is tested first, so with lo > hi a value below lo becomes lo.
#include "win/types.h"

void ClampInt(int& v, int lo, int hi);
void ClampU16(WORD& v, WORD lo, WORD hi);
// Compares as unsigned 32-bit numbers: a negative value counts as very large.
void ClampIntU(int& v, int lo, int hi);
