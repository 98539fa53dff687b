// Bitmap headers: a BMP file's header is checked against the file's size before the picture is
// decoded, so that no damaged or absurd file loads silently or takes all the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>

// A picture file that cannot be used. The message names the file and what is wrong.
class BitmapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most bytes of a file the check reads: the file header, the largest info header and the
// three colour masks that may follow a short one.
inline constexpr std::size_t BitmapHeaderBytes = 14 + 124 + 12;
// The largest sheet a picture may be; the game's biggest is 450 x 2100.
inline constexpr int64_t MaxSheetSide = 16384;
inline constexpr int64_t MaxSheetPixels = int64_t{1} << 24;

// Why a BMP must not be decoded, or nullptr when it may be. head holds the file's first bytes (up
// to BitmapHeaderBytes); fileSize is the whole file's. A file that does not begin with "BM" is left
// to the decoder to refuse.
const char* BitmapHeaderProblem(std::span<const uint8_t> head, uint64_t fileSize);

// Called when a picture is loaded. Opens the file for decoding after checking it: a regular file
// (a named pipe is refused without waiting for a writer) whose header fits it. Throws BitmapError
// naming the file otherwise. The caller closes the file.
FILE* OpenCheckedBitmap(const std::string& path);
