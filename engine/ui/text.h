// Bitmap font text: QueueText turns a string into glyph entries of the per-tick text queue, which
// the scene drawing draws on top of everything. The queue is emptied at the start of every tick.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/text1252.h"

inline constexpr int TextQueueCapacity = 10000;

// The six fonts, by the look of their sheets: three small 7-pixel fonts, two 15-pixel fonts and
// one 30-pixel font. 0 and 5 are no fonts.
enum : int {
  FontSmallGreen = 1,
  FontMediumGreen = 2,
  FontLargeGold = 3,
  FontMediumBlue = 4,
  FontSmallDark = 6,
  FontSmallBright = 7,
};

// Glyph sheets hold 10 cells per row; glyph g sits in cell g - 1.
inline constexpr int GlyphsPerRow = 10;
inline constexpr int16_t NoGlyph = 0;
inline constexpr int16_t FreeEntry = -1;

struct TTextQueue {
  template <typename T>
  using Column = std::array<T, TextQueueCapacity + 1>;
  Column<int16_t> Glyph{};  // -1 free, 0 draws nothing
  Column<int16_t> GlyphX{};
  Column<int16_t> GlyphY{};
  Column<int16_t> Font{};
  Column<int16_t> AddStrength{};
};

inline TTextQueue TextQueue;
inline int32_t TextCount = 0;

// Called by the screen routines, the control panel and the pop-ups during a tick's logic.
// Appends a leading empty entry at x, then one entry per byte of text (Windows-1252), character k
// at x + k * advance. A full queue keeps overwriting entry TextQueueCapacity, so only the last
// entry queued survives there. A font number that is no font queues entries that draw nothing.
void QueueText(int x, int y, int font, int addStrength, std::string_view text);
// The glyph of a byte in the small fonts (1, 6, 7) and in the large fonts (2, 3, 4); 0 for a
// byte the font has no picture for.
int16_t SmallFontGlyph(unsigned char ch);
int16_t LargeFontGlyph(unsigned char ch);
// Cell size and advance of a font number; 0 for a number that is no font.
int FontCellSize(int font);
int FontAdvance(int font);
// True for the large fonts (2, 3, 4), whose entries with an AddStrength above 0 are blended
// additively; the small fonts are always copied plainly.
bool FontBlends(int font);
// A number right-aligned in width characters, padded on the left with spaces (a negative number
// counts as below 10). False, with text left empty, for a number with more than width digits,
// which is not shown.
template <std::size_t Capacity>
bool FormatRightAligned(int32_t value, int width, TShortString<Capacity>& text) {
  text.Clear();
  int digits = 1;
  for (int32_t rest = value; rest >= 10; rest /= 10) ++digits;
  if (digits > width) return false;
  for (int pad = digits; pad < width; ++pad) text.Append(' ');
  text.AppendNumber(value);
  return true;
}
// Called once per tick before the logic: TextCount 0 and every Glyph -1.
void ResetTextQueue();
