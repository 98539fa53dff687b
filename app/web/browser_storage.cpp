// localStorage for the settings: the stored text is checked before use.
#include "app/web/browser_storage.h"

#include <array>
#include <cstdio>

namespace {

constexpr const char* SettingsName = "settings";

}  // namespace

std::optional<TStoredSettings> BrowserStorage::LoadSettings() {
  std::array<char, SettingsTextCapacity> text{};
  if (!storage_.LoadText(SettingsName, text)) return std::nullopt;
  // Damaged text leaves tried_ empty, so the next KeepSettings writes; decoded values let an
  // unchanged KeepSettings skip the write.
  tried_ = DecodeSettings(text.data());
  return tried_;
}

void BrowserStorage::KeepSettings(const TStoredSettings& settings) {
  if (tried_ && tried_->SoundOn == settings.SoundOn && tried_->SoundLevel == settings.SoundLevel &&
      tried_->LightLevel == settings.LightLevel) {
    return;
  }
  // Set before the write, so a refused write is reported once and the same values are not retried
  // until one changes.
  tried_ = settings;
  std::array<char, SettingsTextCapacity> text{};
  EncodeSettings(settings, text);
  if (!storage_.SaveText(SettingsName, text.data())) {
    std::fprintf(stderr, "tarvolin: the settings could not be stored (%s)\n", storage_.LastCause());
  }
}
