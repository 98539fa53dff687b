// The headless harness: ticks go to the form, input events through the game's door.
#include "app/harness/headless_game.h"

#include <filesystem>

#include "engine/globals.h"
#include "engine/shell/assets.h"
#include "engine/shell/input.h"

void FindArtBesideThisProgram(const char* argv0) {
  std::error_code error;
  // This overload reports a failure in error instead of throwing, and argv0 is then used.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  SetExecutablePath(error ? std::string(argv0) : self.string());
}

// freshStart_ is declared first, so every table is reset before Form is built; storage_ here is
// WorkingDirectory, which is declared before it.
THeadlessGame::THeadlessGame(const TGameOptions& options) : Form(Backend, storage_, options) {
  Form.FormCreate();
}

// storage_ is declared before Form, so the form gets the given storage, not WorkingDirectory.
THeadlessGame::THeadlessGame(TStorage& storage, const TGameOptions& options)
    : storage_(storage), Form(Backend, storage_, options) {
  Form.FormCreate();
}

namespace {

TGameOptions Seeded(uint64_t seed) {
  TGameOptions options;
  options.FixedSeed = seed;
  return options;
}

}  // namespace

THeadlessGame::THeadlessGame(uint64_t seed) : THeadlessGame(Seeded(seed)) {}

// Tables are reset before FormCreate, so the new form starts from them as a new harness would.
void THeadlessGame::Restart() {
  ResetAllState();
  Backend.ForgetPlays();
  Form.DXDraw1.Fill(0);  // nothing of the last game shows before the first tick
  Form.FormCreate();
}

void THeadlessGame::Seed(uint64_t seed) {
  Form.FixSeed(seed);
}

void THeadlessGame::Tick(int count) {
  // Ended is checked before every tick, so a count stops early once the form closes.
  for (int i = 0; i < count && !Ended(); ++i) {
    // The plays are cleared before each tick, so afterwards Backend holds only the last tick's
    // sounds.
    Backend.ForgetPlays();
    Form.DXTimer1Timer(0);
    if (AfterTick) AfterTick();
  }
}

void THeadlessGame::RunTo(int32_t tickCount) {
  while (TickCount < tickCount && !Ended()) Tick();
}

void THeadlessGame::Deliver(const TInputEvent& event) {
  if (BeforeInput) BeforeInput(event);
  DeliverInput(Form, event);
}

void THeadlessGame::Move(int x, int y) {
  Deliver(MoveEvent(x, y));
}

void THeadlessGame::Press(TMouseButton button, bool ctrl) {
  // The press happens at MouseX and MouseY, not at a position passed in, so a Move comes first to
  // press elsewhere.
  Deliver(PressEvent(button, MouseX, MouseY, ctrl));
}

void THeadlessGame::Release(TMouseButton button) {
  Deliver(ReleaseEvent(button, MouseX, MouseY));
}

void THeadlessGame::Click(int x, int y) {
  // Press and Release use the position this Move sets.
  Move(x, y);
  Press(TMouseButton::Left);
  Release(TMouseButton::Left);
}
