// Clips: the record replayed with drawing, each shown tick's frame widened to RGB, scaled, and
// handed to libwebp's animation encoder; a frame equal to the one before only lengthens it.
#include "app/runner/runner_clip.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "app/harness/headless_game.h"
#include "app/replay/player.h"
#include "app/replay/record.h"
#include "app/replay/record_file.h"
#include "platform/memory_storage.h"

namespace {

// One tick's length; it turns tick counts into clip time and is the timestamp step of each sampled
// tick.
constexpr int TickMilliseconds = 33;
// 20000 / 33 truncates to 606 ticks.
constexpr int64_t DefaultClipTicks = 20 * 1000 / TickMilliseconds;  // the last 20 seconds
constexpr float ClipQuality = 80.0f;  // lossy: the lit floor's gradients would grow lossless
constexpr double MinScale = 0.1;
constexpr double MaxScale = 4.0;
constexpr int MaxSpeed = 1000;

// Stretches a 5- or 6-bit channel to 8 bits by repeating its top bits in the low ones, so full
// scale reaches 255: 31 with 5 bits gives 248 | 7 = 255, 63 with 6 bits gives 252 | 3 = 255, and 0
// stays 0.
uint8_t Widen(unsigned value, unsigned bits) {
  return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

// The frame as RGBA at width x height, each pixel taken from the nearest source pixel.
void ScaleFrame(const PictureSurface& frame, int width, int height, std::vector<uint8_t>& rgba) {
  rgba.resize(static_cast<size_t>(width) * height * 4);
  uint8_t* out = rgba.data();
  for (int y = 0; y < height; ++y) {
    // Nearest source row by integer scaling: 600 source rows at height 300 make y 299 read row
    // 598; the min keeps the index inside the frame.
    const TPixel* row = frame.Row(std::min(frame.Height() - 1, y * frame.Height() / height));
    for (int x = 0; x < width; ++x) {
      // The shifts take red from bits 11-15, green from bits 5-10 and blue from bits 0-4 of each
      // pixel.
      const unsigned pixel = row[std::min(frame.Width() - 1, x * frame.Width() / width)];
      *out++ = Widen((pixel >> 11) & 0x1Fu, 5);
      *out++ = Widen((pixel >> 5) & 0x3Fu, 6);
      *out++ = Widen(pixel & 0x1Fu, 5);
      *out++ = 255;
    }
  }
}

struct TEncoderDeleter {
  void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

}  // namespace

TClipResult WriteClip(std::span<const uint8_t> bytes, const TClipOptions& options,
                      const std::string& out) {
  TClipResult result;
  TDecodedRecord record;
  const TRecordError error = DecodeRecord(bytes, record);
  if (!error.Ok()) {
    result.Problem = error.What;
    return result;
  }
  const int64_t end = record.Close.Figures.Ticks;
  // Without --to the clip ends at the game's last tick, and a larger --to is cut to it; without
  // --from it starts 606 ticks earlier, or at 0: end 5000 gives ticks 4394..5000.
  const int64_t to = options.To < 0 ? end : std::min(options.To, end);
  const int64_t from = options.From < 0 ? std::max<int64_t>(0, to - DefaultClipTicks) : options.From;
  // Only an explicit --from can land after the end, e.g. --from 6000 on a 5000-tick game.
  if (from > to) {
    result.Problem = "the clip would start at tick " + std::to_string(from) + ", after its end at " +
                     std::to_string(to) + " (the game has " + std::to_string(end) + " ticks)";
    return result;
  }
  // Scale is relative to 800x600: 0.5 gives 400x300.
  const int width = std::max(1, static_cast<int>(std::lround(800 * options.Scale)));
  const int height = std::max(1, static_cast<int>(std::lround(600 * options.Scale)));

  WebPAnimEncoderOptions animation;
  WebPConfig config;
  if (!WebPAnimEncoderOptionsInit(&animation) || !WebPConfigInit(&config)) {
    result.Problem = "libwebp does not match the version it was built for";
    return result;
  }
  // A loop count of 0 makes the animation repeat without end.
  animation.anim_params.loop_count = 0;
  config.quality = ClipQuality;
  config.method = 2;  // fast: a 20-second clip is made while one waits
  std::unique_ptr<WebPAnimEncoder, TEncoderDeleter> encoder(
      WebPAnimEncoderNew(width, height, &animation));
  WebPPicture picture;
  WebPPictureInit(&picture);
  picture.width = width;
  picture.height = height;
  picture.use_argb = 1;

  TMemoryStorage noWinners;
  TGameOptions game_options;
  game_options.FixedSeed = 1;
  THeadlessGame game(noWinners, game_options);
  TReplayPlayer player;
  player.TickForm = [&game] { game.Tick(); };
  if (!player.Start(game.Form, record)) {
    result.Problem = "the record cannot start: " + player.Problem();
    return result;
  }
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> shown;
  int timestamp = 0;
  bool ok = true;
  // tick 0 is the picture the START tick left; each later tick adds its own
  for (int64_t tick = 0; tick <= to && ok; ++tick) {
    if (tick > 0) player.Tick();
    // Ticks before from still run, because the replay reaches a tick only by playing each one
    // before it; from there every Speed-th tick is sampled: from 100 with speed 4 samples 100,
    // 104, 108.
    if (tick < from || (tick - from) % options.Speed != 0) continue;
    ScaleFrame(game.Backend.LastFrame(), width, height, rgba);
    // shown starts empty, so the first sampled frame is always added; a frame equal to the last
    // one added is skipped, and the earlier frame lasts until the next added timestamp.
    if (rgba != shown) {
      ok = WebPPictureImportRGBA(&picture, rgba.data(), width * 4) &&
           WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
      shown.swap(rgba);
      ++result.Frames;
    }
    // Each sampled tick adds 33 ms whether or not it made a frame, so speed N shows N ticks in
    // every 33 ms.
    timestamp += TickMilliseconds;
    ++result.Ticks;
  }
  WebPData data;
  WebPDataInit(&data);
  // The closing add, with no picture, at the final timestamp gives the last frame its duration
  // before the encoder assembles the file.
  ok = ok && WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) &&
       WebPAnimEncoderAssemble(encoder.get(), &data);
  // Freed before ok is checked, so the failing path and the writing path both release it.
  WebPPictureFree(&picture);
  if (!ok) {
    result.Problem = std::string("the WebP encoder failed: ") + WebPAnimEncoderGetError(encoder.get());
    WebPDataClear(&data);
    return result;
  }
  result.Bytes = data.size;
  if (!WriteRecordFile(out, {data.bytes, data.size})) result.Problem = "cannot write " + out;
  WebPDataClear(&data);
  return result;
}

namespace {

constexpr int ExitWritten = 0;
constexpr int ExitCannotMake = 1;
constexpr int ExitBadUsage = 2;

constexpr const char* ClipUsage =
    "usage: tarvolin-headless --clip FILE out.webp [--from T] [--to T] [--speed N] [--scale S]\n";

template <typename T>
bool ReadNumber(std::string_view text, T& value) {
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  // The whole text must be a number: "12x" and an empty value both fail.
  return error == std::errc() && end == last;
}

}  // namespace

int ClipMain(int argc, char** argv) {
  // argv holds the program, --clip, FILE and OUT, then name-value pairs, so a good call has an
  // even count of at least 4: "--clip a.rec b.webp --speed 2" makes 6.
  if (argc < 4 || argc % 2 != 0) {
    std::cerr << ClipUsage;
    return ExitBadUsage;
  }
  const std::string file = argv[2];
  const std::string out = argv[3];
  TClipOptions options;
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    bool good = false;
    // An unknown name leaves good false; a repeated option keeps its last value.
    if (name == "--from") good = ReadNumber(value, options.From) && options.From >= 0;
    if (name == "--to") good = ReadNumber(value, options.To) && options.To >= 0;
    if (name == "--speed")
      good = ReadNumber(value, options.Speed) && options.Speed >= 1 && options.Speed <= MaxSpeed;
    if (name == "--scale")
      good = ReadNumber(value, options.Scale) && options.Scale >= MinScale && options.Scale <= MaxScale;
    if (!good) {
      std::cerr << "tarvolin-headless: --clip: " << name << " " << value
                << " is not an option with a value in range (--from T, --to T: ticks from 0; "
                   "--speed N: 1.."
                << MaxSpeed << "; --scale S: " << MinScale << ".." << MaxScale << ")\n"
                << ClipUsage;
      return ExitBadUsage;
    }
  }
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!ReadRecordFile(file, bytes, problem)) {
    std::cerr << "tarvolin-headless: " << file << ": " << problem << '\n';
    return ExitBadUsage;
  }
  TDecodedRecord check;
  // A damaged record exits here with 2 like bad usage; WriteClip decodes it again, and its own
  // failures exit with 1.
  if (const TRecordError error = DecodeRecord(bytes, check); !error.Ok()) {
    std::cerr << "tarvolin-headless: " << file << ": " << error.What << '\n';
    return ExitBadUsage;
  }
  const TClipResult result = WriteClip(bytes, options, out);
  if (!result.Problem.empty()) {
    std::cerr << "tarvolin-headless: " << file << ": " << result.Problem << '\n';
    return ExitCannotMake;
  }
  std::cerr << "tarvolin-headless: " << out << ": " << result.Frames << " frames over "
            << result.Ticks << " ticks, " << result.Bytes << " bytes\n";
  return ExitWritten;
}
