// The leaderboard's database queries, on libpqxx; every value reaches PostgreSQL as a parameter.
#include "server/store.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace server {

namespace {

// The lock every process takes while it applies migrations.
constexpr long long MigrationLock = 0x7476'6f6c'696e;  // "tvolin"

// Reads the whole file in binary. A file that cannot be opened or fails mid-read throws; reaching
// the end is the normal stop.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) throw std::runtime_error("cannot read " + path.string());
  return text.str();
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  // PostgreSQL's hex input for bytea is "\x" followed by two lower-case digits per byte, so {0x0a,
  // 0xff} gives "\x0aff"; the reserve covers the prefix and every digit.
  std::string hex = "\\x";
  hex.reserve(2 + bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    hex += Digits[byte >> 4];
    hex += Digits[byte & 15];
  }
  return hex;
}

// Returns SQL text, not a value: only these two fixed expressions are spliced into the queries,
// and everything else goes as a parameter. '-infinity' is the all-time period_start, the same
// value FinishJob stores.
const char* PeriodStart(TPeriod period) {
  // the week boards start on Monday, UTC
  return period == TPeriod::All ? "'-infinity'::date"
                                : "date_trunc('week', now() AT TIME ZONE 'UTC')::date";
}

const char* PeriodName(TPeriod period) { return period == TPeriod::All ? "all" : "week"; }

nlohmann::json FiguresJson(const TFigures& figures) {
  return {{"Score", figures.Score},
          {"Kills", figures.Kills},
          {"StonesPlaced", figures.StonesPlaced},
          {"Ticks", figures.Ticks},
          {"StateHash", figures.StateHash}};
}

// Ranks count up from firstRank in the rows' order, so the rows must arrive sorted as the board
// is.
nlohmann::json Entries(const pqxx::result& rows, int firstRank) {
  nlohmann::json entries = nlohmann::json::array();
  int rank = firstRank;
  for (const auto& row : rows) {
    const std::string id = row[0].as<std::string>();
    entries.push_back({{"rank", rank++},
                       {"id", id},
                       {"name", row[1].as<std::string>()},
                       {"Score", row[2].as<std::int64_t>()},
                       {"file", "/api/v1/replays/" + id + "/file"}});
  }
  return entries;
}

}  // namespace

int ApplyMigrations(pqxx::connection& connection, const std::filesystem::path& folder) {
  std::vector<std::pair<int, std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Only names such as "007_x.sql" count: three digits, an underscore, then the rest. "7_x.sql"
    // or "abc_x.sql" is skipped, and "007" becomes version 7.
    if (entry.path().extension() != ".sql" || name.size() < 5 || name[3] != '_') continue;
    if (!std::all_of(name.begin(), name.begin() + 3, [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    files.emplace_back(std::stoi(name.substr(0, 3)), entry.path());
  }
  // Sorted by version, then path. Two files with one version both stay listed, and the second is
  // skipped once the first has recorded that version.
  std::sort(files.begin(), files.end());

  pqxx::nontransaction session(connection);
  // A session-level advisory lock, held across the per-file transactions, so that processes
  // starting together apply each file once. It is released on both the normal and the throwing
  // path.
  session.exec_params("SELECT pg_advisory_lock($1)", MigrationLock);
  int applied = 0;
  try {
    session.exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        " version integer PRIMARY KEY, name text NOT NULL,"
        " applied_at timestamptz NOT NULL DEFAULT now())");
    for (const auto& [version, path] : files) {
      const auto done =
          session.exec_params("SELECT 1 FROM schema_migrations WHERE version = $1", version);
      if (!done.empty()) continue;
      // The nontransaction runs statements on their own, so BEGIN and COMMIT are sent by hand. A
      // file and its schema_migrations row commit together, so a failed file leaves no row and is
      // tried again on the next call.
      session.exec("BEGIN");
      try {
        session.exec(ReadFile(path));
        session.exec_params("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)",
                            version, path.filename().string());
        session.exec("COMMIT");
      } catch (...) {
        session.exec("ROLLBACK");
        throw;
      }
      ++applied;
    }
  } catch (...) {
    session.exec_params("SELECT pg_advisory_unlock($1)", MigrationLock);
    throw;
  }
  session.exec_params("SELECT pg_advisory_unlock($1)", MigrationLock);
  return applied;
}

TSubmitted SubmitReplay(pqxx::connection& connection, std::span<const std::uint8_t> body,
                        const std::string& name, const std::string& token,
                        const std::string& clientIp) {
  // One statement: digest yields the id, added inserts the row unless that id exists, queued adds
  // a verify job only for a row just added, and the final select returns the id and the number of
  // jobs queued.
  pqxx::work work(connection);
  // the id is the digest of the bytes, so the same bytes find the replay stored before
  const auto rows = work.exec_params(
      "WITH digest AS (SELECT substr(encode(sha256($1::bytea), 'hex'), 1, 32) AS id),"
      " added AS (INSERT INTO replays (id, body, name, token, client_ip)"
      "   SELECT id, $1::bytea, $2, $3, $4 FROM digest ON CONFLICT (id) DO NOTHING RETURNING id),"
      " queued AS (INSERT INTO verify_jobs (replay_id) SELECT id FROM added RETURNING replay_id)"
      " SELECT digest.id, (SELECT count(*) FROM queued) FROM digest",
      Hex(body), name, token, clientIp);
  work.commit();
  // Resent bytes return the stored id with false and queue no second job; the name and token sent
  // again are not stored.
  return {rows[0][0].as<std::string>(), rows[0][1].as<long long>() > 0};
}

std::optional<nlohmann::json> ReplayStatus(pqxx::connection& connection, const std::string& id) {
  pqxx::read_transaction work(connection);
  // The submission time is formatted as ISO 8601 in UTC with a trailing Z.
  const auto rows = work.exec_params(
      "SELECT status, name, game_type, score, kills, stones_placed, ticks, state_hash,"
      " claimed::text, reason, to_char(submitted_at AT TIME ZONE 'UTC',"
      " 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM replays WHERE id = $1",
      id);
  if (rows.empty()) return std::nullopt;
  const auto& row = rows[0];
  nlohmann::json status = {{"id", id},
                           {"status", row[0].as<std::string>()},
                           {"name", row[1].as<std::string>()},
                           {"submitted", row[10].as<std::string>()},
                           {"file", "/api/v1/replays/" + id + "/file"}};
  // These columns stay NULL until FinishJob stores a verdict, and FinishJob sets all five figure
  // columns together, so score alone decides whether they are read.
  if (!row[2].is_null()) status["GameType"] = row[2].as<int>();
  if (!row[3].is_null()) {
    status["Score"] = row[3].as<std::int64_t>();
    status["Kills"] = row[4].as<std::int64_t>();
    status["StonesPlaced"] = row[5].as<std::int64_t>();
    status["Ticks"] = row[6].as<std::int64_t>();
    status["StateHash"] = row[7].as<std::string>();
  }
  // claimed is stored as jsonb; its text is parsed back so the reply holds an object, not a
  // string.
  if (!row[8].is_null()) status["claimed"] = nlohmann::json::parse(row[8].as<std::string>());
  if (!row[9].is_null()) status["reason"] = row[9].as<std::string>();
  return status;
}

std::optional<std::string> ReplayFile(pqxx::connection& connection, const std::string& id) {
  pqxx::read_transaction work(connection);
  const auto rows = work.exec_params("SELECT body FROM replays WHERE id = $1", id);
  if (rows.empty()) return std::nullopt;
  // binarystring turns the bytea field into its raw bytes, which the returned string carries, zero
  // bytes included.
  const pqxx::binarystring body(rows[0][0]);
  return body.str();
}

nlohmann::json Leaderboard(pqxx::connection& connection, int gameType, const TBoardQuery& query) {
  pqxx::read_transaction work(connection);
  // Ties on score go to the earlier submission, then to the smaller replay id. LeaderboardAround
  // counts by the same order, so both give an entry the same rank.
  const auto rows = work.exec_params(
      std::string("SELECT replay_id, name, score FROM board_best"
                  " WHERE game_type = $1 AND period_start = ") +
          PeriodStart(query.Period) +
          " ORDER BY score DESC, submitted_at, replay_id LIMIT $2 OFFSET $3",
      gameType, query.Limit, query.Offset);
  // Ranks start at Offset + 1, so offset 40 lists ranks from 41 on.
  return {{"gametype", gameType},
          {"period", PeriodName(query.Period)},
          {"offset", query.Offset},
          {"limit", query.Limit},
          {"entries", Entries(rows, query.Offset + 1)}};
}

std::optional<nlohmann::json> LeaderboardAround(pqxx::connection& connection,
                                                const std::string& id, TPeriod period) {
  // Gives nothing when the replay is unknown, not verified, or its token has no board row for the
  // period, as after a withdrawal. The row found may be another replay of the same token, its
  // better run, and the view centres on that one.
  pqxx::read_transaction work(connection);
  // the install's best entry on the replay's board
  const auto best = work.exec_params(
      std::string("SELECT b.game_type, b.score, b.submitted_at::text, b.replay_id"
                  " FROM replays r JOIN board_best b ON b.game_type = r.game_type"
                  "   AND b.token = r.token AND b.period_start = ") +
          PeriodStart(period) + " WHERE r.id = $1 AND r.status = 'verified'",
      id);
  if (best.empty()) return std::nullopt;
  const int gameType = best[0][0].as<int>();
  const auto score = best[0][1].as<std::int64_t>();
  const std::string submitted = best[0][2].as<std::string>();
  const std::string bestId = best[0][3].as<std::string>();
  const auto ahead = work.exec_params(
      std::string("SELECT count(*) FROM board_best WHERE game_type = $1 AND period_start = ") +
          PeriodStart(period) +
          " AND (score > $2 OR (score = $2 AND (submitted_at, replay_id) < ($3::timestamptz, $4)))",
      gameType, score, submitted, bestId);
  // The rank is one more than the number of entries ahead in the board's order: a higher score, or
  // an equal score sent earlier, or sent at the same time with a smaller id.
  const long long rank = ahead[0][0].as<long long>() + 1;
  // The window starts five above the rank and is clamped at the top. Rank 20 gives offset 14,
  // ranks 15 to 25, with the entry in the middle; rank 3 gives offset 0 and ranks 1 to 11.
  const long long offset = std::max(0LL, rank - 1 - AroundSpan);
  const auto rows = work.exec_params(
      std::string("SELECT replay_id, name, score FROM board_best"
                  " WHERE game_type = $1 AND period_start = ") +
          PeriodStart(period) + " ORDER BY score DESC, submitted_at, replay_id LIMIT $2 OFFSET $3",
      gameType, 2 * AroundSpan + 1, offset);
  return nlohmann::json{{"gametype", gameType},
                        {"period", PeriodName(period)},
                        {"id", bestId},
                        {"rank", rank},
                        {"entries", Entries(rows, static_cast<int>(offset) + 1)}};
}

std::optional<TJob> ClaimJob(pqxx::connection& connection, const std::string& owner,
                             int leaseSeconds) {
  pqxx::work work(connection);
  // Takes the oldest job that has no lease or an expired one, leases it to owner for leaseSeconds
  // and counts the attempt. SKIP LOCKED lets workers claiming at the same moment pass over a row
  // another has locked instead of waiting for it.
  const auto rows = work.exec_params(
      "UPDATE verify_jobs SET lease_until = now() + make_interval(secs => $2),"
      " lease_owner = $1, attempts = attempts + 1"
      " WHERE replay_id = (SELECT replay_id FROM verify_jobs"
      "   WHERE lease_until IS NULL OR lease_until < now()"
      "   ORDER BY queued_at LIMIT 1 FOR UPDATE SKIP LOCKED)"
      " RETURNING replay_id, attempts",
      owner, leaseSeconds);
  if (rows.empty()) return std::nullopt;
  TJob job;
  job.ReplayId = rows[0][0].as<std::string>();
  job.Attempts = rows[0][1].as<int>();
  // The body is read in the same transaction, so the lease and the bytes come back together.
  const auto body = work.exec_params("SELECT body FROM replays WHERE id = $1", job.ReplayId);
  job.Body = pqxx::binarystring(body[0][0]).str();
  work.commit();
  return job;
}

// The jobs go first: a worker finishing one of them meanwhile either stored its verdict and board
// row before (the job is gone when this statement has waited for it, and the board row is then
// deleted below) or finds its job gone and stores nothing.
TWithdrawn WithdrawToken(pqxx::connection& connection, const std::string& token) {
  pqxx::work work(connection);
  work.exec_params(
      "DELETE FROM verify_jobs WHERE replay_id IN (SELECT id FROM replays WHERE token = $1)", token);
  const auto waiting = work.exec_params(
      "UPDATE replays SET status = 'rejected', reason = 'withdrawn by its sender',"
      " finished_at = now() WHERE token = $1 AND status = 'pending'",
      token);
  const auto entries = work.exec_params("DELETE FROM board_best WHERE token = $1", token);
  work.commit();
  // Returns the number of board rows removed first, then the number of pending replays turned into
  // rejections.
  return {static_cast<long>(entries.affected_rows()), static_cast<long>(waiting.affected_rows())};
}

bool FinishJob(pqxx::connection& connection, const TJob& job, const std::string& owner,
               const TVerifyOutcome& outcome) {
  pqxx::work work(connection);
  // Deleting the job under this owner shows the lease is still held. Once a lease expired and
  // another worker claimed the job, lease_owner differs, nothing is deleted and this worker stores
  // nothing; the uncommitted work is aborted when it goes out of scope.
  const auto held = work.exec_params(
      "DELETE FROM verify_jobs WHERE replay_id = $1 AND lease_owner = $2", job.ReplayId, owner);
  if (held.affected_rows() == 0) return false;

  const bool verified = outcome.Verdict == TVerdict::Verified;
  // Without replayed figures, zeros are passed, and the $4 flag turns each figure column into NULL
  // through a CASE with no ELSE.
  const TFigures none;
  const TFigures& replayed = outcome.Replayed ? *outcome.Replayed : none;
  // An absent game type, claim or reason is sent as '', 'null' or '', and NULLIF in the statement
  // stores NULL for it.
  const std::string claimed = outcome.Claimed ? FiguresJson(*outcome.Claimed).dump() : "null";
  // only a pending replay takes a verdict: a verdict is never stored twice
  const auto updated = work.exec_params(
      "UPDATE replays SET status = $2, game_type = NULLIF($3, '')::smallint,"
      " score = CASE WHEN $4 THEN $5::bigint END, kills = CASE WHEN $4 THEN $6::bigint END,"
      " stones_placed = CASE WHEN $4 THEN $7::bigint END, ticks = CASE WHEN $4 THEN $8::bigint END,"
      " state_hash = CASE WHEN $4 THEN $9 END, claimed = NULLIF($10, 'null')::jsonb,"
      " reason = NULLIF($11, ''), finished_at = now()"
      " WHERE id = $1 AND status = 'pending'",
      job.ReplayId, verified ? "verified" : "rejected",
      outcome.GameType ? std::to_string(*outcome.GameType) : std::string(),
      outcome.Replayed.has_value(), replayed.Score, replayed.Kills, replayed.StonesPlaced,
      replayed.Ticks, replayed.StateHash, claimed, outcome.Reason);
  // A verified replay gives two board rows: all time, and the UTC week of its submission rather
  // than of its check. An existing row of the same token is replaced only by a higher score, or an
  // equal score sent earlier, so each token keeps its best per board.
  if (verified && updated.affected_rows() == 1) {
    // the install's best on the board, for all time and for the week it was sent in
    work.exec_params(
        "INSERT INTO board_best (game_type, period_start, token, replay_id, name, score,"
        "   submitted_at)"
        " SELECT r.game_type, p.start, r.token, r.id, r.name, r.score, r.submitted_at"
        " FROM replays r CROSS JOIN LATERAL (VALUES ('-infinity'::date),"
        "   (date_trunc('week', r.submitted_at AT TIME ZONE 'UTC')::date)) AS p (start)"
        " WHERE r.id = $1"
        " ON CONFLICT (game_type, period_start, token) DO UPDATE SET"
        "   replay_id = EXCLUDED.replay_id, name = EXCLUDED.name, score = EXCLUDED.score,"
        "   submitted_at = EXCLUDED.submitted_at"
        " WHERE EXCLUDED.score > board_best.score OR (EXCLUDED.score = board_best.score"
        "   AND (EXCLUDED.submitted_at, EXCLUDED.replay_id)"
        "     < (board_best.submitted_at, board_best.replay_id))",
        job.ReplayId);
  }
  // The job's removal, the verdict and the board rows commit together.
  work.commit();
  return true;
}

}  // namespace server
