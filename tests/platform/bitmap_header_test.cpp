// Bitmap headers: every kind of BMP the reader knows loads, and damaged, empty, absurd and
// non-regular files are refused before decoding, each refusal naming the file.
#include "platform/bitmap_header.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Writes value little-endian into count bytes from at, dropping the higher bytes: Put(b, 2,
// 0x0102, 2) sets b[2] = 0x02 and b[3] = 0x01. The vector must already reach at + count.
void Put(TBytes& bytes, std::size_t at, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The picture every bitmap below holds: red, green on top; blue, white below.
constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;

struct TKind {
  const char* Name;
  uint32_t HeaderSize;  // 12 is the OS/2 header with 16-bit sizes
  uint32_t Bits;        // 24, or 32 with colour masks
};

// A 2 x 2 bitmap of this kind, rows stored bottom up.
TBytes MakeBitmap(const TKind& kind) {
  const bool masks = kind.Bits == 32;
  // A 40-byte header at 32 bits needs the three 4-byte masks right after it; the larger headers
  // carry them inside.
  const uint32_t maskBytes = masks && kind.HeaderSize == 40 ? 12 : 0;
  const uint32_t offset = 14 + kind.HeaderSize + maskBytes;
  // Rows are padded to 4 bytes: at 24 bits a row of two pixels is 6 bytes, (6 + 3) / 4 * 4 = 8; at
  // 32 bits it is 8 already. The OS/2 kind so has its pixels at 26 and 42 bytes in all.
  const uint32_t rowBytes = (2 * kind.Bits / 8 + 3) / 4 * 4;
  TBytes bytes(offset + 2 * rowBytes, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  // The file's total size goes at 2 and the pixels' offset at 10; the header starts at 14 with its
  // own size.
  Put(bytes, 2, static_cast<uint32_t>(bytes.size()), 4);
  Put(bytes, 10, offset, 4);
  Put(bytes, 14, kind.HeaderSize, 4);
  // The OS/2 header holds width, height, planes and bits as 16-bit fields; the others use 32-bit
  // width and height and add the compression at 30, 3 when masks follow.
  if (kind.HeaderSize == 12) {
    Put(bytes, 18, 2, 2);
    Put(bytes, 20, 2, 2);
    Put(bytes, 22, 1, 2);
    Put(bytes, 24, kind.Bits, 2);
  } else {
    Put(bytes, 18, 2, 4);
    Put(bytes, 22, 2, 4);
    Put(bytes, 26, 1, 2);
    Put(bytes, 28, kind.Bits, 2);
    Put(bytes, 30, masks ? 3 : 0, 4);
    if (masks) {  // after a 40-byte header, else inside the header at the same place
      Put(bytes, 54, 0xFF0000, 4);
      Put(bytes, 58, 0x00FF00, 4);
      Put(bytes, 62, 0x0000FF, 4);
    }
  }
  // Stored bottom row first, so the row read second is the top of the picture. Put lays 0xFF0000
  // down as 00 00 FF, the file's blue-green-red order; at 32 bits the fourth byte stays 0.
  const uint32_t rows[2][2] = {{Blue, White}, {Red, Green}};
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 2; ++x) {
      Put(bytes, offset + row * rowBytes + x * (kind.Bits / 8), rows[row][x], kind.Bits / 8);
    }
  }
  return bytes;
}

const TKind Kinds[] = {
    {"OS/2 header, 24 bits", 12, 24},
    {"info header, 24 bits", 40, 24},
    {"info header, 32 bits with masks", 40, 32},
    {"version 4 header, 32 bits with masks", 108, 32},
    {"version 5 header, 24 bits", 124, 24},
};

// A path in the temporary folder, removed again by the destructor.
class TempPath {
 public:
  // The process id keeps test processes running at once apart; anything left at the path by an
  // earlier run is removed first.
  explicit TempPath(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("tarvolin-bitmap-" + std::to_string(getpid()) + "-" + name)) {
    std::filesystem::remove_all(path_);
  }
  ~TempPath() { std::filesystem::remove_all(path_); }
  std::string Path() const { return path_.string(); }
  void Write(const TBytes& bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

// The message of the refusal, or "" when the file loaded.
std::string Refusal(const std::string& path) {
  PictureSurface sheet;
  // Only a BitmapError counts as a refusal; any other exception escapes and fails the test.
  try {
    sheet.LoadFromFile(path);
  } catch (const BitmapError& error) {
    return error.what();
  }
  return "";
}

TEST(BitmapHeader, EveryKindTheReaderKnowsLoadsWhole) {
  const TempPath file("whole.bmp");
  for (const TKind& kind : Kinds) {
    SCOPED_TRACE(kind.Name);
    file.Write(MakeBitmap(kind));
    PictureSurface sheet;
    ASSERT_NO_THROW(sheet.LoadFromFile(file.Path()));
    ASSERT_EQ(sheet.Width(), 2);
    ASSERT_EQ(sheet.Height(), 2);
    // (0, 0) is the top left, so the row stored last must come out first.
    EXPECT_EQ(sheet.At(0, 0), Rgb565(255, 0, 0));
    EXPECT_EQ(sheet.At(1, 0), Rgb565(0, 255, 0));
    EXPECT_EQ(sheet.At(0, 1), Rgb565(0, 0, 255));
    EXPECT_EQ(sheet.At(1, 1), Rgb565(255, 255, 255));
  }
}

TEST(BitmapHeader, EveryKindCutShortIsRefused) {
  const TempPath file("cut.bmp");
  for (const TKind& kind : Kinds) {
    SCOPED_TRACE(kind.Name);
    // At 24 bits one byte takes only padding of the last row and seven reach its pixels; at 32
    // bits both cut pixels. Either way the file is shorter than its header says.
    for (const std::size_t dropped : {std::size_t{1}, std::size_t{7}}) {
      TBytes bytes = MakeBitmap(kind);
      bytes.resize(bytes.size() - dropped);
      file.Write(bytes);
      const std::string refusal = Refusal(file.Path());
      // The message must begin with the path and a colon.
      EXPECT_EQ(refusal.rfind(file.Path() + ": ", 0), 0u) << refusal;
      EXPECT_NE(refusal.find("cut short"), std::string::npos) << refusal;
    }
  }
}

TEST(BitmapHeader, DamagedHeadersAreRefusedBeforeDecoding) {
  struct TCase {
    const char* Name;
    std::function<void(TBytes&)> Damage;  // of a whole 24-bit bitmap with an info header
    const char* Reason;
  };
  // Each damage spoils one field of a whole bitmap; a negative width and INT_MIN as height, which
  // has no positive counterpart in 32 bits, must be refused as well.
  const TCase cases[] = {
      {"zero width", [](TBytes& b) { Put(b, 18, 0, 4); }, "empty"},
      {"zero height", [](TBytes& b) { Put(b, 22, 0, 4); }, "empty"},
      {"negative width", [](TBytes& b) { Put(b, 18, static_cast<uint32_t>(-2), 4); }, "empty"},
      {"232 x 1048580 in 172 bytes, with masks",
       [](TBytes& b) {
         // Claims 232 * 1048580 = 243,270,560 pixels, 973,082,240 bytes at 32 bits, in a file of
         // 172; the reason wanted is too large, not cut short.
         b.resize(172);
         Put(b, 18, 232, 4);
         Put(b, 22, 1048580, 4);
         Put(b, 28, 32, 2);
         Put(b, 30, 3, 4);
       },
       "too large"},
      {"the lowest height", [](TBytes& b) { Put(b, 22, static_cast<uint32_t>(INT_MIN), 4); },
       "too large"},
      {"an unknown header size", [](TBytes& b) { Put(b, 14, 20, 4); }, "header"},
      {"no room for the header", [](TBytes& b) { b.resize(30); }, "cut short"},
      {"seven bits per pixel", [](TBytes& b) { Put(b, 28, 7, 2); }, "bits per pixel"},
      {"run-length coded beyond the file",
       [](TBytes& b) {
         // Eight bits with compression 1, run-length coding, and 4000 as the image's byte size,
         // far past the 70 bytes the file holds.
         Put(b, 28, 8, 2);
         Put(b, 30, 1, 4);
         Put(b, 34, 4000, 4);
       },
       "cut short"},
      {"an unknown compression", [](TBytes& b) { Put(b, 30, 9, 4); }, "compression"},
  };
  const TempPath file("damaged.bmp");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes bytes = MakeBitmap({"", 40, 24});
    c.Damage(bytes);
    file.Write(bytes);
    const std::string refusal = Refusal(file.Path());
    EXPECT_EQ(refusal.rfind(file.Path() + ": ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find(c.Reason), std::string::npos) << refusal;
  }
}

// A named pipe would wait for a writer forever; a directory reads as nothing.
TEST(BitmapHeader, AnythingButARegularFileIsRefusedWithoutWaiting) {
  const TempPath pipe("pipe.bmp");
  ASSERT_EQ(mkfifo(pipe.Path().c_str(), 0644), 0);
  const TempPath folder("folder.bmp");
  std::filesystem::create_directory(folder.Path());
  for (const std::string& path : {pipe.Path(), folder.Path()}) {
    const std::string refusal = Refusal(path);
    EXPECT_EQ(refusal, path + ": not a regular file");
  }
}

}  // namespace
