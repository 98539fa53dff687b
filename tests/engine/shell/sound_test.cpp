// Sound effects: pans from the screen x, one play per raised sound with the level's volumes, the
// store's sounds centred, and nothing kept while sound is off.
#include "engine/shell/sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/globals.h"
#include "tests/support/test_support.h"

namespace {

// The pan is X * 4000 / ScreenWidth - 2000. At width 800, X 1 gives 5 - 2000 = -1995, and X -1
// gives -2005, because X is not clamped to the screen.
TEST(RaiseSound, PanRunsFromTheLeftEdgeToTheRightEdge) {
  struct TCase {
    int X;
    int32_t Pan;
  };
  const TCase cases[] = {{0, -2000}, {1, -1995}, {400, 0}, {799, 1995}, {800, 2000}, {-1, -2005}};
  ScreenWidth = 800;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.X);
    RaiseSound(SoundExplosion, c.X);
    EXPECT_EQ(SoundTrigger[SoundExplosion], 1);
    EXPECT_EQ(SoundPan[SoundExplosion], c.Pan);
  }
  // The triggers are globals, so the one raised here is cleared before other tests read them.
  ClearSoundTriggers();
}

TEST(RaiseSound, NumbersOutsideTheTriggersAndAnUnknownScreenWidthAreSafe) {
  ScreenWidth = 800;
  ClearSoundTriggers();
  // A copy of the whole pan array, compared afterwards to show that the out-of-range numbers below
  // wrote no pan anywhere.
  const auto pansBefore = SoundPan;
  RaiseSound(-1, 100);
  RaiseSound(SoundTriggerCount, 100);
  RaiseSound(100000, 100);
  EXPECT_EQ(SoundPan, pansBefore);
  for (const uint8_t trigger : SoundTrigger) EXPECT_EQ(trigger, 0);

  // With ScreenWidth 0 the trigger is still raised and the pan comes out as 0 rather than from the
  // division.
  ScreenWidth = 0;
  RaiseSound(SoundStoneSlides, 300);
  EXPECT_EQ(SoundTrigger[SoundStoneSlides], 1);
  EXPECT_EQ(SoundPan[SoundStoneSlides], 0);
  ScreenWidth = 800;
  ClearSoundTriggers();
}

// A loaded game whose plays of one PlaySounds call are read from the backend.
class PlaySoundsTest : public testing::Test {
 protected:
  // Load, then clear the triggers and forget the plays, so each test sees only the plays of its
  // own Play call.
  void SetUp() override {
    game.Load();
    ClearSoundTriggers();
    game.Backend.ForgetPlays();
  }
  void TearDown() override { ClearSoundTriggers(); }

  std::vector<std::string> PlayedNames() const {
    std::vector<std::string> names;
    for (const auto& play : game.Backend.Plays()) names.push_back(play.Name);
    return names;
  }

  void Play() { PlaySounds(game.Form.DXWaveList1, game.Form.DXSound1); }

  TestGame game;
};

TEST_F(PlaySoundsTest, TenRaisesInOneTickPlayOnceWithTheLastPan) {
  // The last raise is i = 9, at X 100 + 450 = 550, which gives pan 550 * 5 - 2000 = 750.
  for (int i = 0; i < 10; ++i) RaiseSound(SoundStoneSlides, 100 + 50 * i);
  Play();
  ASSERT_EQ(game.Backend.Plays().size(), 1u);
  EXPECT_EQ(game.Backend.Plays()[0].Name, "maser3.WAV");
  EXPECT_EQ(game.Backend.Plays()[0].Pan, 550 * 4000 / 800 - 2000);
}

TEST_F(PlaySoundsTest, VolumesFollowTheLevelAndPlaysFollowTheTriggerOrder) {
  struct TCase {
    int32_t Level;
    int Maser, Explosion, Tusch, Erschein, Ballweg, Ploing;
  };
  // Every volume moves by a tenth of the level change: from 10000 to 35000 each rises by 2500.
  // Each sound keeps its own offset from maser's volume, and at 50000 the louder offsets reach or
  // pass 0.
  const TCase cases[] = {
      {10000, -6000, -4500, -4000, -3500, -3500, -4000},
      {35000, -3500, -2000, -1500, -1000, -1000, -1500},
      {50000, -2000, -500, 0, 0, 0, 0},  // +500 is applied as full volume
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Level);
    SoundLevel = c.Level;
    // The sounds are raised in an order different from the expected play order, so the order
    // checked below comes from the triggers' numbering, not from the raising.
    for (const int k : {SoundRowFilled, SoundStoreFull, SoundFillBonus, SoundTusch, SoundExplosion,
                        SoundStoneSlides}) {
      RaiseSound(k, 400);
    }
    // Plays are forgotten and triggers cleared on each pass, so every level is judged on its own
    // six plays.
    game.Backend.ForgetPlays();
    Play();
    ClearSoundTriggers();
    const std::vector<std::string> order = {"maser3.WAV",    "explosion1.WAV", "tusch.wav",
                                            "erschein1.wav", "ballweg.wav",    "ploing2.WAV"};
    ASSERT_EQ(PlayedNames(), order);
    const auto& plays = game.Backend.Plays();
    EXPECT_EQ(plays[0].Volume, c.Maser);
    EXPECT_EQ(plays[1].Volume, c.Explosion);
    EXPECT_EQ(plays[2].Volume, c.Tusch);
    EXPECT_EQ(plays[3].Volume, c.Erschein);
    EXPECT_EQ(plays[4].Volume, c.Ballweg);
    EXPECT_EQ(plays[5].Volume, c.Ploing);
  }
}

// Whatever X each sound was raised at, the first play comes out at -2000 and the other two at pan
// 0.
TEST_F(PlaySoundsTest, TheStoreSoundsAlwaysPlayCentred) {
  RaiseSound(SoundStoreFull, 0);
  RaiseSound(SoundRowFilled, 799);
  RaiseSound(SoundFillBonus, 0);  // the bonus follows its pan
  Play();
  ASSERT_EQ(PlayedNames(),
            (std::vector<std::string>{"erschein1.wav", "ballweg.wav", "ploing2.WAV"}));
  EXPECT_EQ(game.Backend.Plays()[0].Pan, -2000);
  EXPECT_EQ(game.Backend.Plays()[1].Pan, 0);
  EXPECT_EQ(game.Backend.Plays()[2].Pan, 0);
}

TEST_F(PlaySoundsTest, AMissingWaveIsSkippedAndTheOthersPlay) {
  auto& waves = game.Form.DXWaveList1.Items();
  // Removing maser3.WAV from the form's list leaves the stone-slide trigger without a wave, while
  // the explosion still finds its own.
  std::erase_if(waves, [](const TWave& wave) { return wave.Name == "maser3.WAV"; });
  RaiseSound(SoundStoneSlides, 400);
  RaiseSound(SoundExplosion, 400);
  Play();
  EXPECT_EQ(PlayedNames(), std::vector<std::string>{"explosion1.WAV"});
}

// A tick with sound off drops the raised triggers instead of keeping them, so switching sound back
// on plays nothing on the next tick.
TEST(SoundInPlay, SoundsRaisedWhileSoundIsOffAreNotPlayedLater) {
  TestGame game;
  game.Load();
  SoundOn = 0;
  // a store refill and a fill bonus in the same tick
  RaiseSound(SoundRowFilled, 300);
  RaiseSound(SoundFillBonus, 400);
  game.Tick();
  EXPECT_TRUE(game.Backend.Plays().empty());
  SoundOn = 1;
  game.Tick();
  EXPECT_TRUE(game.Backend.Plays().empty());
}

TEST(SoundInPlay, ASoundRaisedBeforeATickIsPlayedAtItsEnd) {
  TestGame game;
  game.Load();
  // X 0 gives pan -2000, and the volume equals the explosion's value at level 35000 in the table
  // above.
  RaiseSound(SoundExplosion, 0);
  game.Tick();
  ASSERT_EQ(game.Backend.Plays().size(), 1u);
  EXPECT_EQ(game.Backend.Plays()[0].Name, "explosion1.WAV");
  EXPECT_EQ(game.Backend.Plays()[0].Volume, -2000);
  EXPECT_EQ(game.Backend.Plays()[0].Pan, -2000);
  // The sound is not repeated: a second tick shows no play.
  game.Tick();
  EXPECT_TRUE(game.Backend.Plays().empty());
}

}  // namespace
