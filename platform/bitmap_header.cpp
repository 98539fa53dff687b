// Bitmap headers: checked once per picture when the game loads its art, before decoding.
#include "platform/bitmap_header.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t CoreHeaderSize = 12;  // the OS/2 header: 16-bit width and height
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t MasksSize = 12;  // red, green and blue masks after an info header

enum : uint32_t { PlainRgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// Reads count bytes from offset at, with the lowest address least significant, by walking back
// from the last byte: bytes 0x36 0x04 give 0x0436. There is no bounds check, so callers read only
// offsets that their length checks have covered.
uint32_t LittleEndian(std::span<const uint8_t> bytes, std::size_t at, std::size_t count) {
  uint32_t value = 0;
  for (std::size_t i = count; i-- > 0;) value = (value << 8) | bytes[at + i];
  return value;
}

bool KnownHeaderSize(uint32_t size) {
  // core, info, the two versions with masks inside, version 4 and version 5
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool KnownDepth(uint32_t bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
         bitsPerPixel == 24 || bitsPerPixel == 32;
}

// What the header declares; the sizes are taken wide, so no arithmetic on them overflows.
struct TBitmapHeader {
  uint64_t PixelOffset = 0;
  uint64_t HeaderSize = 0;
  int64_t Width = 0;
  int64_t Height = 0;  // negative for rows stored top down
  uint32_t BitsPerPixel = 0;
  uint32_t Compression = PlainRgb;
  uint64_t ImageSize = 0;  // the size of compressed pixel data
};

// Expects head to hold the file header and the whole info header, which BitmapHeaderProblem checks
// before the call. Core fields are unsigned 16-bit, so a core height is never negative and never
// top down.
TBitmapHeader ReadHeader(std::span<const uint8_t> head, uint32_t headerSize) {
  TBitmapHeader header;
  header.PixelOffset = LittleEndian(head, 10, 4);
  header.HeaderSize = headerSize;
  if (headerSize == CoreHeaderSize) {
    header.Width = LittleEndian(head, 18, 2);
    header.Height = LittleEndian(head, 20, 2);
    header.BitsPerPixel = LittleEndian(head, 24, 2);
    return header;
  }
  // The cast to int32_t keeps the sign, so a stored height of -600 arrives as -600 in the 64-bit
  // field.
  header.Width = static_cast<int32_t>(LittleEndian(head, 18, 4));
  header.Height = static_cast<int32_t>(LittleEndian(head, 22, 4));
  header.BitsPerPixel = LittleEndian(head, 28, 2);
  header.Compression = LittleEndian(head, 30, 4);
  header.ImageSize = LittleEndian(head, 34, 4);
  return header;
}

// The bytes the pixel rows take, each row padded to four bytes.
uint64_t PixelBytes(const TBitmapHeader& header) {
  const auto width = static_cast<uint64_t>(header.Width);
  const auto rows = static_cast<uint64_t>(header.Height < 0 ? -header.Height : header.Height);
  // Each row rounds up to whole 32-bit words: width 450 at 24 bits is 10800 bits, (10800 + 31) /
  // 32 = 338 words or 1352 bytes, and 2100 rows take 2,839,200 bytes.
  return (width * header.BitsPerPixel + 31) / 32 * 4 * rows;
}

}  // namespace

const char* BitmapHeaderProblem(std::span<const uint8_t> head, uint64_t fileSize) {
  if (head.size() < 2 || head[0] != 'B' || head[1] != 'M') return nullptr;
  // Eighteen bytes are needed to read the header size at offset 14.
  if (head.size() < FileHeaderSize + 4) return "the file is cut short";
  const uint32_t headerSize = LittleEndian(head, 14, 4);
  if (!KnownHeaderSize(headerSize)) return "an unknown kind of bitmap header";
  // The largest known header, 124 bytes, needs 138 bytes, which is within the BitmapHeaderBytes
  // the caller reads.
  if (head.size() < FileHeaderSize + headerSize) return "the file is cut short";
  const TBitmapHeader header = ReadHeader(head, headerSize);

  if (header.Width <= 0 || header.Height == 0) return "the picture is empty";
  const int64_t rows = header.Height < 0 ? -header.Height : header.Height;
  // Both sides are checked to be at most 16384 before the product is taken, so the product stays
  // far inside int64_t. For example, 450 x 2100 is 945,000, under the 16,777,216 pixel limit.
  if (header.Width > MaxSheetSide || rows > MaxSheetSide || header.Width * rows > MaxSheetPixels) {
    return "the picture is too large";
  }
  if (!KnownDepth(header.BitsPerPixel)) return "an unsupported number of bits per pixel";

  uint64_t dataEnd = 0;
  switch (header.Compression) {
    case PlainRgb:
    case BitFields:
    case AlphaBitFields: {
      uint64_t headerEnd = FileHeaderSize + header.HeaderSize;
      // A 40-byte info header with bit-field compression is followed by the three masks, so the
      // header ends at 14 + 40 + 12 = 66; the larger headers carry the masks inside.
      if (header.HeaderSize == InfoHeaderSize && header.Compression != PlainRgb) {
        headerEnd += MasksSize;
      }
      if (headerEnd > fileSize) return "the file is cut short";
      dataEnd = header.PixelOffset + PixelBytes(header);
      break;
    }
    case Rle8:
    case Rle4:
      // The size of run-length data does not follow from the dimensions, so the header's own
      // ImageSize is used, and a zero there is refused.
      dataEnd = header.PixelOffset + header.ImageSize;
      if (header.ImageSize == 0) return "the file is cut short";
      break;
    default:
      return "an unsupported compression";
  }
  if (dataEnd > fileSize) return "the file is cut short";
  return nullptr;
}

FILE* OpenCheckedBitmap(const std::string& path) {
  // non-blocking, so that a named pipe cannot hold up the start
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) throw BitmapError(path + ": " + std::strerror(errno));
  struct stat status {};
  // Until fdopen succeeds, the descriptor belongs to no FILE, so each failure closes it by hand
  // before throwing.
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    throw BitmapError(path + ": not a regular file");
  }
  FILE* file = fdopen(descriptor, "rb");
  if (file == nullptr) {
    const int failure = errno;
    close(descriptor);
    throw BitmapError(path + ": " + std::strerror(failure));
  }
  std::array<uint8_t, BitmapHeaderBytes> head{};
  // A short file gives fewer bytes; the span passes only count of them, so the checks see only
  // what was actually read.
  const std::size_t count = std::fread(head.data(), 1, head.size(), file);
  // The decoder then starts reading from the first byte again.
  std::rewind(file);
  const char* problem =
      BitmapHeaderProblem({head.data(), count}, static_cast<uint64_t>(status.st_size));
  if (problem != nullptr) {
    std::fclose(file);
    throw BitmapError(path + ": not a readable bitmap (" + problem + ")");
  }
  return file;
}
