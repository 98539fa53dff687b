// Records as files, read and written whole.
#include "app/replay/record_file.h"

#include <filesystem>
#include <fstream>

#include "app/replay/record.h"

bool ReadRecordFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& problem) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    problem = "it is a directory";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    problem = "cannot open it";
    return false;
  }
  // one byte more than a record may have tells a too large file without reading all of it
  bytes.assign(MaxRecordBytes + 1, 0);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (file.bad()) {
    problem = "cannot read it";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return true;
}

bool WriteRecordFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}
