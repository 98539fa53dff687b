// The settings as text in the browser's storage: written when one changes, read once.
#include "app/web/stored_data.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/ui/buttons.h"

namespace {

// A level the buttons can reach: within min..SettingMax, on a step of SettingStep.
bool ReachableLevel(int level, int min) {
  return level >= min && level <= SettingMax && level % SettingStep == 0;
}

}  // namespace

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
