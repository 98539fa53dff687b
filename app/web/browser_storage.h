// The page's settings in the browser's localStorage: read once after the load tick, written when
// the player changes one. The winners are the game's own blob in the same storage.
#pragma once

#include <optional>

#include "app/web/stored_data.h"
#include "platform/web/text_storage.h"

class BrowserStorage {
 public:
  explicit BrowserStorage(TTextStorage& storage) : storage_(storage) {}

  // The stored settings; nothing when none are stored or they are damaged.
  std::optional<TStoredSettings> LoadSettings();
  // Stores the settings when they differ from the last ones written or tried. A write the browser
  // refuses is said once in the console; the next change writes again.
  void KeepSettings(const TStoredSettings& settings);

 private:
  TTextStorage& storage_;
  std::optional<TStoredSettings> tried_;
};
