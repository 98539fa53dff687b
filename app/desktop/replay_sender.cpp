// The desktop's sender: on its own thread while the game runs, or once for --send-queued, posts
// each queued record to the leaderboard server and takes it off the queue once the server has it.
#include "app/desktop/replay_sender.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// A refusal's reason is the server's answer ({"error": "..."}); a few lines at most are kept.
constexpr std::size_t ReasonLimit = 500;

constexpr int HttpAccepted = 202;
constexpr int HttpTooManyRequests = 429;

std::string ReasonOf(int status, const std::string& body) {
  std::string reason = "HTTP " + std::to_string(status);
  if (!body.empty()) reason += ": " + body.substr(0, ReasonLimit);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  return reason;
}

}  // namespace

TSendOutcome OutcomeOfStatus(int status) {
  if (status == HttpAccepted) return TSendOutcome::Sent;
  if (status >= 400 && status < 500 && status != HttpTooManyRequests) return TSendOutcome::Refused;
  return TSendOutcome::Retry;
}

TReplaySender::TReplaySender(const TReplayOutbox& outbox, TServerAddress server, std::string name,
                             std::string token)
    : outbox_(outbox), server_(std::move(server)) {
  // name and token are checked already: letters, digits, '-' and '_' need no escaping
  path_ = server_.Prefix + "/api/v1/replays?name=" + name + "&token=" + token;
}

TReplaySender::~TReplaySender() { Stop(); }

// ---------------------------------------------------------------------------------------------
// SENDING

TSendOutcome TReplaySender::SendOne(const std::string& name, TSendPass& pass) {
  const TOutboxRecord record = outbox_.Load(name);
  if (record.State == TOutboxRecord::TState::Gone) return TSendOutcome::Sent;  // sent by another
  if (record.State == TOutboxRecord::TState::SetAside) {
    ++pass.Refused;
    pass.Problems.push_back(record.Problem);
    return TSendOutcome::Refused;
  }
  if (record.State == TOutboxRecord::TState::Unreadable) {
    // it stays queued for the player to mend; the records behind it go on
    pass.Problems.push_back(record.Problem);
    return TSendOutcome::Refused;
  }

  httplib::Client client(server_.Host, server_.Port);
  client.set_connection_timeout(SendConnectTimeoutMs / 1000, SendConnectTimeoutMs % 1000 * 1000);
  client.set_read_timeout(SendReadTimeoutMs / 1000, SendReadTimeoutMs % 1000 * 1000);
  client.set_write_timeout(SendReadTimeoutMs / 1000, SendReadTimeoutMs % 1000 * 1000);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return TSendOutcome::Retry;
    client_ = &client;  // so Stop can cut the request off
  }
  const httplib::Result answer =
      client.Post(path_, reinterpret_cast<const char*>(record.Bytes.data()), record.Bytes.size(),
                  "application/octet-stream");
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    client_ = nullptr;
  }
  const std::string where = "http://" + server_.Host + ":" + std::to_string(server_.Port);
  if (!answer) {
    pass.Problems.push_back("the leaderboard at " + where +
                            " did not answer (" + httplib::to_string(answer.error()) +
                            " failed); the games wait in " + outbox_.Folder());
    return TSendOutcome::Retry;
  }
  const TSendOutcome outcome = OutcomeOfStatus(answer->status);
  std::string problem;
  if (outcome == TSendOutcome::Sent) {
    if (outbox_.Remove(name, problem)) ++pass.Sent;
    else pass.Problems.push_back(problem);
  } else if (outcome == TSendOutcome::Refused) {
    const std::string reason = ReasonOf(answer->status, answer->body);
    if (outbox_.Refuse(name, reason, problem)) {
      ++pass.Refused;
      pass.Problems.push_back("the leaderboard refused " + name + " (" + reason + "); set aside in " +
                              outbox_.RefusedFolder());
    } else {
      pass.Problems.push_back(problem);
      return TSendOutcome::Retry;
    }
  } else {
    pass.Problems.push_back("the leaderboard at " + where + " cannot take " + name + " now (" +
                            ReasonOf(answer->status, answer->body) + ")");
  }
  return outcome;
}

TSendPass TReplaySender::SendQueued() {
  TSendPass pass;
  const std::vector<std::string> names = outbox_.List();
  for (const std::string& name : names) {
    if (SendOne(name, pass) == TSendOutcome::Retry) break;
  }
  pass.Left = static_cast<int>(outbox_.List().size());
  return pass;
}

// ---------------------------------------------------------------------------------------------
// THE THREAD

void TReplaySender::Start() {
  if (thread_.joinable()) return;
  woken_ = true;  // what an earlier run left queued goes first
  thread_ = std::thread([this] { Run(); });
}

void TReplaySender::Wake() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
  }
  wake_.notify_one();
}

void TReplaySender::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    if (client_ != nullptr) client_->stop();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void TReplaySender::Run() {
  int backoffMs = SendFirstBackoffMs;
  bool retry = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto due = [this] { return stopping_ || woken_; };
      if (retry) {
        wake_.wait_for(lock, std::chrono::milliseconds(backoffMs), due);
      } else {
        wake_.wait(lock, due);
      }
      if (stopping_) return;
      woken_ = false;
    }
    const TSendPass pass = SendQueued();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;  // a request cut off by Stop is no problem to report
    }
    // an unreachable server is said once, not on every try
    const bool saidAlready = !reachable_;
    for (const std::string& problem : pass.Problems) {
      if (saidAlready && pass.Left > 0 && &problem == &pass.Problems.back()) continue;
      std::fprintf(stderr, "tarvolin: %s\n", problem.c_str());
    }
    if (pass.Sent > 0) {
      std::fprintf(stderr, "tarvolin: %d game%s sent to the leaderboard\n", pass.Sent,
                   pass.Sent == 1 ? "" : "s");
    }
    retry = pass.Left > 0;
    if (!retry || reachable_ || pass.Sent > 0) {
      backoffMs = SendFirstBackoffMs;
    } else {
      backoffMs = std::min(backoffMs * 2, SendLongestBackoffMs);
    }
    reachable_ = !retry;
  }
}
