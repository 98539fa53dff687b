// Memory storage: blobs in memory, for tests. Every step can be told to fail, once or until told
// otherwise, the way a damaged disk or a full one fails. Allocates when a blob is stored, so it is
// not for a running game.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/storage.h"

class TMemoryStorage : public TStorage {
 public:
  // A step that fails while Cause is set: Load and the read of Update hand out the first
  // ReadableBytes (Partial when there are any, else Unreadable); Lock and Write fail Update and
  // Save before anything is written.
  struct TFault {
    const char* Cause = nullptr;
    std::size_t ReadableBytes = 0;  // Load and Read only
    bool Once = false;              // cleared after it fired once
  };
  TFault LoadFault;   // Load
  TFault LockFault;   // the lock of Update
  TFault ReadFault;   // the read of Update, under the lock
  TFault WriteFault;  // Save and the write of Update

  TBlobLoad Load(const char* name, std::span<unsigned char> buffer) override;
  TBlobSave Save(const char* name, std::span<const unsigned char> bytes) override;
  TBlobSave Update(const char* name, std::span<unsigned char> buffer, TBlobUpdate& update) override;
  void RemoveLeftovers(const char* name) override;

  // The blobs as they are, for tests to look at and to change behind the game's back.
  std::map<std::string, std::vector<unsigned char>> Blobs;
  int Saves = 0;          // blobs written
  int LeftoverCalls = 0;  // calls of RemoveLeftovers

 private:
  TBlobLoad Read(const char* name, std::span<unsigned char> buffer, TFault& fault);
};
