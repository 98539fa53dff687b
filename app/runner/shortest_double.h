// Numbers as text: the shortest decimal text of a double that reads back as the same number, in
// the form std::to_chars gives it. The state JSON writes every fractional number through it; the
// browser build's standard library has no floating-point to_chars, so it gets our own.
#pragma once

#include <cstddef>

// Writes the text of a finite value into out (at least 32 characters) and returns its length:
// the fewest significant digits that read back exactly, in fixed or scientific notation,
// whichever is shorter (fixed on a tie), as "0.35", "-12", "1e+22" or "1.5e-07".
std::size_t WriteShortestDouble(double value, char* out);
// The same text made with printf and strtod alone, for libraries without to_chars for doubles.
std::size_t WriteShortestDoubleByPrintf(double value, char* out);
