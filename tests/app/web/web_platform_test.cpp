// The web platform's parts that need no browser: pointer events to game input events, the stored
// text of the winners file and the settings, and the back buffer widened to RGBA.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/web/pointer_input.h"
#include "app/web/stored_data.h"
#include "engine/ui/winners_file.h"
#include "platform/web/blob_text.h"
#include "platform/web/rgba_frame.h"

namespace {

// ---------------------------------------------------------------------------------------------
// POINTER

TBrowserPointer At(TPointerKind kind, int x, int y, int button = 0) {
  // a wide window of 1920 x 1080 CSS pixels: the picture is 1440 x 1080 from x 240
  return {kind, x, y, button, false, 1920, 1080};
}

TEST(WebPointer, PositionsAreMappedAsOnTheDesktop) {
  const struct {
    int X, Y;
    int GameX, GameY;
  } cases[] = {
      {240, 0, 0, 0},          // the picture's top-left pixel
      {1679, 1079, 799, 599},  // bottom-right
      {239, 540, -1, 300},     // on the left bar: outside, not clamped to column 0
      {1680, 540, 800, 300},   // on the right bar
      {331, 360, 50, 200},     // START's centre, 1.8 CSS pixels per game pixel
  };
  PointerInput input;
  for (const auto& c : cases) {
    TInputEvent mouse;
    ASSERT_TRUE(input.Translate(At(TPointerKind::Move, c.X, c.Y), mouse));
    EXPECT_EQ(mouse.X, c.GameX) << c.X << ", " << c.Y;
    EXPECT_EQ(mouse.Y, c.GameY) << c.X << ", " << c.Y;
  }
}

TEST(WebPointer, ButtonsAreNamedAndOthersIgnored) {
  const struct {
    int DomButton;
    bool Seen;
    TMouseButton Button;
  } cases[] = {
      {0, true, TMouseButton::Left},  {1, true, TMouseButton::Middle},
      {2, true, TMouseButton::Right}, {3, false, TMouseButton::Left},  // back
      {4, false, TMouseButton::Left},                                  // forward
      {5, false, TMouseButton::Left},                                  // pen eraser
  };
  for (const auto& c : cases) {
    PointerInput input;
    TInputEvent mouse;
    EXPECT_EQ(input.Translate(At(TPointerKind::Press, 400, 300, c.DomButton), mouse), c.Seen)
        << c.DomButton;
    if (c.Seen) {
      EXPECT_EQ(mouse.Button, c.Button) << c.DomButton;
    }
  }
}

TEST(WebPointer, EachPointerEventIsOneInputEventOfItsKind) {
  const struct {
    TPointerKind Kind;
    TInputEvent::Kind What;
  } cases[] = {
      {TPointerKind::Move, TInputEvent::Kind::Move},
      {TPointerKind::Press, TInputEvent::Kind::Press},
      {TPointerKind::Release, TInputEvent::Kind::Release},
  };
  PointerInput input;
  for (const auto& c : cases) {
    TInputEvent mouse;
    ASSERT_TRUE(input.Translate(At(c.Kind, 331, 360), mouse));
    EXPECT_EQ(mouse.What, c.What);
    EXPECT_EQ(mouse.X, 50);  // a press and a release happen at the pointer's position too
    EXPECT_EQ(mouse.Y, 200);
  }
}

TEST(WebPointer, CtrlIsPassedOn) {
  PointerInput input;
  TInputEvent mouse;
  TBrowserPointer press = At(TPointerKind::Press, 400, 300, 0);
  press.Ctrl = true;
  input.Translate(press, mouse);
  EXPECT_TRUE(mouse.Ctrl);
}

// ---------------------------------------------------------------------------------------------
// STORED TEXT

TEST(WebStorage, WinnersBytesSurviveTheirText) {
  std::array<unsigned char, WinnersFileSize> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
  std::array<char, 2 * WinnersFileSize + 1> text{};
  EncodeHex(bytes, text);
  EXPECT_EQ(std::string(text.data()).size(), 2 * WinnersFileSize);
  std::array<unsigned char, WinnersFileSize> back{};
  const TBlobLoad load = DecodeBlobText(text.data(), back);
  EXPECT_EQ(load.State, TBlobState::Whole);
  EXPECT_EQ(load.Size, WinnersFileSize);
  EXPECT_EQ(back, bytes);
}

// Stored text is read as a file with the same damage would be: text beyond the table is ignored
// as a longer file's bytes are, so a whole table followed by one character too many or by a
// newline still gives all its records and may be saved again; a damaged character stops the
// reading, and the bytes before it are given, never to be overwritten.
TEST(WebStorage, DamagedWinnersTextKeepsWhatCanBeRead) {
  std::array<unsigned char, WinnersFileSize> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<unsigned char>(i * 7 + 3);
  std::array<char, 2 * WinnersFileSize + 1> hex{};
  EncodeHex(table, hex);
  const std::string whole = hex.data();

  const struct {
    std::string Text;
    TBlobState State;
    std::size_t Bytes;
  } cases[] = {
      {whole, TBlobState::Whole, WinnersFileSize},
      {whole + "0", TBlobState::Whole, WinnersFileSize},   // one character too many
      {whole + "\n", TBlobState::Whole, WinnersFileSize},  // a newline from a copy by hand
      {whole + "zz", TBlobState::Whole, WinnersFileSize},
      {whole.substr(0, 320) + "\r\n", TBlobState::Whole, 160},  // ten records
      {"", TBlobState::Whole, 0},
      {whole.substr(0, 321), TBlobState::Partial, 160},  // half a byte at the end
      {whole.substr(0, 320) + "g" + whole.substr(321), TBlobState::Partial, 160},
      {whole.substr(0, 320) + " " + whole.substr(320), TBlobState::Partial, 160},
      {"g" + whole, TBlobState::Unreadable, 0},
  };
  for (const auto& c : cases) {
    std::array<unsigned char, WinnersFileSize> out{};
    const TBlobLoad load = DecodeBlobText(c.Text.c_str(), out);
    const std::string shown = c.Text.size() > 8 ? "..." + c.Text.substr(c.Text.size() - 8) : c.Text;
    EXPECT_EQ(load.State, c.State) << '"' << shown << "\" of " << c.Text.size();
    EXPECT_EQ(load.Size, c.Bytes) << '"' << shown << "\" of " << c.Text.size();
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(load.Size),
                           table.begin()));
    EXPECT_EQ(load.Cause == nullptr, c.State == TBlobState::Whole);
  }
  std::array<unsigned char, 4> letters{};
  DecodeBlobText("00ff10Aa", letters);  // either letter case
  EXPECT_EQ(letters, (std::array<unsigned char, 4>{0x00, 0xff, 0x10, 0xaa}));
}

TEST(WebStorage, SettingsTextRoundTripsAndRefusesWhatTheButtonsCannotLeave) {
  std::array<char, SettingsTextCapacity> text{};
  EncodeSettings({0, 10000, 50000}, text);
  EXPECT_STREQ(text.data(), "0 10000 50000");
  const auto back = DecodeSettings(text.data());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->SoundOn, 0);
  EXPECT_EQ(back->SoundLevel, 10000);
  EXPECT_EQ(back->LightLevel, 50000);

  const char* damaged[] = {
      "",
      "1 35000",
      "1 35000 25000 7",
      "2 35000 25000",
      "1 9900 25000",
      "1 35000 14900",
      "1 50100 25000",
      "1 35050 25000",
      "1  35000 25000",
      "1 35000 25000 ",
      "x 35000 25000",
      "1 35000 2.5e4",
      "1 99999999999999999999 25000",
  };
  for (const char* entry : damaged) EXPECT_FALSE(DecodeSettings(entry).has_value()) << entry;
}

// ---------------------------------------------------------------------------------------------
// RGBA

TEST(WebFrame, ChannelsAreWidenedLikeTheRunnersPictures) {
  PictureSurface picture(4, 1);
  picture.At(0, 0) = Rgb565(0, 0, 0);
  picture.At(1, 0) = Rgb565(255, 255, 255);
  picture.At(2, 0) = static_cast<TPixel>((16u << 11) | (32u << 5) | 1u);  // mid red, mid green
  picture.At(3, 0) = static_cast<TPixel>(1u << 5);                        // the least green
  std::vector<uint8_t> rgba(4 * 4);
  ToRgba(picture, rgba);
  const std::vector<uint8_t> expected = {0,   0,   0, 255, 255, 255, 255, 255,
                                         132, 130, 8, 255, 0,   4,   0,   255};
  EXPECT_EQ(rgba, expected);
}

// Only the rows that differ from the picture on the canvas are handed over: none, one, a band
// (with the same rows between), and the band's rows alone widened to RGBA.
TEST(WebFrame, ChangedRowsAreKeptAsOneBand) {
  constexpr int W = 3;
  constexpr int H = 5;
  PictureSurface picture(W, H);
  picture.Fill(0);
  std::vector<TPixel> shown(W * H, 0);
  EXPECT_EQ(KeepChangedRows(picture, shown), (TRowBand{0, 0}));

  struct TCase {
    const char* what;
    std::vector<std::pair<int, int>> changes;  // x, y of pixels set to a new colour
    TRowBand band;
  };
  const TCase cases[] = {
      {"the top row", {{2, 0}}, {0, 1}},
      {"the bottom row", {{0, 4}}, {4, 1}},
      {"two rows apart", {{1, 1}, {0, 3}}, {1, 3}},
      {"every row", {{0, 0}, {0, 4}}, {0, 5}},
  };
  TPixel colour = 1;
  for (const TCase& test : cases) {
    for (const auto& [x, y] : test.changes) picture.At(x, y) = colour;
    ++colour;
    EXPECT_EQ(KeepChangedRows(picture, shown), test.band) << test.what;
    const std::vector<TPixel> whole(picture.Row(0), picture.Row(0) + W * H);
    EXPECT_EQ(shown, whole) << test.what;
    EXPECT_EQ(KeepChangedRows(picture, shown), (TRowBand{0, 0})) << test.what << ", again";
  }

  picture.At(1, 2) = Rgb565(255, 255, 255);
  std::vector<uint8_t> rgba(W * H * 4, 7);
  ToRgba(picture, KeepChangedRows(picture, shown), rgba);
  for (int y = 0; y < H; ++y) {
    const uint8_t expected = y == 2 ? 255 : 7;
    EXPECT_EQ(rgba[(y * W + 1) * 4], expected) << "row " << y;
  }
}

}  // namespace
