// Verifying a record: its game replayed with the rules alone, from a fresh start, and the figures
// it reaches compared with those it claims. The runner's --verify and the server run it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/replay/record.h"

struct TVerifyResult {
  enum class Outcome { Match, Mismatch, Damaged };
  Outcome Result = Outcome::Damaged;
  std::string Reason;         // why it is damaged or what differs; empty on a match
  TRecordError Error;         // the decoder's finding when damaged
  int32_t GameMode = 0;       // 1..8
  TRecordFigures Replayed;    // what the replay reached
  TRecordFigures Claimed;     // what the record says
  TRecordEnd End = TRecordEnd::Over;
};

// Replays the record with the rules alone in a fresh headless game (every table of the game is
// reset: one verification at a time per process). Never throws on bad bytes.
TVerifyResult VerifyRecord(std::span<const uint8_t> bytes);

// One line of JSON, without the line end: file, result, reason and, unless damaged, the
// replayed figures at the top and the claimed ones under "claimed".
std::string VerifyJson(const TVerifyResult& result, std::string_view file);

// The exit status of --verify: 0 match, 3 mismatch, 2 damaged.
int VerifyExitStatus(const TVerifyResult& result);
