// The leaderboard server's requests, checked without a socket: names, tokens, ids, board queries,
// the uploaded record's size, and the verifier's answer. Every request handler and the worker run
// their input through these before anything reaches the database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace server {

// A record larger than this is refused unread: a whole game fits many times over.
inline constexpr std::size_t MaxRecordBytes = 256 * 1024;
// Install tokens are random ids the client makes once; this range leaves room for any sane id.
inline constexpr std::size_t MinTokenLength = 16;
inline constexpr std::size_t MaxTokenLength = 64;
// A replay's id: the first 32 hex digits of the SHA-256 of its bytes.
inline constexpr std::size_t ReplayIdLength = 32;
// The boards, numbered as the verifier numbers them.
inline constexpr int FirstGameType = 0;
inline constexpr int LastGameType = 7;
inline constexpr int DefaultBoardLimit = 20;
inline constexpr int MaxBoardLimit = 100;
// deeper pages cost the database a scan of every entry above them; the around view reaches any
// entry's neighbourhood instead
inline constexpr int MaxBoardOffset = 10'000;
// How many entries the around view shows on each side of the one asked for.
inline constexpr int AroundSpan = 5;

// A check either yields its value or the reason for refusing the request (a 400 with that reason).
template <typename T>
struct TChecked {
  std::optional<T> Value;
  std::string Error;
  static TChecked Ok(T value) { return {std::move(value), {}}; }
  static TChecked Fail(std::string error) { return {std::nullopt, std::move(error)}; }
  explicit operator bool() const { return Value.has_value(); }
};

// The name as the game's winner entry spells it: capital letters A to Z, at most as many as the
// entry takes; small letters become capitals, an empty name becomes "-" as in the game.
TChecked<std::string> CheckName(std::string_view name);
TChecked<std::string> CheckToken(std::string_view token);
TChecked<std::string> CheckReplayId(std::string_view id);
TChecked<int> CheckGameType(std::string_view text);
TChecked<std::size_t> CheckRecordSize(std::size_t size);
// The bytes are a record the game reads (format, rules version, checksum, values): yields its
// game type as the boards number it; the reason names what is wrong. Replaying is the worker's.
TChecked<int> CheckRecordBytes(std::span<const std::uint8_t> bytes);

enum class TPeriod { All, Week };
struct TBoardQuery {
  TPeriod Period = TPeriod::All;
  int Limit = DefaultBoardLimit;
  int Offset = 0;
};
// Each argument is the query parameter's value, or nullopt when the request has none.
TChecked<TBoardQuery> CheckBoardQuery(std::optional<std::string_view> period,
                                      std::optional<std::string_view> limit,
                                      std::optional<std::string_view> offset);

// The replayed and the claimed figures of one record.
struct TFigures {
  std::int64_t Score = 0;
  std::int64_t Kills = 0;
  std::int64_t StonesPlaced = 0;
  std::int64_t Ticks = 0;
  std::string StateHash;
};

enum class TVerdict { Verified, Rejected };
struct TVerifyOutcome {
  TVerdict Verdict = TVerdict::Rejected;
  std::string Reason;  // empty when verified
  std::optional<int> GameType;
  std::optional<TFigures> Replayed;
  std::optional<TFigures> Claimed;
};

// Reads `tarvolin-headless --verify`'s one JSON line and exit status into a verdict. Anything the
// contract does not allow (a crash, a missing key, a match whose figures differ from the claim)
// is a rejection with a reason, never an exception.
TVerifyOutcome ReadVerifierAnswer(std::string_view stdoutText, int exitStatus);

}  // namespace server
