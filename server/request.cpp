// The leaderboard server's request checks and the reading of the verifier's answer: plain
// functions, called by the server's handlers, the worker and the fuzz target.
#include "server/request.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "app/replay/record.h"
#include "engine/ui/winner_entry.h"

namespace server {

namespace {

// A whole number of decimal digits only: no sign, no spaces, no "0x", nothing after it.
std::optional<long long> ParseDigits(std::string_view text) {
  // More than 18 digits could overflow long long, while 18 nines still fit. from_chars takes a
  // leading minus for a signed type, so the first character is checked. It takes no plus or
  // spaces, and leading zeros pass, so "007" is 7.
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.front() == '-') {
    return std::nullopt;
  }
  return value;
}

// Lower case only, as encode(..., 'hex') writes the ids in store.cpp, so an upper-case id is
// refused.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// A printable, short echo of what the client sent, for error messages.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, 40)) {
    // Quotes and backslashes also become '?', so the echo cannot close the quotes that some
    // messages put around it; a 50-character text shows its first 40 and "...".
    shown += (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') ? c : '?';
  }
  if (text.size() > 40) shown += "...";
  return shown;
}

}  // namespace

TChecked<std::string> CheckName(std::string_view name) {
  if (name.empty()) return TChecked<std::string>::Ok("-");
  // The length is counted in bytes before the letters are checked, so an over-long name fails on
  // length even when it also holds other characters.
  if (name.size() > static_cast<std::size_t>(PlayerNameCapacity)) {
    return TChecked<std::string>::Fail("name: at most " + std::to_string(PlayerNameCapacity) +
                                       " letters");
  }
  std::string kept;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') {
      kept += c;
    } else if (c >= 'a' && c <= 'z') {
      // Small letters map by offset: 'b' - 'a' + 'A' is 'B', so "Bob" is kept as "BOB".
      kept += static_cast<char>(c - 'a' + 'A');
    } else {
      // Any other byte, such as a space, a digit or part of a multi-byte letter, refuses the whole
      // name; no byte is dropped.
      return TChecked<std::string>::Fail("name: only the letters A to Z, not \"" + Shown(name) +
                                         "\"");
    }
  }
  return TChecked<std::string>::Ok(kept);
}

TChecked<std::string> CheckToken(std::string_view token) {
  // Length first, then each character; a hyphen or underscore may appear anywhere.
  if (token.size() < MinTokenLength || token.size() > MaxTokenLength) {
    return TChecked<std::string>::Fail("token: " + std::to_string(MinTokenLength) + " to " +
                                       std::to_string(MaxTokenLength) + " characters");
  }
  for (const char c : token) {
    const bool fits = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    if (!fits) return TChecked<std::string>::Fail("token: only A-Z, a-z, 0-9, - and _");
  }
  return TChecked<std::string>::Ok(std::string(token));
}

TChecked<std::string> CheckReplayId(std::string_view id) {
  // Exactly 32 characters, each 0-9 or a-f; both failures give the same message.
  if (id.size() != ReplayIdLength) {
    return TChecked<std::string>::Fail("id: " + std::to_string(ReplayIdLength) +
                                       " lower-case hex digits");
  }
  for (const char c : id) {
    if (!IsHexDigit(c)) {
      return TChecked<std::string>::Fail("id: " + std::to_string(ReplayIdLength) +
                                         " lower-case hex digits");
    }
  }
  return TChecked<std::string>::Ok(std::string(id));
}

TChecked<int> CheckGameType(std::string_view text) {
  const auto value = ParseDigits(text);
  // Digits only, then the range: "8", "-1", " 3" and "3x" are all refused with the text echoed
  // back.
  if (!value || *value < FirstGameType || *value > LastGameType) {
    return TChecked<int>::Fail("game type: a number from " + std::to_string(FirstGameType) +
                               " to " + std::to_string(LastGameType) + ", not \"" + Shown(text) +
                               "\"");
  }
  return TChecked<int>::Ok(static_cast<int>(*value));
}

TChecked<std::size_t> CheckRecordSize(std::size_t size) {
  // An empty body gets its own message, apart from an oversize one; exactly MaxRecordBytes still
  // passes.
  if (size == 0) return TChecked<std::size_t>::Fail("record: the body is empty");
  if (size > MaxRecordBytes) {
    return TChecked<std::size_t>::Fail("record: larger than " + std::to_string(MaxRecordBytes) +
                                       " bytes");
  }
  return TChecked<std::size_t>::Ok(size);
}

TChecked<int> CheckRecordBytes(std::span<const std::uint8_t> bytes) {
  // The size check runs first, so DecodeRecord never sees an empty or oversize body.
  const auto size = CheckRecordSize(bytes.size());
  if (!size) return TChecked<int>::Fail(size.Error);
  TDecodedRecord record;
  const TRecordError error = DecodeRecord(bytes, record);
  if (!error.Ok()) return TChecked<int>::Fail("record: " + error.What);
  // the boards count from 0, the game's types from 1
  return TChecked<int>::Ok(record.Header.GameMode - 1);
}

TChecked<TBoardQuery> CheckBoardQuery(std::optional<std::string_view> period,
                                      std::optional<std::string_view> limit,
                                      std::optional<std::string_view> offset) {
  // Starts from the defaults (all time, 20 entries, offset 0), and each parameter present
  // overrides one field. The first bad one, checked in the order period, limit, offset, decides
  // the error.
  TBoardQuery query;
  if (period) {
    if (*period == "all") {
      query.Period = TPeriod::All;
    } else if (*period == "week") {
      query.Period = TPeriod::Week;
    } else {
      return TChecked<TBoardQuery>::Fail("period: all or week, not \"" + Shown(*period) + "\"");
    }
  }
  if (limit) {
    const auto value = ParseDigits(*limit);
    // Limit 0 is refused, so a page asks for at least one entry.
    if (!value || *value < 1 || *value > MaxBoardLimit) {
      return TChecked<TBoardQuery>::Fail("limit: a number from 1 to " +
                                         std::to_string(MaxBoardLimit));
    }
    query.Limit = static_cast<int>(*value);
  }
  if (offset) {
    const auto value = ParseDigits(*offset);
    // Needs no lower bound: ParseDigits already refuses any sign, which leaves 0 to 10 000.
    if (!value || *value > MaxBoardOffset) {
      return TChecked<TBoardQuery>::Fail("offset: a number from 0 to " +
                                         std::to_string(MaxBoardOffset));
    }
    query.Offset = static_cast<int>(*value);
  }
  return TChecked<TBoardQuery>::Ok(query);
}

namespace {

// The verifier's exit statuses.
constexpr int ExitMatch = 0;
constexpr int ExitDamaged = 2;
constexpr int ExitMismatch = 3;

std::optional<TFigures> ReadFigures(const nlohmann::json& object) {
  // All four counts must be JSON integers and StateHash a string. One missing or mistyped key
  // voids the whole figures, so a float such as 12.0 fails.
  if (!object.is_object()) return std::nullopt;
  TFigures figures;
  for (const auto& [key, field] :
       {std::pair{"Score", &figures.Score}, std::pair{"Kills", &figures.Kills},
        std::pair{"StonesPlaced", &figures.StonesPlaced}, std::pair{"Ticks", &figures.Ticks}}) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    *field = found->get<std::int64_t>();
  }
  const auto hash = object.find("StateHash");
  if (hash == object.end() || !hash->is_string()) return std::nullopt;
  figures.StateHash = hash->get<std::string>();
  return figures;
}

TVerifyOutcome Rejected(std::string reason) {
  // Only Verdict and Reason are set, and the game type and figures stay empty, so a rejection
  // built here carries none of them to FinishJob.
  TVerifyOutcome outcome;
  outcome.Verdict = TVerdict::Rejected;
  outcome.Reason = std::move(reason);
  return outcome;
}

}  // namespace

TVerifyOutcome ReadVerifierAnswer(std::string_view stdoutText, int exitStatus) {
  // Any other status, such as a crash, is refused before the output is read at all.
  if (exitStatus != ExitMatch && exitStatus != ExitDamaged && exitStatus != ExitMismatch) {
    return Rejected("the verifier ended with status " + std::to_string(exitStatus));
  }
  // the answer is the first line; anything after it is ignored
  const std::string_view line = stdoutText.substr(0, stdoutText.find('\n'));
  // The first line, or the whole text when it has no newline, is parsed with exceptions off, so
  // bad JSON comes back discarded instead of throwing.
  const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) {
    return Rejected("the verifier's answer is not a JSON object");
  }
  const auto result = answer.find("result");
  if (result == answer.end() || !result->is_string()) {
    return Rejected("the verifier's answer has no result");
  }
  const auto reasonField = answer.find("reason");
  std::string reason =
      (reasonField != answer.end() && reasonField->is_string()) ? reasonField->get<std::string>()
                                                                : std::string();
  const std::string verdict = result->get<std::string>();
  // Verdict and status must name the same result: "match" with status 3, or "mismatch" with 0, is
  // a rejection.
  const bool agrees = (verdict == "match" && exitStatus == ExitMatch) ||
                      (verdict == "mismatch" && exitStatus == ExitMismatch) ||
                      (verdict == "damaged" && exitStatus == ExitDamaged);
  if (!agrees) {
    return Rejected("the verifier said " + Shown(verdict) + " with status " +
                    std::to_string(exitStatus));
  }
  // A damaged record ends here, before a game type or figures are required.
  if (verdict == "damaged") return Rejected(reason.empty() ? "damaged record" : "damaged: " + reason);

  TVerifyOutcome outcome;
  outcome.Reason = std::move(reason);
  const auto gameType = answer.find("GameType");
  // The value is checked as int64 against 0 to 7 before get<int>, so a huge number cannot wrap
  // into range.
  if (gameType == answer.end() || !gameType->is_number_integer() ||
      gameType->get<std::int64_t>() < FirstGameType ||
      gameType->get<std::int64_t>() > LastGameType) {
    return Rejected("the verifier's answer has no game type 0 to 7");
  }
  outcome.GameType = gameType->get<int>();
  outcome.Replayed = ReadFigures(answer);
  const auto claimed = answer.find("claimed");
  if (claimed != answer.end()) outcome.Claimed = ReadFigures(*claimed);
  // The replayed figures are the answer's top-level keys and the claimed ones its nested "claimed"
  // object; both must be complete.
  if (!outcome.Replayed || !outcome.Claimed) {
    return Rejected("the verifier's answer lacks the replayed or the claimed figures");
  }
  // Unlike Rejected, a mismatch keeps its game type and both sets of figures, so the stored
  // rejection shows how replay and claim differ.
  if (verdict == "mismatch") {
    outcome.Verdict = TVerdict::Rejected;
    if (outcome.Reason.empty()) outcome.Reason = "the replay differs from the record's claim";
    return outcome;
  }
  // a match must really agree: the worker ranks only what it could check itself
  const TFigures& r = *outcome.Replayed;
  const TFigures& c = *outcome.Claimed;
  // All five fields must agree, the state hash too; the same score with a different hash is still
  // refused.
  if (r.Score != c.Score || r.Kills != c.Kills || r.StonesPlaced != c.StonesPlaced ||
      r.Ticks != c.Ticks || r.StateHash != c.StateHash) {
    outcome.Verdict = TVerdict::Rejected;
    outcome.Reason = "the verifier said match, but the figures differ from the claim";
    return outcome;
  }
  outcome.Verdict = TVerdict::Verified;
  // Any reason the verifier sent along with a match is dropped, so a verified outcome carries
  // none.
  outcome.Reason.clear();
  return outcome;
}

}  // namespace server
