// MulDiv as the platform computes it: the 64-bit product divided by the
// denominator, rounded to the nearest integer with halves away from zero.
// Returns -1 when the denominator is zero or the result does not fit in 32
// bits (so a true result of -1 cannot be told from an error, as on the
// platform).
#pragma once

int MulDiv(int nNumber, int nNumerator, int nDenominator);
