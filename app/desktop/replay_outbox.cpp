// The desktop's outbox: a record is queued by the game thread when a game is kept; the sender
// reads it, removes it once the server has it and sets aside what the server refuses.
#include "app/desktop/replay_outbox.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <algorithm>

#include "app/desktop/desktop_options.h"
#include "app/desktop/replay_store.h"
#include "app/replay/record.h"
#include "platform/file_save.h"

namespace {

namespace fs = std::filesystem;

// Views the text's characters as the unsigned bytes that ReplaceFile takes, without copying them.
std::span<const unsigned char> Bytes(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

}  // namespace

TReplayOutbox::TReplayOutbox(std::string folder, std::string base)
    : folder_(std::move(folder)), base_(std::move(base)) {}

std::string TReplayOutbox::RefusedFolder() const {
  // refused/ lies inside the queue folder, and List reads only the folder's own entries, so a
  // set-aside record is not listed again.
  return (fs::path(folder_) / RefusedFolderName).string();
}

bool TReplayOutbox::Queue(std::string_view name, std::span<const uint8_t> record,
                          std::string& problem) const {
  // An empty folder means there is no place for the queue, so nothing is written and the caller
  // gets the reason to report.
  if (folder_.empty()) {
    problem = "no HOME and no absolute XDG_DATA_HOME: the game is not queued for the leaderboard";
    return false;
  }
  const std::string path = (fs::path(folder_) / name).string();
  // The first queue makes the queue folder and any folders between it and base_, but base_ itself
  // must already be there.
  if (problem = MakeFoldersFor(path, base_); !problem.empty()) {
    problem = "the game is not queued for the leaderboard: " + problem;
    return false;
  }
  // The record is written whole or not at all, so the sender never reads half a record.
  if (!ReplaceFile(path.c_str(), record, SystemFileCalls())) {
    problem = path + " could not be written: " + std::strerror(errno);
    return false;
  }
  return true;
}

std::vector<std::string> TReplayOutbox::List() const {
  std::vector<std::string> names;
  std::error_code error;
  // With the error_code overload, a missing or unreadable folder yields no entries instead of
  // throwing, so an outbox that was never written to lists nothing.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
    std::string name = entry.path().filename().string();
    if (IsReplayFileName(name)) names.push_back(std::move(name));
  }
  // Kept replay names sort as the games ended, so a plain string sort puts the oldest first and
  // the sender sends it first.
  std::sort(names.begin(), names.end());  // names sort as the games ended
  return names;
}

TOutboxRecord TReplayOutbox::Load(const std::string& name) const {
  TOutboxRecord record;
  const std::string path = (fs::path(folder_) / name).string();
  // one byte more than a record may have, so a file too large is seen as such
  record.Bytes.resize(MaxRecordBytes + 1);
  const TBlobLoad load = ReadRegularFile(path.c_str(), record.Bytes, SystemFileCalls());
  // A missing file keeps the default Gone state, and the sender takes it as already handled.
  if (load.State == TBlobState::Missing) {
    record.Problem = path + ": gone from the outbox";
    record.Bytes.clear();
    return record;
  }
  if (load.State != TBlobState::Whole) {
    // a file we cannot read now (permissions, not a regular file) stays where it is
    record.State = TOutboxRecord::TState::Unreadable;
    record.Problem = path + " cannot be read: " + (load.Cause != nullptr ? load.Cause : "unknown");
    record.Bytes.clear();
    return record;
  }
  // Cutting the buffer to the bytes read means the decoder and the POST see only the file's
  // contents.
  record.Bytes.resize(load.Size);
  TDecodedRecord decoded;
  const TRecordError error = DecodeRecord(record.Bytes, decoded);
  if (error.Ok()) {
    record.State = TOutboxRecord::TState::Ready;
    return record;
  }
  // A record that fails to decode is moved out of the queue so it does not stop the records behind
  // it on every pass; if the move fails, the record stays and moved holds why.
  record.Bytes.clear();
  const std::string reason = "no record the game can read: " + error.What;
  std::string moved;
  if (Refuse(name, reason, moved)) {
    record.State = TOutboxRecord::TState::SetAside;
    record.Problem = path + " is " + reason + "; set aside in " + RefusedFolder();
  } else {
    record.State = TOutboxRecord::TState::Unreadable;
    record.Problem = path + " is " + reason + "; it stays: " + moved;
  }
  return record;
}

bool TReplayOutbox::Remove(const std::string& name, std::string& problem) const {
  const fs::path path = fs::path(folder_) / name;
  std::error_code error;
  // fs::remove with an error_code reports no error for a missing file, so a record already gone
  // counts as removed.
  fs::remove(path, error);
  if (error) problem = path.string() + " could not be removed: " + error.message();
  return !error;
}

bool TReplayOutbox::Refuse(const std::string& name, std::string_view reason,
                           std::string& problem) const {
  const fs::path refused = RefusedFolder();
  const fs::path kept = refused / name;
  // refused/ is made below the queue folder, which must exist because the record is in it.
  if (problem = MakeFoldersFor(kept.string(), folder_); !problem.empty()) return false;
  const std::string reasonPath = kept.string() + std::string(RefusedReasonExtension);
  const std::string text = std::string(reason) + "\n";
  // The reason is written before the move: if writing it fails, the record stays queued, so a
  // set-aside record is never without its reason.
  if (!ReplaceFile(reasonPath.c_str(), Bytes(text), SystemFileCalls())) {
    problem = reasonPath + " could not be written: " + std::strerror(errno);
    return false;
  }
  std::error_code error;
  // On failure the record stays queued and problem names it.
  fs::rename(fs::path(folder_) / name, kept, error);
  if (error) {
    problem = (fs::path(folder_) / name).string() + " could not be moved: " + error.message();
    return false;
  }
  return true;
}
