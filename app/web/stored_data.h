// What the web version keeps in the browser's localStorage beside the winners (which the storage
// keeps as hex text): the three settings the player changes with the buttons. Stored text may
// have been damaged or edited by hand; decoding keeps only what we could have written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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
