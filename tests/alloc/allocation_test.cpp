// The game allocates nothing while it runs: after the load tick, thousands of ticks of play
// through every screen (game, menu, help, info, the exit dialog, winner entry) ask the heap for
// nothing. This program replaces the allocation functions to count every call, so it is a test
// program of its own; under AddressSanitizer, which owns the allocator, it skips.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "app/harness/headless_game.h"
#include "app/replay/player.h"
#include "app/replay/recorder.h"
#include "app/runner/runner_bot.h"
#include "engine/globals.h"
#include "engine/shell/assets.h"
#include "engine/ui/buttons.h"
#include "tests/support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARVOLIN_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVOLIN_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef TARVOLIN_COUNTS_ALLOCATIONS
#define TARVOLIN_COUNTS_ALLOCATIONS 1
#endif

namespace {

std::atomic<bool> Counting{false};
std::atomic<long> Allocations{0};

}  // namespace

#if TARVOLIN_COUNTS_ALLOCATIONS
namespace {
void Count() {
  if (Counting.load(std::memory_order_relaxed)) Allocations.fetch_add(1);
}
}  // namespace

// glibc's own allocator under its internal names; everything below counts and forwards to it.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* old, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* old, size_t size) {
  Count();
  return __libc_realloc(old, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, size_t alignment, size_t size) {
  Count();
  *result = __libc_memalign(alignment, size);
  return *result != nullptr ? 0 : ENOMEM;
}
}

namespace {
void* CountedNew(size_t size) {
  Count();
  if (void* p = __libc_malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void* CountedAlignedNew(size_t size, std::align_val_t alignment) {
  Count();
  if (void* p = __libc_memalign(static_cast<size_t>(alignment), size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) {
  return CountedNew(size);
}
void* operator new[](size_t size) {
  return CountedNew(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  Count();
  return __libc_malloc(size != 0 ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  Count();
  return __libc_malloc(size != 0 ? size : 1);
}
void* operator new(size_t size, std::align_val_t alignment) {
  return CountedAlignedNew(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return CountedAlignedNew(size, alignment);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}
#endif

namespace {

// Panel buttons and menu entries, at their centres.
constexpr int ExitX = 54, ExitY = 52;
constexpr int EndeX = 54, EndeY = 546;
constexpr int HilfeX = 253, HilfeY = 27;
constexpr int InfoX = 350, InfoY = 27;
constexpr int MenuEntryX = 700, MenuEntryY = 80;  // the first game type

// Counts the allocations of everything run inside it.
template <typename Action>
long AllocationsDuring(Action action) {
  Allocations = 0;
  Counting = true;
  action();
  Counting = false;
  return Allocations.load();
}

// Holds the left button over (x, y) for one tick, as a person pressing a button does.
void PressButton(THeadlessGame& game, int x, int y) {
  game.Move(x, y);
  game.Press(TMouseButton::Left, false);
  game.Tick();
  game.Release(TMouseButton::Left);
  game.Tick();
}

TEST(Allocations, NoneWhilePlayingThroughEveryScreen) {
  if (!TARVOLIN_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's allocator cannot be counted";
  TempWorkingDirectory directory("tarvolin-allocation-test");
  SetExecutablePath(TARVOLIN_BUILD_DIR "/tarvolin_alloc_tests");
  THeadlessGame game(7);
  TBot bot;
  bot.Seed(7);
  std::array<int, ScreenWinnerEntry + 1> ticksOn{};
  int ticksWithDialog = 0;
  int ticksWithMenu = 0;  // the game-type menu reacts while no game runs or it has ended
  game.AfterTick = [&] {
    ++ticksOn[static_cast<size_t>(Screen)];
    ticksWithDialog += DialogOpen;
    ticksWithMenu += (GameRunning == 0 || GameEnded == 1) && Screen == ScreenGame;
  };
  while (TickCount <= LoadTick) game.Tick();  // the load builds every cache

  const long allocations = AllocationsDuring([&] {
    bot.Play(game, 1500);
    PressButton(game, HilfeX, HilfeY);
    bot.Play(game, 200);  // the bot reads the help and goes back to the game
    PressButton(game, InfoX, InfoY);
    bot.Play(game, 200);
    PressButton(game, ExitX, ExitY);
    bot.Play(game, 200);  // NEIN closes the dialog
    PressButton(game, EndeX, EndeY);
    game.Move(MenuEntryX, MenuEntryY);  // hovering lights the entry
    for (int i = 0; i < 20; ++i) game.Tick();
    bot.Play(game, 1500);  // the winner entry after ENDE, then new games
    PressButton(game, EndeX, EndeY);
    for (int i = 0; i < 40; ++i) game.Tick();  // past the winner entry, if any, the menu
    game.Move(MenuEntryX, MenuEntryY);
    PressButton(game, MenuEntryX, MenuEntryY);  // another game type: a new board
    bot.Play(game, 1000);
  });
  game.AfterTick = nullptr;

  EXPECT_EQ(allocations, 0);
  EXPECT_FALSE(game.Ended());
  EXPECT_GT(ticksOn[ScreenGame], 0);
  EXPECT_GT(ticksOn[ScreenHelp], 0);
  EXPECT_GT(ticksOn[ScreenInfo], 0);
  EXPECT_GT(ticksOn[ScreenWinnerEntry], 0);
  EXPECT_GT(ticksWithDialog, 0);
  EXPECT_GT(ticksWithMenu, 0);
  EXPECT_EQ(GameMode, 1);
}

// Recording asks the heap for nothing either: the recorder's buffers are made with it, and games
// that end, are left by a new START or are closed from outside write into them. A replay of the
// last record plays without allocating once it is decoded.
TEST(Allocations, NoneWhileRecordingGamesOrPlayingOneBack) {
  if (!TARVOLIN_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's allocator cannot be counted";
  TempWorkingDirectory directory("tarvolin-allocation-record-test");
  SetExecutablePath(TARVOLIN_BUILD_DIR "/tarvolin_alloc_tests");
  THeadlessGame game(9);
  TRecorder recorder;
  TBot bot;
  bot.Seed(9);
  game.BeforeInput = [&](const TInputEvent& event) { recorder.NoteInput(event); };
  game.AfterTick = [&] { recorder.AfterTick(game.Form); };
  while (TickCount <= LoadTick) game.Tick();

  const long whileRecording = AllocationsDuring([&] {
    bot.Play(game, 4000);  // games end and new ones start
    PressButton(game, ButtonCentre(ButtonStart).X, ButtonCentre(ButtonStart).Y);  // a game left
    bot.Play(game, 300);
    recorder.CloseAsLeft();
  });
  EXPECT_EQ(whileRecording, 0);
  ASSERT_GE(recorder.FinishedCount(), 2u);

  TDecodedRecord record;
  ASSERT_TRUE(DecodeRecord(recorder.FinishedRecord(), record).Ok());
  TReplayPlayer player;
  player.TickForm = [&] { game.Tick(); };
  game.AfterTick = nullptr;
  game.BeforeInput = nullptr;
  bool started = false;
  const long whilePlaying = AllocationsDuring([&] {
    started = player.Start(game.Form, record);
    player.PlayToEnd();
  });
  EXPECT_TRUE(started) << player.Problem();
  EXPECT_EQ(whilePlaying, 0);
  EXPECT_EQ(player.TicksPlayed(), record.Close.Figures.Ticks);
}

// The counter itself works: a test that can only pass with it broken would prove nothing.
TEST(Allocations, TheCounterSeesAnAllocation) {
  if (!TARVOLIN_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's allocator cannot be counted";
  const long counted = AllocationsDuring([] {
    auto* volatile p = new int(3);
    delete p;
    void* volatile q = std::malloc(16);
    std::free(q);
  });
  EXPECT_EQ(counted, 2);
}

}  // namespace
