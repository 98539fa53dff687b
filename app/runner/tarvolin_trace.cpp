// tarvolin-trace: runs a runner script and writes its golden trace, a hash of the state after
// every tick and of every frame and state the script asks for, one line each. Two runs that
// trace alike behaved alike, tick by tick and pixel by pixel.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>

#include "app/runner/runner.h"

namespace {

// 64-bit FNV-1a: small, stable across machines and builds.
class TFnv1a {
 public:
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001B3ULL;
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ULL;
};

uint64_t HashText(std::string_view text) {
  TFnv1a hash;
  hash.Add(text.data(), text.size());
  return hash.Value();
}

uint64_t HashPixels(const PictureSurface& frame) {
  TFnv1a hash;
  for (int y = 0; y < frame.Height(); ++y) {
    hash.Add(frame.Row(y), static_cast<size_t>(frame.Width()) * sizeof(TPixel));
  }
  return hash.Value();
}

class TTraceFile : public TRunTrace {
 public:
  explicit TTraceFile(std::ostream& out) : out_(out) {}

  void Tick(std::string_view stateJson) override { Line("tick", ++ticks_, HashText(stateJson)); }
  void Frame(std::string_view file, const PictureSurface& frame) override {
    Line("frame", file, HashPixels(frame));
  }
  void State(std::string_view file, std::string_view stateJson) override {
    Line("state", file, HashText(stateJson));
  }

 private:
  template <typename Name>
  void Line(std::string_view what, const Name& name, uint64_t hash) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    out_ << what << ' ' << name << ' ' << hex << '\n';
  }

  std::ostream& out_;
  int ticks_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tarvolin-trace SCRIPT TRACE\n";
    return 2;
  }
  std::ofstream out(argv[2]);
  if (!out) {
    std::cerr << "tarvolin-trace: cannot write " << argv[2] << '\n';
    return 2;
  }
  TTraceFile trace(out);
  char* runnerArgs[] = {argv[0], argv[1], nullptr};
  const int status = RunnerMain(2, runnerArgs, &trace);
  out.close();
  if (!out) {
    std::cerr << "tarvolin-trace: cannot write " << argv[2] << '\n';
    return 2;
  }
  return status;
}
