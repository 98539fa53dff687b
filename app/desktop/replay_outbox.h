// The desktop's outbox: the records of finished games waiting to be sent to the leaderboard
// server, one file each. The game thread queues a record when the game is kept; the sender's
// thread (or --send-queued) reads, removes and sets aside. Nothing here holds state between calls,
// so both threads may use one outbox.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The folder inside the outbox where the records the server refused (or that are damaged) are
// set aside, each with the reason in a file beside it: NAME.tvr and NAME.tvr.reason.
inline constexpr char RefusedFolderName[] = "refused";
inline constexpr std::string_view RefusedReasonExtension = ".reason";

// A queued record as read: its bytes, or why there are none.
struct TOutboxRecord {
  enum class TState { Ready, Gone, SetAside, Unreadable };
  TState State = TState::Gone;
  std::vector<uint8_t> Bytes;
  std::string Problem;  // Gone, SetAside, Unreadable: what happened, naming the file
};

class TReplayOutbox {
 public:
  // folder holds the queue (made below base when missing, as the replays folder is).
  TReplayOutbox(std::string folder, std::string base);

  // Queues a record under name (a kept replay's file name, so the queue sorts as the games
  // ended): written whole or not at all. False with the reason, naming the file, in problem.
  bool Queue(std::string_view name, std::span<const uint8_t> record, std::string& problem) const;
  // The names of the queued records, the oldest first. Only record names count: a replacement
  // still being written (NAME.XXXXXX) is not queued yet.
  std::vector<std::string> List() const;
  // The queued record's bytes. A file that is no record the game can read (damaged, cut short,
  // too large) is moved to refused/ with the reason beside it and comes back SetAside: it leaves
  // the queue but is never lost.
  TOutboxRecord Load(const std::string& name) const;
  // Takes a sent record off the queue. A record already gone counts as removed.
  bool Remove(const std::string& name, std::string& problem) const;
  // Moves a record to refused/ and writes reason beside it (the reason first, so a record is
  // never set aside without one). False, the record left queued, when that fails.
  bool Refuse(const std::string& name, std::string_view reason, std::string& problem) const;

  const std::string& Folder() const { return folder_; }
  std::string RefusedFolder() const;

 private:
  std::string folder_;
  std::string base_;
};
