// Fuzzes the bitmap loader: any bytes as a picture file either load or are refused with a
// BitmapError; nothing else may escape, and nothing may read or write out of bounds.
#include <cstdint>

#include "platform/surface.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The loader reads from a file, as the game does.
constexpr const char* InputFile = "sheet.bmp";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  EnterScratchDirectory("tarvolin-fuzz-bitmap", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput(InputFile, data, size);
  PictureSurface surface;
  try {
    surface.LoadFromFile(InputFile);
  } catch (const BitmapError& error) {
    const std::string_view message = error.what();
    if (message.find(InputFile) == std::string_view::npos) {
      Finding("a refusal that does not name the file: " + std::string(message));
    }
  }
  return 0;
}
