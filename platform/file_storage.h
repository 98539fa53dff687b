// File storage: the desktop's and the headless runner's blobs, one file each in a directory.
// Loaded at start, saved after a confirmed entry; two games sharing the directory take turns.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/file_save.h"
#include "platform/storage.h"

// A temporary file older than this was left by a save that was killed: no save takes that long.
inline constexpr std::chrono::seconds LeftoverAge{60};

class TFileStorage : public TStorage {
 public:
  // Blobs are files in directory; an empty directory is the working directory, and a blob's
  // place is then its bare name.
  explicit TFileStorage(std::string_view directory = "");

  TBlobLoad Load(const char* name, std::span<unsigned char> buffer) override;
  TBlobSave Save(const char* name, std::span<const unsigned char> bytes) override;
  // The lock is taken on the directory the file (or its link's target) lies in: the rename
  // replaces the file's inode, so a lock on the file itself would be lost to whoever waited on it.
  TBlobSave Update(const char* name, std::span<unsigned char> buffer, TBlobUpdate& update) override;
  // Removes NAME.XXXXXX files beside the file (beside a link's target) older than LeftoverAge.
  void RemoveLeftovers(const char* name) override;

  // The system's steps unless a test replaces one.
  TFileCalls Calls = SystemFileCalls();

 private:
  bool FindPath(const char* name);
  TBlobSave Failed();

  std::string directory_;  // "" or ending in '/'
  TFilePath path_{};       // the blob's path, the place in messages
  TFilePath target_{};     // the file a save replaces
};
