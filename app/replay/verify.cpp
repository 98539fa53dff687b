// Verifying: decode, replay rules-only in a fresh headless game with no winners file, compare.
#include "app/replay/verify.h"

#include <cstdio>

#include "app/harness/headless_game.h"
#include "app/replay/player.h"
#include "platform/memory_storage.h"

namespace {

// The seed of the verifying game's load tick: the record's START puts Random where it was, so
// any seed does.
constexpr uint64_t VerifySeed = 1;

// Sixteen lowercase hex digits, zero-padded, so every hash prints at the same width; the buffer
// holds those 16 and the terminating NUL.
std::string HashText(uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// JSON string contents: quotes, backslashes and control characters escaped.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[7];
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

// Members only, without the enclosing braces, so VerifyJson can put the same text at the top level
// and again inside "claimed".
std::string FiguresJson(const TRecordFigures& f) {
  return "\"Score\":" + std::to_string(f.Score) + ",\"Kills\":" + std::to_string(f.Kills) +
         ",\"StonesPlaced\":" + std::to_string(f.StonesPlaced) +
         ",\"Ticks\":" + std::to_string(f.Ticks) + ",\"StateHash\":\"" + HashText(f.StateHash) +
         "\"";
}

// Names each figure that differs, e.g. "Score 120 replayed, 150 claimed, Ticks 900 replayed, 910
// claimed"; the hash is only said to differ, never printed.
std::string Differences(const TRecordFigures& replayed, const TRecordFigures& claimed) {
  std::string what;
  const auto differ = [&](const char* name, int64_t r, int64_t c) {
    if (r == c) return;
    if (!what.empty()) what += ", ";
    what += std::string(name) + " " + std::to_string(r) + " replayed, " + std::to_string(c) +
            " claimed";
  };
  differ("Score", replayed.Score, claimed.Score);
  differ("Kills", replayed.Kills, claimed.Kills);
  differ("StonesPlaced", replayed.StonesPlaced, claimed.StonesPlaced);
  differ("Ticks", replayed.Ticks, claimed.Ticks);
  if (replayed.StateHash != claimed.StateHash) {
    if (!what.empty()) what += ", ";
    what += "the final state differs";
  }
  return what;
}

}  // namespace

TVerifyResult VerifyRecord(std::span<const uint8_t> bytes) {
  TVerifyResult result;
  TDecodedRecord record;
  result.Error = DecodeRecord(bytes, record);
  if (!result.Error.Ok()) {
    result.Result = TVerifyResult::Outcome::Damaged;
    result.Reason = result.Error.What;
    return result;
  }
  result.GameMode = record.Header.GameMode;
  result.Claimed = record.Close.Figures;
  result.End = record.Close.End;

  TMemoryStorage noWinners;
  TGameOptions options;
  options.FixedSeed = VerifySeed;
  options.RulesOnly = true;
  THeadlessGame game(noWinners, options);
  TReplayPlayer player;
  player.TickForm = [&game] { game.Tick(); };
  // A record that decodes but cannot be started in the game counts as a mismatch, not as damaged,
  // so its exit status is 3.
  if (!player.Start(game.Form, record)) {
    result.Result = TVerifyResult::Outcome::Mismatch;
    result.Reason = player.Problem();
    return result;
  }
  player.PlayToEnd();
  result.Replayed = player.Figures();
  if (result.Replayed == result.Claimed) {
    result.Result = TVerifyResult::Outcome::Match;
  } else {
    result.Result = TVerifyResult::Outcome::Mismatch;
    result.Reason = Differences(result.Replayed, result.Claimed);
  }
  return result;
}

std::string VerifyJson(const TVerifyResult& result, std::string_view file) {
  // Indexed by the enumerators' order Match, Mismatch, Damaged; reordering the enum would relabel
  // every result.
  static constexpr const char* Names[] = {"match", "mismatch", "damaged"};
  std::string json = "{\"file\":\"" + Escaped(file) + "\",\"result\":\"" +
                     Names[static_cast<int>(result.Result)] + "\",\"reason\":\"" +
                     Escaped(result.Reason) + "\"";
  // A damaged record has no game mode or figures, so only file, result and reason are written.
  if (result.Result != TVerifyResult::Outcome::Damaged) {
    // GameMode runs 1..8; the JSON's GameType counts from 0.
    json += ",\"GameType\":" + std::to_string(result.GameMode - 1) + "," +
            FiguresJson(result.Replayed) + ",\"claimed\":{" + FiguresJson(result.Claimed) +
            "},\"end\":\"" + RecordEndName(result.End) + "\"";
  }
  return json + "}";
}

int VerifyExitStatus(const TVerifyResult& result) {
  switch (result.Result) {
    case TVerifyResult::Outcome::Match:
      return 0;
    case TVerifyResult::Outcome::Mismatch:
      return 3;
    case TVerifyResult::Outcome::Damaged:
      return 2;
  }
  // Reached only for a value outside the three enumerators, which is reported as damaged.
  return 2;
}
