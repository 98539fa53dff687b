// The desktop platform on SDL's dummy drivers, with no display or sound card: the form is created
// on a thread of its own while the display opens, nothing reaches a display that is not open yet,
// and the full screen switches both ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

#include "engine/shell/form.h"
#include "platform/desktop/sdl_platform.h"
#include "platform/memory_storage.h"

namespace {

// SDL draws into memory only: a test never opens a real window or a sound device.
class DesktopPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_F(DesktopPlatform, FormCreatedWhileTheDisplayOpensHasItsWavesAndTicks) {
  SdlPlatform platform;
  std::optional<TForm1> form;
  TMemoryStorage storage;
  std::thread creator([&] { form.emplace(platform, storage); });
  platform.OpenDisplay(false);
  creator.join();

  ASSERT_TRUE(form.has_value());
  ASSERT_EQ(form->DXWaveList1.Items().size(), 6U);
  for (const TWave& wave : form->DXWaveList1.Items()) EXPECT_FALSE(wave.Samples.empty());
  EXPECT_TRUE(platform.FullScreen());
  form->FormCreate();
  form->DXTimer1Timer(0);  // a black tick, shown in the display
  EXPECT_EQ(TickCount, 1);
}

TEST_F(DesktopPlatform, BeforeItsDisplayOpensNothingReachesTheScreen) {
  SdlPlatform platform;
  TMemoryStorage storage;
  TForm1 form(platform, storage);
  form.FormCreate();
  form.DXTimer1Timer(0);
  EXPECT_EQ(TickCount, 1);
  EXPECT_FALSE(platform.Active());
  EXPECT_FALSE(platform.FullScreen());
  platform.SetFullScreen(true);
  EXPECT_FALSE(platform.FullScreen());
  platform.Close();
  EXPECT_TRUE(platform.Closed());
}

TEST_F(DesktopPlatform, FullScreenSwitchesBothWaysFromEitherStart) {
  for (const bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "windowed start" : "full-screen start");
    SdlPlatform platform;
    platform.OpenDisplay(windowed);
    EXPECT_EQ(platform.FullScreen(), !windowed);
    platform.SetFullScreen(windowed);
    EXPECT_EQ(platform.FullScreen(), windowed);
    platform.SetFullScreen(!windowed);
    EXPECT_EQ(platform.FullScreen(), !windowed);
  }
}

}  // namespace
