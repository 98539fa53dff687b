// localStorage for the winners file and the settings; stored text is checked before use.
#include "app/web/browser_storage.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

// clang-format off
// Copies the stored text of key into out; -1 when there is none, it is longer than capacity or
// the storage cannot be used (a private window may refuse it).
EM_JS(int, PageStorageGet, (const char* key, char* out, int capacity), {
  try {
    const value = localStorage.getItem(UTF8ToString(key));
    if (value === null || lengthBytesUTF8(value) + 1 > capacity) return -1;
    stringToUTF8(value, out, capacity);
    return 0;
  } catch (e) {
    return -1;
  }
});
EM_JS(void, PageStorageSet, (const char* key, const char* value), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
  } catch (e) {
    console.warn('tarvolin: cannot store ' + UTF8ToString(key) + ': ' + e);
  }
});
// clang-format on

namespace {

// Reads up to the winners file's size from ruzev.dat; 0 when there is no file.
std::size_t ReadWinnersBytes(std::array<uint8_t, WinnersFileSize>& bytes) {
  std::FILE* file = std::fopen(WinnersFileName, "rb");
  if (file == nullptr) return 0;
  const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return size;
}

}  // namespace

BrowserStorage::BrowserStorage(std::string prefix)
    : prefix_(std::move(prefix)),
      winnersKey_(Key(WinnersFileName)),
      settingsKey_(Key("settings")) {}

void BrowserStorage::RestoreWinnersFile() {
  if (PageStorageGet(winnersKey_.c_str(), text_.data(), static_cast<int>(text_.size())) != 0) {
    return;
  }
  const THexDecoded decoded = DecodeHex(text_.data(), stored_);
  if (!decoded.Whole) {
    std::fprintf(stderr,
                 "tarvolin: the stored winners are damaged; keeping the %zu bytes before "
                 "the damage\n",
                 decoded.Bytes);
  }
  storedSize_ = decoded.Bytes;
  std::FILE* file = std::fopen(WinnersFileName, "wb");
  if (file == nullptr) return;
  std::fwrite(stored_.data(), 1, storedSize_, file);
  std::fclose(file);
}

void BrowserStorage::KeepWinnersFile() {
  // a save writes a new file and renames it over the old one: look only when that happened
  struct stat status {};
  if (stat(WinnersFileName, &status) != 0) return;
  const TFileStamp stamp{status.st_ino, status.st_mtim.tv_sec, status.st_mtim.tv_nsec,
                         status.st_size};
  if (stamp == seen_) return;
  seen_ = stamp;
  const std::size_t size = ReadWinnersBytes(current_);
  if (size == 0) return;  // no save yet
  if (size == storedSize_ && std::equal(current_.begin(), current_.begin() + size, stored_.begin()))
    return;
  std::copy_n(current_.begin(), size, stored_.begin());
  storedSize_ = size;
  EncodeHex({stored_.data(), storedSize_}, text_);
  PageStorageSet(winnersKey_.c_str(), text_.data());
}

std::optional<TStoredSettings> BrowserStorage::LoadSettings() {
  std::array<char, SettingsTextCapacity> text{};
  if (PageStorageGet(settingsKey_.c_str(), text.data(), static_cast<int>(text.size())) != 0) {
    return std::nullopt;
  }
  storedSettings_ = DecodeSettings(text.data());
  return storedSettings_;
}

void BrowserStorage::KeepSettings(const TStoredSettings& settings) {
  if (storedSettings_ && storedSettings_->SoundOn == settings.SoundOn &&
      storedSettings_->SoundLevel == settings.SoundLevel &&
      storedSettings_->LightLevel == settings.LightLevel) {
    return;
  }
  storedSettings_ = settings;
  std::array<char, SettingsTextCapacity> text{};
  EncodeSettings(settings, text);
  PageStorageSet(settingsKey_.c_str(), text.data());
}
