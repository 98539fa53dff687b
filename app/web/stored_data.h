// What the web version keeps in the browser's localStorage, as text: the winners file's bytes in
// hexadecimal and the three settings the player changes with the buttons. Stored text may have
// been damaged or edited by hand; decoding keeps only what we could have written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Two hex digits per byte and a closing zero; out must hold 2 * bytes.size() + 1 characters.
void EncodeHex(std::span<const uint8_t> bytes, std::span<char> out);
// Decodes hex text into out. Damaged text (a character that is not a hex digit, half a byte at
// the end, more bytes than out holds) keeps the whole bytes before the damage, so the complete
// records in front of it are not lost.
struct THexDecoded {
  std::size_t Bytes = 0;  // decoded into out
  bool Whole = true;      // false when the text was damaged
};
THexDecoded DecodeHex(const char* text, std::span<uint8_t> out);

// The settings as the buttons leave them.
struct TStoredSettings {
  int SoundOn = 1;
  int SoundLevel = 0;
  int LightLevel = 0;
};
inline constexpr std::size_t SettingsTextCapacity = 32;

// "SoundOn SoundLevel LightLevel", for example "1 35000 25000".
void EncodeSettings(const TStoredSettings& settings, std::span<char, SettingsTextCapacity> out);
// Nothing unless the text is three decimal numbers that the buttons could have left: sound 0 or
// 1, each level within its button's range and on its button's step.
std::optional<TStoredSettings> DecodeSettings(const char* text);
