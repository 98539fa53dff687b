// The leaderboard's database: the migrations, the replays as sent, the verification jobs and the
// boards. Every query takes parameters. The server's handlers and the workers call these with a
// connection of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <pqxx/pqxx>
#include <span>
#include <string>
#include <vector>

#include "server/request.h"

namespace server {

// Applies the migrations NNN_*.sql of folder that are not applied yet, in order, each in its own
// transaction, under a lock so that servers and workers starting together apply each once.
// Returns how many it applied.
int ApplyMigrations(pqxx::connection& connection, const std::filesystem::path& folder);

struct TSubmitted {
  std::string Id;
  bool Created = false;  // false when the same bytes were sent before
};
TSubmitted SubmitReplay(pqxx::connection& connection, std::span<const std::uint8_t> body,
                        const std::string& name, const std::string& token,
                        const std::string& clientIp);

// The install withdraws from the boards: its entries leave every board and period, and its
// replays still waiting for a verdict are rejected as withdrawn and never ranked. Its verified
// replays stay watchable by their ids. Gives how many board entries and waiting replays it took.
struct TWithdrawn {
  long Entries = 0;
  long Waiting = 0;
};
TWithdrawn WithdrawToken(pqxx::connection& connection, const std::string& token);

// The replay's status document, or nullopt when no replay has this id.
std::optional<nlohmann::json> ReplayStatus(pqxx::connection& connection, const std::string& id);
std::optional<std::string> ReplayFile(pqxx::connection& connection, const std::string& id);

nlohmann::json Leaderboard(pqxx::connection& connection, int gameType, const TBoardQuery& query);
// The entries around the install's best on the board of replay id; nullopt when the replay is not
// on that board (unknown, not verified, or not in the period).
std::optional<nlohmann::json> LeaderboardAround(pqxx::connection& connection,
                                                const std::string& id, TPeriod period);

// The workers' side of the job table.
struct TJob {
  std::string ReplayId;
  int Attempts = 0;
  std::string Body;
};
// Takes the oldest job that nobody holds (or whose lease ran out) and holds it for leaseSeconds.
std::optional<TJob> ClaimJob(pqxx::connection& connection, const std::string& owner,
                             int leaseSeconds);
// Stores the verdict and drops the job, in one transaction; false when the lease was lost to
// another worker meanwhile (that worker stores the verdict instead).
bool FinishJob(pqxx::connection& connection, const TJob& job, const std::string& owner,
               const TVerifyOutcome& outcome);

}  // namespace server
