// Picture surfaces: loading bitmaps into 16-bit pixels, and the two ways of drawing one picture
// onto another, colour-keyed and additive.
#include "platform/surface.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_NO_SIMD
#include "platform/bitmap_header.h"
#include "platform/speed_paths.h"
#include "platform/stb.h"

PictureSurface::PictureSurface(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0) {}

void PictureSurface::LoadFromFile(const std::string& path) {
  int width = 0;
  int height = 0;
  int channels = 0;
  FILE* file = OpenCheckedBitmap(path);
  stbi_uc* rgb = stbi_load_from_file(file, &width, &height, &channels, 3);
  std::fclose(file);
  if (rgb == nullptr) {
    throw BitmapError(path + ": not a readable bitmap (" + stbi_failure_reason() + ")");
  }
  LoadFromRgb(width, height, rgb);
  stbi_image_free(rgb);
}

void PictureSurface::LoadFromRgb(int width, int height, const uint8_t* rgb) {
  width_ = width;
  height_ = height;
  pixels_.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    pixels_[i] = Rgb565(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  }
  BuildOpaqueRuns();  // here, so that drawing from this picture never allocates
}

void PictureSurface::SetTransparentColour(unsigned r, unsigned g, unsigned b) {
  key_ = Rgb565(r, g, b);
  BuildOpaqueRuns();
}

void PictureSurface::FillRect(TRect area, TPixel colour) {
  area.Left = std::max(area.Left, 0);
  area.Top = std::max(area.Top, 0);
  area.Right = std::min(area.Right, width_);
  area.Bottom = std::min(area.Bottom, height_);
  if (area.Right <= area.Left || area.Bottom <= area.Top) return;
  const auto count = static_cast<size_t>(area.Right - area.Left);
  const auto low = static_cast<unsigned char>(colour & 0xFF);
  for (int y = area.Top; y < area.Bottom; ++y) {
    if (low == colour >> 8) {  // black and every grey of this kind: a plain byte fill
      std::memset(Row(y) + area.Left, low, count * sizeof(TPixel));
    } else {
      std::fill_n(Row(y) + area.Left, count, colour);
    }
  }
}

void PictureSurface::Fill(TPixel colour) {
  runsStale_ = true;
  if (pixels_.empty()) return;
  const auto low = static_cast<unsigned char>(colour & 0xFF);
  if (low == colour >> 8) {  // black and every grey of this kind: a plain byte fill
    std::memset(pixels_.data(), low, pixels_.size() * sizeof(TPixel));
    return;
  }
  // any other colour: one row by hand, then copies of it
  std::fill_n(pixels_.data(), width_, colour);
  for (int y = 1; y < height_; ++y) std::memcpy(Row(y), Row(0), sizeof(TPixel) * width_);
}

void PictureSurface::BuildOpaqueRuns() const {
  runs_.clear();
  rowRunStart_.assign(static_cast<size_t>(height_) + 1, 0);
  for (int y = 0; y < height_; ++y) {
    rowRunStart_[y] = static_cast<uint32_t>(runs_.size());
    const TPixel* row = Row(y);
    int x = 0;
    while (x < width_) {
      while (x < width_ && row[x] == key_) ++x;
      const int start = x;
      while (x < width_ && row[x] != key_) ++x;
      if (x > start) {
        runs_.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(x - start)});
      }
    }
  }
  rowRunStart_[height_] = static_cast<uint32_t>(runs_.size());
  runsStale_ = false;
  static std::atomic<uint64_t> builtRuns{0};
  version_ = ++builtRuns;
}

std::span<const PictureSurface::OpaqueRun> PictureSurface::OpaqueRuns(int y) const {
  RefreshOpaqueRuns();
  return {runs_.data() + rowRunStart_[y], runs_.data() + rowRunStart_[y + 1]};
}

uint64_t PictureSurface::Version() const {
  RefreshOpaqueRuns();
  return version_;
}

namespace {

// Copies count pixels. Runs of a sprite row are mostly short, so these are moved with a few
// overlapping fixed-size copies the compiler turns into plain loads and stores, not a call.
template <size_t Bytes>
void CopyBlock(void* to, const void* from) {
  unsigned char block[Bytes];
  std::memcpy(block, from, Bytes);
  std::memcpy(to, block, Bytes);
}

[[gnu::always_inline]] inline void CopyPixels(TPixel* to, const TPixel* from, size_t count) {
  const size_t bytes = count * sizeof(TPixel);
  unsigned char* out = reinterpret_cast<unsigned char*>(to);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(from);
  if (bytes > 64) {
    std::memcpy(out, in, bytes);
  } else if (bytes >= 32) {
    CopyBlock<32>(out, in);
    CopyBlock<32>(out + bytes - 32, in + bytes - 32);
  } else if (bytes >= 16) {
    CopyBlock<16>(out, in);
    CopyBlock<16>(out + bytes - 16, in + bytes - 16);
  } else if (bytes >= 8) {
    CopyBlock<8>(out, in);
    CopyBlock<8>(out + bytes - 8, in + bytes - 8);
  } else if (bytes >= 4) {
    CopyBlock<4>(out, in);
    CopyBlock<4>(out + bytes - 4, in + bytes - 4);
  } else if (bytes == 2) {
    *to = *from;
  }
}

}  // namespace

bool PictureSurface::Clip(int& x, int& y, const PictureSurface& src, TRect& source) const {
  // The source rectangle first stays inside its own surface...
  if (source.Left < 0) {
    x -= source.Left;
    source.Left = 0;
  }
  if (source.Top < 0) {
    y -= source.Top;
    source.Top = 0;
  }
  source.Right = std::min(source.Right, src.width_);
  source.Bottom = std::min(source.Bottom, src.height_);
  // ...then the destination inside this one.
  if (x < 0) {
    source.Left -= x;
    x = 0;
  }
  if (y < 0) {
    source.Top -= y;
    y = 0;
  }
  source.Right = std::min(source.Right, source.Left + (width_ - x));
  source.Bottom = std::min(source.Bottom, source.Top + (height_ - y));
  return source.Right > source.Left && source.Bottom > source.Top;
}

template <typename SpanAction>
void PictureSurface::ForEachOpaqueSpan(int x, int y, const PictureSurface& src, TRect source,
                                       SpanAction action) {
  if (!Clip(x, y, src, source)) return;
  src.RefreshOpaqueRuns();
  // a source column sx lands on column sx + shift of this surface
  const int shift = x - source.Left;
  const OpaqueRun* runs = src.runs_.data();
  for (int sy = source.Top; sy < source.Bottom; ++sy) {
    const TPixel* from = src.Row(sy);
    TPixel* to = Row(y + sy - source.Top);
    // a row of a wide sheet holds the runs of many cells: skip to the first that reaches the
    // rectangle, and stop at the first that begins right of it
    const OpaqueRun* run = std::partition_point(
        runs + src.rowRunStart_[sy], runs + src.rowRunStart_[sy + 1],
        [&source](const OpaqueRun& r) { return r.Start + r.Length <= source.Left; });
    const OpaqueRun* rowEnd = runs + src.rowRunStart_[sy + 1];
    for (; run != rowEnd && run->Start < source.Right; ++run) {
      const int start = std::max<int>(run->Start, source.Left);
      const int end = std::min<int>(run->Start + run->Length, source.Right);
      action(from + start, to + start + shift, end - start);
    }
  }
}

template <typename PixelAction>
void PictureSurface::ForEachOpaquePixel(int x, int y, const PictureSurface& src, TRect source,
                                        PixelAction action) {
  if (!Clip(x, y, src, source)) return;
  for (int sy = source.Top; sy < source.Bottom; ++sy) {
    const TPixel* from = src.pixels_.data() + static_cast<size_t>(sy) * src.width_;
    TPixel* to = pixels_.data() + static_cast<size_t>(y + sy - source.Top) * width_;
    for (int sx = source.Left; sx < source.Right; ++sx) {
      if (from[sx] != src.key_) action(from[sx], to[x + sx - source.Left]);
    }
  }
}

#if defined(__SSE2__)
namespace {

constexpr int PixelsPerBlock = 8;
// Sprites up to this width are copied by masks: their rows break into many short runs.
constexpr int MaskedCopyWidth = 64;

// One block of eight pixels as the copy leaves it: the source where it is not the key, the
// target where it is.
inline __m128i MaskedBlock(const TPixel* from, const TPixel* to, __m128i key) {
  const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
  const __m128i isKey = _mm_cmpeq_epi16(pixels, key);
  return _mm_or_si128(_mm_and_si128(isKey, target), _mm_andnot_si128(isKey, pixels));
}

// A row of count >= 8 pixels in blocks of eight. The last block ends at the row's end and may
// overlap the one before; it is worked out before anything of the row is stored, so it sees the
// target as it was (and a load never waits for an overlapping store).
inline void CopyRowMasked(TPixel* to, const TPixel* from, int count, __m128i key) {
  const int last = count - PixelsPerBlock;
  const __m128i lastBlock = MaskedBlock(from + last, to + last, key);
  for (int i = 0; i < last; i += PixelsPerBlock) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), MaskedBlock(from + i, to + i, key));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + last), lastBlock);
}

}  // namespace
#endif

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

constexpr int PixelsPerWideBlock = 32;
// Sprites up to this width are copied by wide masks: explosions too, not only fields and glyphs.
constexpr int WideMaskedCopyWidth = 128;

bool ProcessorHasWideMasks() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}

// The first count pixels of a block of 32 (all of them from 32 on).
[[gnu::target("avx512f,avx512bw")]] __mmask32 FirstPixels(int count) {
  return count >= PixelsPerWideBlock ? ~__mmask32{0} : (__mmask32{1} << count) - 1;
}

// Rows of up to WideMaskedCopyWidth pixels, 32 at a time: the store's own mask leaves the key
// pixels out, so the target is never read, and the masked loads touch no pixel outside the
// rectangle.
[[gnu::target("avx512f,avx512bw")]] void CopyRowsByWideMasks(TPixel* to, size_t toStride,
                                                             const TPixel* from, size_t fromStride,
                                                             int count, int rows, TPixel key) {
  const __m512i keys = _mm512_set1_epi16(static_cast<short>(key));
  const int last = (count - 1) / PixelsPerWideBlock * PixelsPerWideBlock;
  const __mmask32 lastPixels = FirstPixels(count - last);
  for (int row = 0; row < rows; ++row, to += toStride, from += fromStride) {
    for (int i = 0; i <= last; i += PixelsPerWideBlock) {
      const __mmask32 inside = i == last ? lastPixels : ~__mmask32{0};
      const __m512i pixels = _mm512_maskz_loadu_epi16(inside, from + i);
      _mm512_mask_storeu_epi16(to + i, _mm512_mask_cmpneq_epi16_mask(inside, pixels, keys), pixels);
    }
  }
}

}  // namespace

bool PictureSurface::CopyKeyedByWideMasks(int x, int y, const PictureSurface& src, TRect source) {
  const int width = std::min(source.Right, src.width_) - std::max(source.Left, 0);
  if (width > WideMaskedCopyWidth || SpeedPaths() != TSpeedPaths::All || !ProcessorHasWideMasks()) {
    return false;
  }
  if (Clip(x, y, src, source)) {
    CopyRowsByWideMasks(Row(y) + x, static_cast<size_t>(width_), src.Row(source.Top) + source.Left,
                        static_cast<size_t>(src.width_), source.Right - source.Left,
                        source.Bottom - source.Top, src.key_);
  }
  return true;
}
#else
bool PictureSurface::CopyKeyedByWideMasks(int, int, const PictureSurface&, TRect) {
  return false;
}
#endif

void PictureSurface::CopyKeyed(int x, int y, const PictureSurface& src, TRect source) {
  if (!SpeedPathsOn()) {
    ForEachOpaquePixel(x, y, src, source, [](TPixel from, TPixel& to) { to = from; });
    return;
  }
  if (CopyKeyedByWideMasks(x, y, src, source)) return;
#if defined(__SSE2__)
  const int width = std::min(source.Right, src.width_) - std::max(source.Left, 0);
  if (width >= PixelsPerBlock && width <= MaskedCopyWidth) {
    if (!Clip(x, y, src, source)) return;
    const int count = source.Right - source.Left;
    if (count >= PixelsPerBlock) {
      const __m128i key = _mm_set1_epi16(static_cast<short>(src.key_));
      for (int sy = source.Top; sy < source.Bottom; ++sy) {
        CopyRowMasked(Row(y + sy - source.Top) + x, src.Row(sy) + source.Left, count, key);
      }
      return;
    }
  }
#endif
  ForEachOpaqueSpan(x, y, src, source, [](const TPixel* from, TPixel* to, int count) {
    CopyPixels(to, from, static_cast<size_t>(count));
  });
}

void PictureSurface::Copy(int x, int y, const PictureSurface& src, TRect source) {
  if (!Clip(x, y, src, source)) return;
  const auto count = static_cast<size_t>(source.Right - source.Left);
  for (int sy = source.Top; sy < source.Bottom; ++sy) {
    CopyPixels(Row(y + sy - source.Top) + x, src.Row(sy) + source.Left, count);
  }
}

void PictureSurface::AddBlend(int x, int y, const PictureSurface& src, TRect source, int strength) {
  strength = std::clamp(strength, 0, 255);
  if (strength == 0) return;
  const auto scale = [strength](unsigned channel) {
    return (channel * static_cast<unsigned>(strength) + 127) / 255;
  };
  const auto blend = [&scale](TPixel s, TPixel& d) {
    const unsigned red = std::min(31u, (d >> 11) + scale(s >> 11));
    const unsigned green = std::min(63u, ((d >> 5) & 63u) + scale((s >> 5) & 63u));
    const unsigned blue = std::min(31u, (d & 31u) + scale(s & 31u));
    d = static_cast<TPixel>((red << 11) | (green << 5) | blue);
  };
  if (!SpeedPathsOn()) {
    ForEachOpaquePixel(x, y, src, source, blend);
    return;
  }
  ForEachOpaqueSpan(x, y, src, source, [&blend](const TPixel* from, TPixel* to, int count) {
    for (int i = 0; i < count; ++i) blend(from[i], to[i]);
  });
}
