// The desktop's sender: sends the records queued in the outbox to the leaderboard server, on a
// thread of its own while the game runs (started only when a server is set), or in one pass for
// --send-queued. The game thread only wakes it; it touches nothing of the game.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/desktop/desktop_options.h"
#include "app/desktop/replay_outbox.h"

namespace httplib {
class Client;
}

// How long a request may take: short, so an unreachable server costs the thread little and the
// game's end waits at most this long for the thread.
inline constexpr int SendConnectTimeoutMs = 1500;
inline constexpr int SendReadTimeoutMs = 4000;
// The wait before trying again while the server cannot take records: doubled after each failure
// up to the longest, back to the first after a record got through.
inline constexpr int SendFirstBackoffMs = 2000;
inline constexpr int SendLongestBackoffMs = 120000;

// What became of one record sent.
enum class TSendOutcome {
  Sent,     // the server has it (202): off the queue
  Refused,  // the server will never take it (4xx but 429): set aside with the reason
  Retry,    // not now (no answer, 429, 5xx): it stays queued
};
// The outcome of an HTTP status; 0 stands for no answer at all.
TSendOutcome OutcomeOfStatus(int status);

// One pass over the queue.
struct TSendPass {
  int Sent = 0;
  int Refused = 0;  // refused by the server or damaged: set aside in refused/
  int Left = 0;     // still queued after the pass
  std::vector<std::string> Problems;  // one line each, naming the record
};

class TReplaySender {
 public:
  // The outbox outlives the sender. name and token as PlayerName and IsInstallToken take them.
  TReplaySender(const TReplayOutbox& outbox, TServerAddress server, std::string name,
                std::string token);
  ~TReplaySender();
  TReplaySender(const TReplaySender&) = delete;
  TReplaySender& operator=(const TReplaySender&) = delete;

  // Sends the queued records, the oldest first, on the calling thread; stops at the first one
  // the server cannot take now (the rest would fare no better).
  TSendPass SendQueued();

  // The thread: sends what is queued whenever woken, and again after a back-off while the server
  // cannot be reached. Problems go to stderr.
  void Start();
  // A record was queued. Called by the game thread: it takes a lock for a moment and never
  // waits on the network.
  void Wake();
  // Ends the thread: a request under way is cut off; returns within the timeouts at worst.
  void Stop();

 private:
  TSendOutcome SendOne(const std::string& name, TSendPass& pass);
  void Run();

  const TReplayOutbox& outbox_;
  TServerAddress server_;
  std::string path_;  // the request's path and query

  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  bool stopping_ = false;
  httplib::Client* client_ = nullptr;  // the client of the request under way; none between
  bool reachable_ = true;               // the last request got an answer (for saying so once)
  std::thread thread_;
};
