// Blobs as hex text: written by every save of the browser's storage, read by every load.
#include "platform/web/blob_text.h"

#include <cstring>

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// Upper-case digits are read too, though EncodeHex writes only lower case; -1 marks any other
// character as damage.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

void EncodeHex(std::span<const unsigned char> bytes, std::span<char> out) {
  std::size_t at = 0;
  for (const unsigned char byte : bytes) {
    out[at++] = HexDigits[byte >> 4];
    out[at++] = HexDigits[byte & 0x0F];
  }
  // The closing zero is written even for no bytes, so out always needs at least one character.
  out[at] = '\0';
}

TBlobLoad DecodeBlobText(const char* text, std::span<unsigned char> buffer) {
  TBlobLoad load;
  load.State = TBlobState::Whole;
  // Trailing blanks are cut first, so a copied newline is not taken for half a byte.
  std::size_t length = std::strlen(text);
  while (length > 0 && Blank(text[length - 1])) --length;
  for (std::size_t at = 0; at < length && load.Size < buffer.size(); at += 2) {
    const int high = HexValue(text[at]);
    // An odd length leaves the last digit without a partner: low is -1.
    const int low = at + 1 < length ? HexValue(text[at + 1]) : -1;
    if (high < 0 || low < 0) {
      // "4g" fails at its first pair, so it is Unreadable; "41g0" gives one byte, so it is
      // Partial.
      load.State = load.Size > 0 ? TBlobState::Partial : TBlobState::Unreadable;
      load.Cause = "the stored text is damaged";
      break;
    }
    buffer[load.Size++] = static_cast<unsigned char>(high * 16 + low);
  }
  return load;
}
