// The desktop platform on SDL's dummy drivers, with no display or sound card: the form is created
// on a thread of its own while the display opens, nothing reaches a display that is not open yet,
// the full screen switches both ways, and SDL's mouse events come as plain pointer events.
#define SDL_MAIN_HANDLED
#include <SDL.h>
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

// A mouse button of SDL's, pressed or released at (x, y) in the window.
void PushButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event sdl{};
  sdl.type = type;
  sdl.button.type = type;
  sdl.button.button = button;
  sdl.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  sdl.button.x = x;
  sdl.button.y = y;
  SDL_PushEvent(&sdl);
}

TEST_F(DesktopPlatform, MouseButtonsComeAsPointerEventsWithoutAClickOfTheirOwn) {
  SdlPlatform platform;
  platform.OpenDisplay(true);
  TDesktopEvent event;
  while (platform.PollEvent(event)) {
  }  // the window's own start-up events
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 80);
  PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 80);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 120, 80);  // a side button the game does not know
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 120, 80);

  const TInputEvent::Kind expected[] = {TInputEvent::Kind::Press, TInputEvent::Kind::Release,
                                        TInputEvent::Kind::Press};
  const TMouseButton buttons[] = {TMouseButton::Left, TMouseButton::Left, TMouseButton::Right};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(platform.PollEvent(event)) << i;
    ASSERT_EQ(event.What, TDesktopEvent::Kind::Pointer) << i;
    EXPECT_EQ(event.Pointer.What, expected[i]) << i;
    EXPECT_EQ(event.Pointer.Button, buttons[i]) << i;
    EXPECT_EQ(event.Pointer.X, 120) << i;
    EXPECT_EQ(event.Pointer.Y, 80) << i;
  }
  EXPECT_FALSE(platform.PollEvent(event)) << "the game's door adds the click, not the platform";
}

}  // namespace
