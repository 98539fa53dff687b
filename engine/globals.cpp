// Shared helpers: the random generator behind Random.
#include "engine/globals.h"

namespace {

// ResetSharedGlobals returns the generator to this state, so an unseeded run repeats its draws.
constexpr uint64_t UnseededRandomState = 0x853c49e6748fea9bULL;
uint64_t RandomState = UnseededRandomState;
constexpr uint64_t RandomIncrement = 0xda3e39cb94b95bdbULL;
constexpr uint64_t RandomMultiplier = 6364136223846793005ULL;

uint32_t NextRandom32() {
  const uint64_t old = RandomState;
  // The output is taken from the old state, while the state advances by one congruential step.
  RandomState = old * RandomMultiplier + RandomIncrement;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  // The rotation is 0..31; masking with 31 keeps the left shift below 32 when the rotation is 0.
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

}  // namespace

void ResetSharedGlobals() {
  Screen = 0;
  GameMode = 0;
  MouseX = 0;
  MouseY = 0;
  LeftButton = 0;
  RightButton = 0;
  Clicked = 0;
  GameRunning = 0;
  GameEnded = 0;
  Score = 0;
  SoundOn = 0;
  SoundLevel = 0;
  LightLevel = 0;
  DialogOpen = 0;
  QuitRequested = 0;
  ScreenWidth = 0;
  ScreenHeight = 0;
  WinnerNames = {};
  WinnerScores = {};
  RandomState = UnseededRandomState;
  GamesStarted = 0;
}

void InitSharedGlobals() {
  SoundOn = 1;
  SoundLevel = StartSoundLevel;
  LightLevel = StartLightLevel;
  QuitRequested = 0;
  MouseX = 400;
  MouseY = 300;
  DialogOpen = 0;
  GameMode = StartGameMode;
}

void ResetSharedGameValues() {
  Clicked = 0;
  LeftButton = 0;
  GameRunning = 0;
  GameEnded = 0;
  Score = 0;
  DialogOpen = 0;
  Screen = ScreenGame;
}

void SetScreenSize(int32_t width, int32_t height) {
  ScreenWidth = width;
  ScreenHeight = height;
}

void RandomSeed(uint64_t seed) {
  // Same seed, same sequence: the state is zeroed and stepped, the seed added, then stepped again.
  RandomState = 0;
  NextRandom32();
  RandomState += seed;
  NextRandom32();
}

int32_t Random(int32_t n) {
  // A count below 1 returns 0 without drawing, so it leaves the sequence untouched.
  if (n < 1) return 0;
  // Rejection keeps every value equally likely.
  const auto range = static_cast<uint32_t>(n);
  // The limit is 2^32 mod n; for n = 6 it is 4, so draws 0..3 are redrawn and the remaining count
  // divides evenly by 6.
  const uint32_t limit = (0u - range) % range;
  uint32_t value = NextRandom32();
  while (value < limit) value = NextRandom32();
  return static_cast<int32_t>(value % range);
}

uint64_t RandomGeneratorState() {
  return RandomState;
}

// Any value is taken as is; a replay passes back what RandomGeneratorState returned.
void SetRandomGeneratorState(uint64_t state) {
  RandomState = state;
}
