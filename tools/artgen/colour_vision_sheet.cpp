// artgen's colour-vision contact sheet: the six stones, the eight field pictures and every stone
// lying on the field of its colour, as seen with normal vision and with protanopia, deuteranopia
// and tritanopia, one row each, enlarged on the game's dark floor.
#include <string>
#include <string_view>

#include "platform/stb.h"
#include "tools/artgen/colour_vision.h"
#include "tools/artgen/preview.h"
#include "tools/artgen/sheets.h"

namespace {

constexpr int Zoom = 4;
constexpr int Gap = 12;
constexpr int StoneWidth = 27, StoneHeight = 25, StoneColours = 6;
constexpr int FieldWidth = 28, FieldHeight = 26, FieldPictures = 8;
constexpr int LabelWidth = 200;
constexpr int RowHeight = FieldHeight * Zoom + 2 * Gap;
constexpr TColour Floor{34, 36, 42};

bool IsBlackKey(TColour c) {
  return c.R < 8 && c.G < 4 && c.B < 8;
}

TColour Seen(TVision vision, TColour c) {
  const TSrgb seen = SimulateVision(vision, {c.R, c.G, c.B});
  return {seen.R, seen.G, seen.B};
}

// Copies a w x h picture from (sx, sy) of a black-keyed sheet, enlarged, as the player sees it.
void PastePicture(TCanvas& out, int left, int top, const TCanvas& sheet, int sx, int sy, int w,
                  int h, TVision vision) {
  for (int y = 0; y < h * Zoom; ++y) {
    for (int x = 0; x < w * Zoom; ++x) {
      const TColour c = sheet.Get(sx + x / Zoom, sy + y / Zoom);
      if (!IsBlackKey(c)) out.Set(left + x, top + y, Seen(vision, c));
    }
  }
}

// The vision's name in the game's bright small font, doubled.
void PasteLabel(TCanvas& out, int left, int top, std::string_view text) {
  const TCanvas font = PaintSmallBright();
  for (size_t i = 0; i < text.size(); ++i) {
    const int glyph = text[i] - 'a';  // A..Z are the first cells
    if (glyph < 0 || glyph >= 26) continue;
    const int sx = glyph % 10 * 7, sy = glyph / 10 * 7;
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 14; ++x) {
        const TColour c = font.Get(sx + x / 2, sy + y / 2);
        if (!(c.R == 255 && c.G == 0 && c.B == 255)) {
          out.Set(left + static_cast<int>(i) * 14 + x, top + y, c);
        }
      }
    }
  }
}

}  // namespace

bool WriteColourVisionSheet(const std::string& path) {
  const TCanvas stones = PaintStones();
  const TCanvas fields = PaintFields();
  const int stoneStep = StoneWidth * Zoom + Gap;
  const int fieldStep = FieldWidth * Zoom + Gap;
  const int width = LabelWidth + StoneColours * stoneStep + FieldPictures * fieldStep +
                    StoneColours * fieldStep + 2 * Gap;
  TCanvas out(width, static_cast<int>(Visions.size()) * RowHeight, Floor);
  for (size_t row = 0; row < Visions.size(); ++row) {
    const TVision vision = Visions[row];
    const int top = static_cast<int>(row) * RowHeight + Gap;
    PasteLabel(out, Gap, top + FieldHeight * Zoom / 2 - 7, VisionName(vision));
    int x = LabelWidth;
    for (int colour = 1; colour <= StoneColours; ++colour, x += stoneStep) {
      PastePicture(out, x, top + Zoom, stones, 0, (colour - 1) * StoneHeight, StoneWidth,
                   StoneHeight, vision);
    }
    x += Gap;
    for (int picture = 1; picture <= FieldPictures; ++picture, x += fieldStep) {
      PastePicture(out, x, top, fields, 0, (picture - 1) * FieldHeight, FieldWidth, FieldHeight,
                   vision);
    }
    x += Gap;
    // a stone on its own field: the field is drawn over the stone, one pixel up and left of it
    for (int colour = 1; colour <= StoneColours; ++colour, x += fieldStep) {
      PastePicture(out, x + Zoom, top + Zoom, stones, 0, (colour - 1) * StoneHeight, StoneWidth,
                   StoneHeight, vision);
      PastePicture(out, x, top, fields, 0, (colour - 1) * FieldHeight, FieldWidth, FieldHeight,
                   vision);
    }
  }
  return stbi_write_png(path.c_str(), out.Width(), out.Height(), 3, out.Rgb(), out.Width() * 3) !=
         0;
}
