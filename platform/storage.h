// Storage: named blobs kept between runs (the winners table "ruzev.dat"). The game loads its blobs
// once at start and saves after a confirmed entry; the desktop keeps them as files, the browser in
// its local storage, tests in memory.
#pragma once

#include <cstddef>
#include <span>

// What a load found. Partial and Unreadable blobs are there but damaged: whoever loaded one must
// never overwrite it, so a damaged blob is never replaced by less than it held.
enum class TBlobState {
  Missing,     // no blob of that name: nothing read
  Whole,       // read to its end, or to the end of the buffer when it is longer
  Partial,     // reading stopped at a fault: the bytes before it are given
  Unreadable,  // there, but nothing could be read (no permission, not a regular file...)
};

// The outcome of a load. Place and Cause stay valid until the storage's next call.
struct TBlobLoad {
  TBlobState State = TBlobState::Missing;
  std::size_t Size = 0;         // bytes placed at the start of the buffer
  const char* Place = "";       // where the blob lies, for messages: a file's path, a key
  const char* Cause = nullptr;  // why it is Partial or Unreadable (the system's words)
};

// The outcome of a save or an update. On failure the blob is as it was before the call.
struct TBlobSave {
  bool Saved = false;
  const char* Place = "";       // as in TBlobLoad
  const char* Cause = nullptr;  // why it was not saved (the system's words)
};

// Builds a blob's new bytes from its latest ones, inside TStorage::Update.
class TBlobUpdate {
 public:
  virtual ~TBlobUpdate() = default;
  // latest is Missing or Whole; its bytes are the first latest.Size of buffer. Returns the new
  // blob, which may lie in buffer itself (overwriting the latest bytes is fine) or elsewhere.
  virtual std::span<const unsigned char> Build(const TBlobLoad& latest,
                                               std::span<unsigned char> buffer) = 0;
};

// Where the game keeps its blobs. Nothing here allocates per call: the caller lends the buffers,
// so a save during play asks the heap for nothing.
class TStorage {
 public:
  virtual ~TStorage() = default;
  // Reads up to buffer.size() bytes of the blob into buffer.
  virtual TBlobLoad Load(const char* name, std::span<unsigned char> buffer) = 0;
  // Replaces the blob by bytes, whole or not at all.
  virtual TBlobSave Save(const char* name, std::span<const unsigned char> bytes) = 0;
  // Read, build and write under one lock that every game using this storage takes, so two games
  // saving at once each build on what the other wrote: loads the latest blob into buffer, hands
  // it to update, writes what update returns. A latest blob that is Partial or Unreadable is not
  // handed on and not overwritten; the result then says why.
  virtual TBlobSave Update(const char* name, std::span<unsigned char> buffer,
                           TBlobUpdate& update) = 0;
  // Called once at start, before the first load of the blob: removes what saves that were killed
  // half-way left behind. Storage without such leftovers does nothing.
  virtual void RemoveLeftovers(const char* /*name*/) {}
};
