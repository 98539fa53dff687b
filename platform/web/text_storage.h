// Storage on a shelf of text values under keys (the browser's localStorage): every blob is one
// key, a prefix and the blob's name, holding the blob as hex text. The web version creates it once
// and hands it to the game, which loads its blobs at start and saves after a confirmed entry.
// Plain code, tested natively on a shelf in memory; the browser's shelf is browser_shelf.h.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/storage.h"

// Text values under keys. Both calls copy the shelf's reason for a failure into cause.
class TTextShelf {
 public:
  virtual ~TTextShelf() = default;
  // Copies the text of key into out, cut to out.size() - 1 bytes and closed by a zero. Returns the
  // whole text's length, -1 when the key holds nothing, -2 when the shelf cannot be read.
  virtual int Get(const char* key, std::span<char> out, std::span<char> cause) = 0;
  // True when the shelf took the text; false when it refused (full, forbidden).
  virtual bool Set(const char* key, const char* text, std::span<char> cause) = 0;
};

class TTextStorage : public TStorage {
 public:
  // The largest blob kept; the winners table is 976 bytes.
  static constexpr std::size_t BlobCapacity = 4096;
  static constexpr std::size_t KeyCapacity = 128;
  static constexpr std::size_t CauseCapacity = 256;

  // Keys are the prefix followed by a name, so a test page keeps apart from a player's records.
  TTextStorage(TTextShelf& shelf, const char* prefix);

  // A key whose text is damaged gives what a file with that damage would (see DecodeBlobText); a
  // shelf that cannot be read gives Unreadable.
  TBlobLoad Load(const char* name, std::span<unsigned char> buffer) override;
  // Saved only when the shelf took the text; a refusal says why and leaves the old text.
  TBlobSave Save(const char* name, std::span<const unsigned char> bytes) override;
  // Reads the latest text of the key again right before the write, so a blob another tab stored
  // since this game's load is built on. Tabs share no lock: each tab's read and write follow each
  // other in one turn of its script, which leaves another tab no more than that moment.
  TBlobSave Update(const char* name, std::span<unsigned char> buffer, TBlobUpdate& update) override;

  // Plain text values beside the blobs (the settings). LoadText is false when the key holds
  // nothing or more than out can take; SaveText false when the shelf refused the text.
  bool LoadText(const char* name, std::span<char> out);
  bool SaveText(const char* name, const char* text);
  // Why the shelf refused the last text.
  const char* LastCause() const { return cause_.data(); }
  // The full key of a name, as the page's storage event names it. Valid until the next call.
  const char* KeyOf(const char* name);

 private:
  TTextShelf& shelf_;
  std::array<char, KeyCapacity> prefix_{};
  std::array<char, KeyCapacity> key_{};
  std::array<char, 2 * BlobCapacity + 2> text_{};  // a whole blob's text and one more character
  std::array<char, CauseCapacity> cause_{};
};
