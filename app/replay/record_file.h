// Records as files: read whole (refusing one larger than a record may be) and written whole.
// Run by the runner's commands and tools, never while a game runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// False with the problem in words (not found, a directory, unreadable, too large).
bool ReadRecordFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& problem);
// False when the file cannot be written.
bool WriteRecordFile(const std::string& path, std::span<const uint8_t> bytes);
