// The browser's localStorage as the web version's disk: the winners file and the settings live
// there between visits. The game itself reads and writes ruzev.dat in its in-memory file system;
// the storage puts the stored bytes there before the load tick and takes them back after a save.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/web/stored_data.h"
#include "engine/ui/winners_file.h"

class BrowserStorage {
 public:
  // Keys are the prefix followed by a name, so a test page keeps apart from a player's records.
  explicit BrowserStorage(std::string prefix);

  // Before the load tick: writes the stored winners bytes to ruzev.dat. Of damaged text only the
  // bytes before the damage are written; the game keeps the complete records among them, and
  // text longer than any winners file leaves no file at all (empty tables).
  void RestoreWinnersFile();
  // After every tick: when ruzev.dat differs from what is stored, stores it.
  void KeepWinnersFile();

  // The stored settings; nothing when none are stored or they are damaged.
  std::optional<TStoredSettings> LoadSettings();
  // Stores the settings when they differ from what is stored.
  void KeepSettings(const TStoredSettings& settings);

 private:
  std::string Key(const char* name) const { return prefix_ + name; }

  // What identifies one version of ruzev.dat without reading it.
  struct TFileStamp {
    uint64_t Node = 0;
    int64_t Seconds = 0;
    int64_t Nanoseconds = 0;
    int64_t Size = -1;
    bool operator==(const TFileStamp&) const = default;
  };

  std::string prefix_;
  std::string winnersKey_;
  std::string settingsKey_;
  std::array<uint8_t, WinnersFileSize> stored_{};
  std::size_t storedSize_ = 0;
  std::array<uint8_t, WinnersFileSize> current_{};
  std::array<char, 2 * WinnersFileSize + 1> text_{};
  TFileStamp seen_;
  std::optional<TStoredSettings> storedSettings_;
};
