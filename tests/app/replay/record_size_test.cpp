// The size of records: a bot's games as they are, and ten minutes of a person's pointer (moving
// most of the time, pressing now and then) written into a record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/replay/record.h"
#include "tests/support/recorded_games.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint32_t TenMinutes = 10 * 60 * 1000 / 33;

// A person's hand: the pointer eases toward a target a quarter of the way each tick, rests a
// while there, sometimes carries a column (press, move, release), then picks the next target.
std::vector<TRecordEvent> PersonsTenMinutes(uint64_t seed) {
  uint64_t state = seed;
  const auto next = [&](int n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
  };
  std::vector<TRecordEvent> events;
  int x = 400, y = 300, tx = x, ty = y, rest = 0;
  bool held = false;
  for (uint32_t tick = 0; tick < TenMinutes; ++tick) {
    TRecordEvent e;
    e.Tick = tick;
    if (x == tx && y == ty) {
      if (rest > 0) {
        --rest;
        continue;
      }
      e.Input = held ? ReleaseEvent(TMouseButton::Left, x, y) : PressEvent(TMouseButton::Left, x, y);
      if (held || next(2) == 0) {
        events.push_back(e);
        held = !held;
      }
      tx = 20 + next(760);
      ty = 20 + next(560);
      rest = next(20);
    }
    // a hand never moves quite straight: a pixel of wobble
    x += (tx - x) / 4 + (tx > x) - (tx < x);
    y += (ty - y) / 4 + (ty > y) - (ty < y) + (next(3) - 1) * (std::abs(ty - y) > 4);
    e.Input = MoveEvent(x, y);
    events.push_back(e);
  }
  return events;
}

TEST(RecordSize, TenMinutesOfAPersonsPointerTakeUnder32KB) {
  TRecordHeader header;
  header.GameMode = 3;
  header.StartTick = 100;
  header.MouseX = 400;
  header.MouseY = 300;
  const TRecordClose close{TRecordEnd::Over, {12345, 200, 900, TenMinutes, 1}};
  for (const uint64_t seed : {1u, 2u, 3u}) {
    const std::vector<TRecordEvent> events = PersonsTenMinutes(seed);
    const std::vector<uint8_t> bytes = EncodeRecord(header, close, events);
    std::printf("a person's 10 minutes (seed %llu): %zu events, %zu bytes\n",
                static_cast<unsigned long long>(seed), events.size(), bytes.size());
    EXPECT_LT(bytes.size(), 32u * 1024);
    TDecodedRecord record;
    EXPECT_TRUE(DecodeRecord(bytes, record).Ok());
  }
}

TEST(RecordSize, TheBotsGamesAreSmall) {
  TempWorkingDirectory directory("tarvolin-record-size-test");
  FindArtBesideThisProgram();
  size_t bytes = 0;
  uint64_t ticks = 0;
  size_t largest = 0;
  const std::vector<TRecordedGame> games = RecordBotGames(21, 3000);
  for (const TRecordedGame& game : games) {
    bytes += game.Bytes.size();
    ticks += game.Close.Figures.Ticks;
    largest = std::max(largest, game.Bytes.size());
  }
  std::printf("the bot: %zu games, %llu ticks, %zu bytes, largest %zu bytes\n", games.size(),
              static_cast<unsigned long long>(ticks), bytes, largest);
  // scaled to ten minutes
  EXPECT_LT(static_cast<double>(bytes) / static_cast<double>(ticks) * TenMinutes, 32.0 * 1024);
}

}  // namespace
