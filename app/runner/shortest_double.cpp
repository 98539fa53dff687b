// Shortest round-trip text of a double: std::to_chars where the library has it, else printf.
#include "app/runner/shortest_double.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int MaxSignificantDigits = 17;  // always enough for a double to read back exactly

// The significant digits and decimal exponent of the shortest text that reads back as value:
// value = d.ddd x 10^exponent. Returns the number of digits.
int ShortestDigits(double value, char* digits, int& exponent) {
  char text[40];
  for (int precision = 1; precision <= MaxSignificantDigits; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    if (precision == MaxSignificantDigits || std::strtod(text, nullptr) == value) break;
  }
  // text is "d.ddde+XX" or "de+XX"
  int count = 0;
  const char* at = text;
  for (; *at != 'e'; ++at) {
    if (*at != '.') digits[count++] = *at;
  }
  exponent = std::atoi(at + 1);
  return count;
}

// A whole number is written with all its exact digits, as printf's %.0f gives them: to_chars
// does so too, and the shortest digits padded with zeros would read back the same anyway.
int WriteFixed(double value, const char* digits, int count, int exponent, char* out) {
  if (exponent >= count - 1) return std::snprintf(out, 400, "%.0f", value);
  int length = 0;
  if (exponent < 0) {
    out[length++] = '0';
    out[length++] = '.';
    for (int i = -1; i > exponent; --i) out[length++] = '0';
    for (int i = 0; i < count; ++i) out[length++] = digits[i];
    return length;
  }
  for (int i = 0; i < count; ++i) {
    if (i == exponent + 1) out[length++] = '.';
    out[length++] = digits[i];
  }
  return length;
}

int WriteScientific(const char* digits, int count, int exponent, char* out) {
  int length = 0;
  out[length++] = digits[0];
  if (count > 1) {
    out[length++] = '.';
    for (int i = 1; i < count; ++i) out[length++] = digits[i];
  }
  length += std::snprintf(out + length, 8, "e%c%02d", exponent < 0 ? '-' : '+',
                          exponent < 0 ? -exponent : exponent);
  return length;
}

}  // namespace

std::size_t WriteShortestDoubleByPrintf(double value, char* out) {
  std::size_t length = 0;
  if (std::signbit(value)) {
    out[length++] = '-';
    value = -value;
  }
  if (value == 0.0) {
    out[length++] = '0';
    return length;
  }
  char digits[MaxSignificantDigits + 1];
  int exponent = 0;
  const int count = ShortestDigits(value, digits, exponent);
  char fixed[400];
  char scientific[32];
  const int fixedLength = WriteFixed(value, digits, count, exponent, fixed);
  const int scientificLength = WriteScientific(digits, count, exponent, scientific);
  const bool useFixed = fixedLength <= scientificLength;
  const char* chosen = useFixed ? fixed : scientific;
  const int chosenLength = useFixed ? fixedLength : scientificLength;
  std::memcpy(out + length, chosen, static_cast<std::size_t>(chosenLength));
  return length + static_cast<std::size_t>(chosenLength);
}

std::size_t WriteShortestDouble(double value, char* out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return static_cast<std::size_t>(std::to_chars(out, out + 32, value).ptr - out);
#else
  return WriteShortestDoubleByPrintf(value, out);
#endif
}
