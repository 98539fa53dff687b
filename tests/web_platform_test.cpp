// The web platform's parts that need no browser: pointer events to game input events, the stored
// text of the winners file and the settings, and the back buffer widened to RGBA.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/web/pointer_input.h"
#include "app/web/stored_data.h"
#include "engine/ui/winners_file.h"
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
  std::array<uint8_t, WinnersFileSize> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  std::array<char, 2 * WinnersFileSize + 1> text{};
  EncodeHex(bytes, text);
  EXPECT_EQ(std::string(text.data()).size(), 2 * WinnersFileSize);
  std::array<uint8_t, WinnersFileSize> back{};
  const THexDecoded decoded = DecodeHex(text.data(), back);
  EXPECT_EQ(decoded.Bytes, WinnersFileSize);
  EXPECT_TRUE(decoded.Whole);
  EXPECT_EQ(back, bytes);
}

TEST(WebStorage, DamagedWinnersTextKeepsTheBytesBeforeTheDamage) {
  std::array<uint8_t, 4> out{};
  const struct {
    const char* Text;
    std::size_t Bytes;
    bool Whole;
  } cases[] = {
      {"", 0, true},             // no bytes: the game reads empty tables
      {"00ff10Aa", 4, true},     // either letter case
      {"00ff1", 2, false},       // half a byte at the end
      {"0g11", 0, false},        // not a hex digit
      {"0011 22", 2, false},     // a space
      {"0011223344", 4, false},  // more than the file holds
  };
  for (const auto& c : cases) {
    const THexDecoded decoded = DecodeHex(c.Text, out);
    EXPECT_EQ(decoded.Bytes, c.Bytes) << '"' << c.Text << '"';
    EXPECT_EQ(decoded.Whole, c.Whole) << '"' << c.Text << '"';
  }
  DecodeHex("00ff10Aa", out);
  EXPECT_EQ(out, (std::array<uint8_t, 4>{0x00, 0xff, 0x10, 0xaa}));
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

}  // namespace
