// The headless harness: ticks and mouse events go to the form's handlers, nowhere else.
#include "app/headless_game.h"

#include <filesystem>

#include "engine/globals.h"
#include "engine/shell/assets.h"

void FindArtBesideThisProgram(const char* argv0) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  SetExecutablePath(error ? std::string(argv0) : self.string());
}

THeadlessGame::THeadlessGame() {
  ResetAllState();
  Form.FormCreate();
}

THeadlessGame::THeadlessGame(uint64_t seed) : THeadlessGame() {
  Seed(seed);
}

void THeadlessGame::Restart() {
  ResetAllState();
  leftPressed_ = false;
  Backend.ForgetPlays();
  Form.DXDraw1.Fill(0);  // nothing of the last game shows before the first tick
  Form.FormCreate();
}

THeadlessGame::~THeadlessGame() {
  FixedSeedGiven = false;
}

void THeadlessGame::Seed(uint64_t seed) {
  FixedSeedGiven = true;
  FixedSeed = seed;
}

void THeadlessGame::Tick(int count) {
  for (int i = 0; i < count && !Ended(); ++i) {
    Backend.ForgetPlays();
    Form.DXTimer1Timer(0);
    if (AfterTick) AfterTick();
  }
}

void THeadlessGame::RunTo(int32_t tickCount) {
  while (TickCount < tickCount && !Ended()) Tick();
}

void THeadlessGame::Move(int x, int y) {
  Form.DXDraw1MouseMove({}, x, y);
}

void THeadlessGame::Press(TMouseButton button, bool ctrl) {
  // the platform clicks on any left release that follows a left press, Ctrl held or not
  if (button == TMouseButton::Left) leftPressed_ = true;
  Form.DXDraw1MouseDown(button, {ctrl}, MouseX, MouseY);
}

void THeadlessGame::Release(TMouseButton button) {
  Form.DXDraw1MouseUp(button, {}, MouseX, MouseY);
  if (button == TMouseButton::Left && leftPressed_) {
    leftPressed_ = false;
    Form.DXDraw1Click();
  }
}

void THeadlessGame::Click(int x, int y) {
  Move(x, y);
  Press(TMouseButton::Left);
  Release(TMouseButton::Left);
}
