// Blobs and settings on a shelf of text values: read at start, written after a confirmed entry
// and when a setting changes. Nothing is allocated: the key, the text and the shelf's reason for
// a refusal pass through the storage's own buffers.
#include "platform/web/text_storage.h"

#include <algorithm>
#include <cstdio>

#include "platform/web/blob_text.h"

TTextStorage::TTextStorage(TTextShelf& shelf, const char* prefix) : shelf_(shelf) {
  std::snprintf(prefix_.data(), prefix_.size(), "%s", prefix);
}

const char* TTextStorage::KeyOf(const char* name) {
  std::snprintf(key_.data(), key_.size(), "%s%s", prefix_.data(), name);
  return key_.data();
}

TBlobLoad TTextStorage::Load(const char* name, std::span<unsigned char> buffer) {
  buffer = buffer.first(std::min(buffer.size(), BlobCapacity));
  // two characters a byte and one more, so that text beyond the buffer is seen as such
  const std::span<char> text = std::span(text_).first(2 * buffer.size() + 2);
  cause_[0] = '\0';
  const int length = shelf_.Get(KeyOf(name), text, cause_);
  TBlobLoad load;
  if (length == -2) {
    load.State = TBlobState::Unreadable;
    load.Cause = cause_.data();
  } else if (length >= 0) {
    load = DecodeBlobText(text.data(), buffer);
  }
  load.Place = key_.data();
  return load;
}

TBlobSave TTextStorage::Save(const char* name, std::span<const unsigned char> bytes) {
  TBlobSave save;
  save.Place = KeyOf(name);
  if (bytes.size() > BlobCapacity) {
    save.Cause = "too large for the storage";
    return save;
  }
  EncodeHex(bytes, text_);
  cause_[0] = '\0';
  save.Saved = shelf_.Set(key_.data(), text_.data(), cause_);
  if (!save.Saved) save.Cause = cause_.data();
  return save;
}

TBlobSave TTextStorage::Update(const char* name, std::span<unsigned char> buffer,
                               TBlobUpdate& update) {
  const TBlobLoad latest = Load(name, buffer);
  if (latest.State == TBlobState::Partial || latest.State == TBlobState::Unreadable) {
    return {false, latest.Place, latest.Cause};  // a damaged blob is never overwritten
  }
  return Save(name, update.Build(latest, buffer));
}

bool TTextStorage::LoadText(const char* name, std::span<char> out) {
  const int length = shelf_.Get(KeyOf(name), out, cause_);
  return length >= 0 && static_cast<std::size_t>(length) < out.size();
}

bool TTextStorage::SaveText(const char* name, const char* text) {
  cause_[0] = '\0';
  return shelf_.Set(KeyOf(name), text, cause_);
}
