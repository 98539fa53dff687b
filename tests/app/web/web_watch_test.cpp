// Watching a replay in the page: the keys' pace over frames, and a winners table that no
// replayed game can write.
#include "app/web/web_watch.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

#include "platform/memory_storage.h"

namespace {

// The ticks of `frames` frames after the keys.
std::vector<int> TicksAfter(std::initializer_list<TWatchKey> keys, int frames) {
  // A fresh pace for each call, so no case inherits keys or a partly counted frame from the one
  // before.
  TWatchPace pace;
  // All keys are pressed before the first frame, so each list shows the steady pace the keys leave
  // behind.
  for (const TWatchKey key : keys) pace.Key(key);
  std::vector<int> ticks;
  // One entry per frame, so the result is as long as `frames`, which the caller takes from the
  // expected list.
  for (int i = 0; i < frames; ++i) ticks.push_back(pace.TicksThisFrame());
  return ticks;
}

TEST(WatchPace, KeysSetTheTicksOfEachFrame) {
  using K = TWatchKey;
  const struct {
    const char* What;
    std::initializer_list<TWatchKey> Keys;
    std::vector<int> Ticks;
  } cases[] = {
      {"one tick a frame at first", {}, {1, 1, 1, 1}},
      {"a quarter: every fourth frame", {K::Slower, K::Slower}, {0, 0, 0, 1, 0, 0, 0, 1}},
      {"never slower than a quarter", {K::Slower, K::Slower, K::Slower}, {0, 0, 0, 1}},
      {"half: every second frame", {K::Slower}, {0, 1, 0, 1}},
      {"eight times, and no faster", {K::Faster, K::Faster, K::Faster, K::Faster}, {8, 8}},
      {"paused: nothing", {K::Pause}, {0, 0, 0}},
      {"paused and on again", {K::Pause, K::Pause}, {1, 1}},
      {"a step pauses and plays one tick", {K::Step}, {1, 0, 0}},
      {"two steps before a frame are one tick", {K::Step, K::Step}, {1, 0}},
      {"space after a step goes on", {K::Step, K::Pause}, {1, 1}},
      {"a step at eight times is still one tick",
       {K::Faster, K::Faster, K::Faster, K::Step},
       {1, 0}},
  };
  // Each case runs as many frames as it expects ticks, and `What` names the case that fails.
  for (const auto& c : cases)
    EXPECT_EQ(TicksAfter(c.Keys, static_cast<int>(c.Ticks.size())), c.Ticks) << c.What;
}

TEST(WatchPace, RestartKeepsTheSpeedAndThePause) {
  TWatchPace pace;
  pace.Key(TWatchKey::Faster);
  pace.Key(TWatchKey::Pause);
  pace.Key(TWatchKey::Restart);
  EXPECT_TRUE(pace.Paused());
  // One Faster from the start leaves 8 quarters, and Restart must leave both that and the pause as
  // they were.
  EXPECT_EQ(pace.Quarters(), 8);
}

// Builds the blob as the winners table does: what was there, one byte changed.
class TMarkFirst : public TBlobUpdate {
 public:
  // Set by Build, and true only when the update was given the three stored bytes 1, 2, 3.
  bool SawLatest = false;
  std::span<const unsigned char> Build(const TBlobLoad& latest,
                                       std::span<unsigned char> buffer) override {
    // The latest blob must arrive both as `latest` and already copied into `buffer`, since the
    // change is made on the buffer's first byte.
    SawLatest = latest.State == TBlobState::Whole && latest.Size == 3 && buffer[0] == 1;
    buffer[0] = 9;
    // Only the first byte changes, so a write that gets through reads back as 9, 2, 3.
    return buffer.first(3);
  }
};

TEST(WatchGate, WhileClosedSavesReachNothingButLookDone) {
  TMemoryStorage inner;
  const std::array<unsigned char, 3> stored{1, 2, 3};
  ASSERT_TRUE(inner.Save("w", stored).Saved);
  TWatchGate gate(inner);
  // Close(true) shuts the gate: from here on, saves report success without reaching `inner`.
  gate.Close(true);

  const std::array<unsigned char, 3> other{7, 7, 7};
  EXPECT_TRUE(gate.Save("w", other).Saved);
  std::array<unsigned char, 16> buffer{};
  TMarkFirst update;
  EXPECT_TRUE(gate.Update("w", buffer, update).Saved);
  EXPECT_TRUE(update.SawLatest) << "the replayed game builds on the player's table";

  std::array<unsigned char, 16> read{};
  // Reading `inner` directly, not through the gate, shows that neither the 7, 7, 7 save nor the 9
  // from the update reached it.
  const TBlobLoad load = inner.Load("w", read);
  EXPECT_EQ(load.Size, 3u);
  EXPECT_EQ(read[0], 1) << "the player's table is unchanged";

  // Close(false) opens the gate again, and the same update object now writes through.
  gate.Close(false);
  EXPECT_TRUE(gate.Update("w", buffer, update).Saved);
  inner.Load("w", read);
  EXPECT_EQ(read[0], 9) << "open again, an update is written";
}

}  // namespace
