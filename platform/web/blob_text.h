// Blobs as text: the browser's storage keeps text only, so every blob is stored as two hex digits
// per byte. Stored text may have been cut, edited by hand or copied with a newline; reading keeps
// what a file with the same damage would give. Plain code, tested natively.
#pragma once

#include <cstddef>
#include <span>

#include "platform/storage.h"

// The hex text of bytes and a closing zero; out must hold 2 * bytes.size() + 1 characters.
void EncodeHex(std::span<const unsigned char> bytes, std::span<char> out);

// Decodes the stored text of a blob into buffer, as a file of those bytes would be read:
//  - Whole: the text ends, or the buffer is full (the rest is ignored, as the bytes of a longer
//    file are); blank characters at the end of the text (a newline) do not count;
//  - Partial: a character that is not a hex digit, or half a byte at the end, stops the decoding;
//    the bytes before it are given;
//  - Unreadable: that happened before the first byte.
// Load's Place is left to the caller; Cause says where the text is damaged.
TBlobLoad DecodeBlobText(const char* text, std::span<unsigned char> buffer);
