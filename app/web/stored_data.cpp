// The text form of the winners file and the settings in the browser's storage.
#include "app/web/stored_data.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/ui/buttons.h"

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A level the buttons can reach: within min..SettingMax, on a step of SettingStep.
bool ReachableLevel(int level, int min) {
  return level >= min && level <= SettingMax && level % SettingStep == 0;
}

}  // namespace

void EncodeHex(std::span<const uint8_t> bytes, std::span<char> out) {
  std::size_t at = 0;
  for (const uint8_t byte : bytes) {
    out[at++] = HexDigits[byte >> 4];
    out[at++] = HexDigits[byte & 0x0F];
  }
  out[at] = '\0';
}

THexDecoded DecodeHex(const char* text, std::span<uint8_t> out) {
  THexDecoded decoded;
  for (const char* at = text; *at != '\0'; at += 2) {
    const int high = HexValue(at[0]);
    const int low = at[1] == '\0' ? -1 : HexValue(at[1]);
    if (high < 0 || low < 0 || decoded.Bytes == out.size()) {
      decoded.Whole = false;
      break;
    }
    out[decoded.Bytes++] = static_cast<uint8_t>(high * 16 + low);
  }
  return decoded;
}

void EncodeSettings(const TStoredSettings& settings, std::span<char, SettingsTextCapacity> out) {
  std::snprintf(out.data(), out.size(), "%d %d %d", settings.SoundOn, settings.SoundLevel,
                settings.LightLevel);
}

std::optional<TStoredSettings> DecodeSettings(const char* text) {
  const char* at = text;
  const char* const end = text + std::strlen(text);
  int values[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (at == end || *at != ' ') return std::nullopt;
      ++at;
    }
    const auto [next, error] = std::from_chars(at, end, values[i]);
    if (error != std::errc{}) return std::nullopt;
    at = next;
  }
  if (at != end) return std::nullopt;
  const TStoredSettings settings{values[0], values[1], values[2]};
  if (settings.SoundOn != 0 && settings.SoundOn != 1) return std::nullopt;
  if (!ReachableLevel(settings.SoundLevel, SoundLevelMin)) return std::nullopt;
  if (!ReachableLevel(settings.LightLevel, LightLevelMin)) return std::nullopt;
  return settings;
}
