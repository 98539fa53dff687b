// The desktop platform on SDL's dummy drivers, with no display or sound card: the form is created
// on a thread of its own while the display opens, nothing reaches a display that is not open yet,
// the full screen switches both ways, and SDL's mouse events come as plain pointer events.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/shell/form.h"
#include "platform/desktop/quit_signals.h"
#include "platform/desktop/sdl_platform.h"
#include "platform/memory_storage.h"

namespace {

// SDL draws into memory only: a test never opens a real window or a sound device.
class DesktopPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // scripts/tsan.sh chooses SDL's disk driver, whose mixing thread runs as a sound card's would
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // a message box finds no display to show on and returns at once, instead of waiting for OK
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
};

// The pixel at the centre of the window, as last drawn into it.
Uint32 CentrePixel(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return 0;
  SDL_LockSurface(surface);
  const auto* row =
      static_cast<const uint8_t*>(surface->pixels) + (surface->h / 2) * surface->pitch;
  Uint32 pixel = 0;
  SDL_memcpy(&pixel, row + (surface->w / 2) * surface->format->BytesPerPixel,
             surface->format->BytesPerPixel);
  SDL_UnlockSurface(surface);
  return pixel;
}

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

// A window opens where it was last, keeps no size below the smallest, and comes back to its place
// after the full screen; a place off every display keeps its size and is centred.
TEST_F(DesktopPlatform, WindowOpensWhereItWasAndKeepsItsPlaceThroughTheFullScreen) {
  SdlPlatform platform;
  const TWindowPlace place{30, 40, 1000, 700};
  platform.OpenDisplay(true, place);
  ASSERT_TRUE(platform.WindowPlace().has_value());
  EXPECT_EQ(*platform.WindowPlace(), place);
  int width = 0;
  int height = 0;
  SDL_GetWindowMinimumSize(platform.Window(), &width, &height);
  EXPECT_EQ(width, MinimumWindowWidth);
  EXPECT_EQ(height, MinimumWindowHeight);
  SDL_SetWindowSize(platform.Window(), 100, 100);
  SDL_GetWindowSize(platform.Window(), &width, &height);
  EXPECT_GE(width, MinimumWindowWidth);
  EXPECT_GE(height, MinimumWindowHeight);
  SDL_SetWindowSize(platform.Window(), place.Width, place.Height);

  platform.SetFullScreen(true);
  EXPECT_EQ(*platform.WindowPlace(), place) << "the window's place is kept while full screen";
  platform.SetFullScreen(false);
  EXPECT_EQ(*platform.WindowPlace(), place);
}

TEST_F(DesktopPlatform, WindowFromAPlaceOffEveryDisplayKeepsItsSize) {
  SdlPlatform platform;
  platform.OpenDisplay(true, TWindowPlace{-20000, -20000, 900, 650});
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(platform.Window(), &width, &height);
  EXPECT_EQ(width, 900);
  EXPECT_EQ(height, 650);
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(platform.Window(), &x, &y);
  EXPECT_GT(x, -20000);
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

// A window destroyed from outside is never touched again: hiding it, as leaving the full screen
// does, would wait forever for an unmap that cannot come. Every way the game can still reach the
// window leaves SDL's window as it was, and no picture is drawn into it.
TEST_F(DesktopPlatform, NothingTouchesAWindowDestroyedFromOutside) {
  struct TCase {
    const char* What;
    std::function<void(SdlPlatform&, const PictureSurface&)> Act;
  };
  const TCase cases[] = {
      {"closing", [](SdlPlatform& p, const PictureSurface&) { p.Close(); }},
      {"a failure reported", [](SdlPlatform& p, const PictureSurface&) { p.ReportFailure("x"); }},
      {"to a window", [](SdlPlatform& p, const PictureSurface&) { p.SetFullScreen(false); }},
      {"an icon",
       [](SdlPlatform& p, const PictureSurface&) {
         const unsigned char rgba[4] = {255, 0, 0, 255};
         p.SetIcon(1, 1, rgba);
       }},
      {"a picture", [](SdlPlatform& p, const PictureSurface& picture) { p.Present(picture); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    SdlPlatform platform;
    platform.OpenDisplay(false);
    SDL_Window* window = platform.Window();
    ASSERT_NE(window, nullptr);
    PictureSurface picture(DisplayWidth, DisplayHeight);
    picture.Fill(Rgb565(255, 0, 0));
    platform.Present(picture);  // red on screen: the check below sees what is drawn
    const Uint32 shown = CentrePixel(window);
    ASSERT_NE(shown, 0U);
    const Uint32 flags = SDL_GetWindowFlags(window);
    ASSERT_NE(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, 0U);

    platform.WindowDestroyed();
    picture.Fill(Rgb565(0, 0, 255));
    c.Act(platform, picture);
    EXPECT_EQ(SDL_GetWindowFlags(window), flags);
    EXPECT_EQ(CentrePixel(window), shown);
    EXPECT_TRUE(platform.WindowGone());
    EXPECT_FALSE(platform.Active());
    // as the X server did: the window goes with its renderer, the picture's texture in it
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
  }
}

// While the error box waits for OK, SIGTERM and SIGINT end the program, where SDL's handlers
// would only queue a quit; the box's own process, a child, goes with it. A child that sleeps and
// then says it is still there stands in for the box.
TEST_F(DesktopPlatform, QuitSignalsEndTheProgramAndTheBoxWhileTheBoxWaits) {
  for (const int signalNumber : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signalNumber));
    int box[2];
    ASSERT_EQ(pipe(box), 0);
    EXPECT_EXIT(
        {
          ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);  // SDL's signal handlers are in
          const TQuitSignalsEndProgram signalsEnd;
          if (fork() == 0) {
            close(box[0]);
            sleep(5);
            (void)!write(box[1], "still there", 11);
            _exit(0);
          }
          raise(signalNumber);
          std::_Exit(0);  // not reached when the signal ends the program
        },
        ::testing::KilledBySignal(signalNumber), "");
    close(box[1]);
    char said[16] = {};
    EXPECT_EQ(read(box[0], said, sizeof said), 0) << "the box outlived the program: " << said;
    close(box[0]);
  }
}

// After the box the handlers before it are back: during play SDL turns SIGTERM into a quit event.
TEST_F(DesktopPlatform, AfterTheBoxSigtermIsAQuitEventAgain) {
  SdlPlatform platform;
  platform.OpenDisplay(true);
  { const TQuitSignalsEndProgram signalsEnd; }
  raise(SIGTERM);
  TDesktopEvent event;
  bool quit = false;
  while (platform.PollEvent(event)) quit = quit || event.What == TDesktopEvent::Kind::CloseAsked;
  EXPECT_TRUE(quit);
}

// The game's whole sound path with the mixing thread running: the form is created on a thread
// while the display opens, as at the game's start, the device opens on the sound's own thread,
// and the six waves are played over and over while SDL_mixer's thread mixes them into SDL's disk
// driver. What reaches the driver's file is not silence.
TEST_F(DesktopPlatform, SoundsPlayWhileTheMixingThreadRuns) {
  const std::string heard = testing::TempDir() + "tarvolin-heard-" + std::to_string(getpid());
  const char* driver = getenv("SDL_AUDIODRIVER");
  const bool ownDriver = driver != nullptr && std::string(driver) == "dummy";
  if (ownDriver) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
  }
  {
    SdlPlatform platform;
    TMemoryStorage storage;
    std::optional<TForm1> form;
    std::thread creator([&] { form.emplace(platform, storage); });
    platform.OpenDisplay(true);
    creator.join();
    platform.PrepareWaves(form->DXWaveList1);
    form->FormCreate();
    // the device opens in the background; the game plays silently until then
    for (int wait = 0; wait < 60000 && !platform.SoundReady(); ++wait) SDL_Delay(1);
    ASSERT_TRUE(platform.SoundReady()) << "no sound device with SDL_AUDIODRIVER=" << driver;
    const std::vector<TWave>& waves = form->DXWaveList1.Items();
    for (int play = 0; play < 120; ++play) {
      platform.PlayWave(waves[static_cast<size_t>(play) % waves.size()], 0, (play % 3 - 1) * 5000);
      // the black ticks before the load, which needs no art
      if (TickCount < LoadTick) form->DXTimer1Timer(0);
      SDL_Delay(5);
    }
  }
  if (ownDriver) {
    std::FILE* file = std::fopen(heard.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // the file begins with the silence written while the waves were still being converted
    std::vector<int16_t> samples(1 << 16);
    size_t total = 0;
    bool sounded = false;
    size_t got = 0;
    while ((got = std::fread(samples.data(), sizeof(int16_t), samples.size(), file)) > 0) {
      total += got;
      sounded =
          sounded || std::any_of(samples.begin(), samples.begin() + static_cast<ptrdiff_t>(got),
                                 [](int16_t sample) { return sample != 0; });
    }
    std::fclose(file);
    std::remove(heard.c_str());
    EXPECT_GT(total, 0U);
    EXPECT_TRUE(sounded) << total << " samples of silence";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
  }
}

}  // namespace
