// The records of the bot's games kept in the source tree (tests/app/replay/records/board-N.tvr),
// as bytes, for the tests that queue, send or play a real record. The including target defines
// TARVOLIN_SOURCE_DIR.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/read_file.h"

inline std::vector<uint8_t> SavedRecord(int board) {
  const std::string bytes = ReadWholeFile(std::filesystem::path(TARVOLIN_SOURCE_DIR) /
                                          "tests/app/replay/records" /
                                          ("board-" + std::to_string(board) + ".tvr"));
  return {bytes.begin(), bytes.end()};
}
