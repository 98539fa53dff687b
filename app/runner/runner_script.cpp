// The runner's script: a line read into a command, and the commands carried out on the runner's
// own game, the mouse commands as the input events they stand for.
#include "app/runner/runner_script.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "app/harness/headless_game.h"
#include "app/runner/runner_bot.h"
#include "app/runner/runner_frame.h"
#include "app/runner/runner_state.h"
#include "engine/globals.h"

namespace {

// ---------------------------------------------------------------------------------------------
// READING A LINE
// A line is words separated by spaces; # starts a comment. No command takes more than two
// words after its name, so a fourth word is always one too many.

constexpr int MaxWords = 3;

// The words are views into the caller's line, so they stay valid only while that line does.
// TooMany records that a fourth word was found, because Count never goes past MaxWords.
struct TWords {
  std::array<std::string_view, MaxWords> Word{};
  int Count = 0;
  bool TooMany = false;
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Everything from the first # on is dropped before splitting. For example, "tick  5 # wait" gives
// Count 2 with the words "tick" and "5", and TooMany false.
TWords SplitWords(std::string_view line) {
  line = line.substr(0, line.find('#'));
  TWords words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    // start equals i only when nothing but spaces remained after the last word, so trailing blanks
    // end the loop without adding an empty word.
    if (i == start) break;
    // This is reached only when a fourth word actually exists, so a line of exactly three words is
    // never marked TooMany.
    if (words.Count == MaxWords) {
      words.TooMany = true;
      break;
    }
    words.Word[words.Count++] = line.substr(start, i - start);
  }
  return words;
}

// ---------------------------------------------------------------------------------------------
// COMMANDS

struct TSyntax {
  std::string_view Name;
  TCommandKind Kind;
  int MinArguments;
  int MaxArguments;
  std::string_view Usage;
};

// ParseLine looks up the first word here by exact, case-sensitive name. MinArguments and
// MaxArguments count the words after the name, and Usage is quoted in the error messages. Each
// TCommandKind has one row.
constexpr std::array<TSyntax, 12> Commands = {{
    {"seed", TCommandKind::Seed, 1, 1, "seed N"},
    {"move", TCommandKind::Move, 2, 2, "move X Y"},
    {"press", TCommandKind::Press, 1, 2, "press left|right|middle [ctrl]"},
    {"release", TCommandKind::Release, 1, 1, "release left|right|middle"},
    {"click", TCommandKind::Click, 2, 2, "click X Y"},
    {"tick", TCommandKind::Tick, 0, 1, "tick [N]"},
    {"run-to", TCommandKind::RunTo, 1, 1, "run-to T"},
    {"state", TCommandKind::State, 1, 1, "state FILE"},
    {"frame", TCommandKind::Frame, 1, 1, "frame FILE"},
    {"bot", TCommandKind::Bot, 1, 1, "bot N"},
    {"record", TCommandKind::Record, 1, 1, "record FILE"},
    {"replay", TCommandKind::Replay, 1, 1, "replay FILE"},
}};

// These are the bounds handed to ParseNumber. Coordinates and counts are kept within int32 so that
// later narrowing to int keeps their value.
constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();

std::string Quoted(std::string_view word) {
  std::string quoted = "\"";
  quoted += word;
  quoted += '"';
  return quoted;
}

// A decimal integer within min..max; a sign other than a leading minus is not a decimal integer.
std::optional<int64_t> ParseNumber(std::string_view word, int64_t min, int64_t max,
                                   std::string& problem) {
  int64_t value = 0;
  const char* end = word.data() + word.size();
  // from_chars accepts a leading minus but not a plus sign, spaces or a base prefix. So "+5" fails
  // with invalid_argument and is reported as not a decimal integer.
  const auto [ptr, error] = std::from_chars(word.data(), end, value);
  // Range is checked first, both for overflow and for a fully read value outside min..max. For
  // example, "-1" as a seed (min 0) is reported as out of range 0..9223372036854775807, not as a
  // bad number.
  if (error == std::errc::result_out_of_range ||
      (error == std::errc() && ptr == end && (value < min || value > max))) {
    problem = "number " + Quoted(word) + " is out of range " + std::to_string(min) + ".." +
              std::to_string(max);
    return std::nullopt;
  }
  // A word such as "12x" parses "12" but stops before the end, so it is refused as a whole rather
  // than read as 12.
  if (error != std::errc() || ptr != end) {
    problem = Quoted(word) + " is not a decimal integer";
    return std::nullopt;
  }
  return value;
}

std::optional<TMouseButton> ParseButton(std::string_view word, std::string& problem) {
  if (word == "left") return TMouseButton::Left;
  if (word == "right") return TMouseButton::Right;
  if (word == "middle") return TMouseButton::Middle;
  problem = "unknown mouse button " + Quoted(word) + " (left, right or middle)";
  return std::nullopt;
}

// Reads the arguments of a command whose name and argument count are already known to fit.
bool ParseArguments(const TWords& words, TCommand& command, std::string& problem) {
  // The lambda stores into its target only on success. On failure, ParseNumber has already written
  // problem, and the caller returns false with it.
  const auto number = [&](int word, int64_t min, int64_t max, int64_t& into) {
    const std::optional<int64_t> value = ParseNumber(words.Word[word], min, max, problem);
    if (value) into = *value;
    return value.has_value();
  };
  switch (command.Kind) {
    case TCommandKind::Seed:
      return number(1, 0, Int64Max, command.First);
    case TCommandKind::Move:
    case TCommandKind::Click:
      // The && stops at the first bad coordinate, so only that coordinate's problem is reported.
      return number(1, Int32Min, Int32Max, command.First) &&
             number(2, Int32Min, Int32Max, command.Second);
    case TCommandKind::Press:
    case TCommandKind::Release: {
      const std::optional<TMouseButton> button = ParseButton(words.Word[1], problem);
      if (!button) return false;
      command.Button = *button;
      // Only press allows two arguments, so a third word can appear here only after press.
      // Release's limit of one argument means it never reaches this check.
      if (words.Count == 3) {
        if (words.Word[2] != "ctrl") {
          problem = "expected \"ctrl\" after the button, not " + Quoted(words.Word[2]);
          return false;
        }
        command.Ctrl = true;
      }
      return true;
    }
    case TCommandKind::Tick:
      // A bare "tick" runs one tick. "tick 0" is accepted and runs none.
      command.First = 1;
      return words.Count == 1 || number(1, 0, Int32Max, command.First);
    case TCommandKind::RunTo:
    case TCommandKind::Bot:
      return number(1, 0, Int32Max, command.First);
    case TCommandKind::State:
    case TCommandKind::Frame:
    case TCommandKind::Record:
    case TCommandKind::Replay:
      // The word is copied, because it is a view into the line and the command outlives the line.
      command.File = std::string(words.Word[1]);
      return true;
  }
  // This is reached only for a Kind that the switch does not list.
  return false;
}

}  // namespace

// A blank or comment-only line returns both Command and Problem empty. A bad line returns only
// Problem.
TParsed ParseLine(std::string_view line) {
  TParsed parsed;
  const TWords words = SplitWords(line);
  if (words.Count == 0) return parsed;
  const TSyntax* syntax = nullptr;
  // The loop does not stop at a match. Since the names in Commands differ, at most one row can
  // match.
  for (const TSyntax& candidate : Commands) {
    if (candidate.Name == words.Word[0]) syntax = &candidate;
  }
  if (syntax == nullptr) {
    parsed.Problem = "unknown command " + Quoted(words.Word[0]);
    return parsed;
  }
  const int arguments = words.Count - 1;
  // TooMany has to be tested alongside the count, because Count stops at MaxWords. Without it, a
  // line with five words would look like one with three.
  if (words.TooMany || arguments > syntax->MaxArguments) {
    parsed.Problem = "too many arguments; expected " + std::string(syntax->Usage);
    return parsed;
  }
  if (arguments < syntax->MinArguments) {
    parsed.Problem = "missing argument; expected " + std::string(syntax->Usage);
    return parsed;
  }
  TCommand command;
  command.Kind = syntax->Kind;
  // On failure, ParseArguments has already set Problem, and Command stays empty.
  if (ParseArguments(words, command, parsed.Problem)) parsed.Command = std::move(command);
  return parsed;
}

// ---------------------------------------------------------------------------------------------
// RUNNING A COMMAND

namespace {

// The mouse commands are a written form of input events: each stands for the events it lists
// here, which go through the game's door as the platform's do. A press or a release happens
// where the pointer is.
constexpr size_t MaxEventsPerCommand = 3;
using TScriptEvents = std::array<TInputEvent, MaxEventsPerCommand>;

// Returns how many entries of events are used. Press and release take the pointer's current MouseX
// and MouseY, not the command's numbers. Click moves first, then presses and releases the left
// button at the new spot, without ctrl.
int ScriptEvents(const TCommand& command, TScriptEvents& events) {
  // The casts keep the value, because ParseArguments limits move and click coordinates to the
  // int32 range.
  const auto x = static_cast<int>(command.First);
  const auto y = static_cast<int>(command.Second);
  switch (command.Kind) {
    case TCommandKind::Move:
      events[0] = MoveEvent(x, y);
      return 1;
    case TCommandKind::Press:
      events[0] = PressEvent(command.Button, MouseX, MouseY, command.Ctrl);
      return 1;
    case TCommandKind::Release:
      events[0] = ReleaseEvent(command.Button, MouseX, MouseY);
      return 1;
    case TCommandKind::Click:
      events = {MoveEvent(x, y), PressEvent(TMouseButton::Left, x, y),
                ReleaseEvent(TMouseButton::Left, x, y)};
      return 3;
    default:
      return 0;
  }
}

}  // namespace

TRunner::TRunner(TRunTrace* trace) : trace_(trace) {
  // Every input delivered to the game is noted by the recorder, except while a replay drives the
  // game.
  game_.BeforeInput = [this](const TInputEvent& event) {
    if (!replaying_) recorder_.NoteInput(event);
  };
  // After each tick, the recorder sees the form first, then the trace gets the whole state JSON.
  // With a trace, that state is built on every tick.
  game_.AfterTick = [this] {
    if (!replaying_) recorder_.AfterTick(game_.Form);
    if (trace_ != nullptr) trace_->Tick(StateJson(game_.Backend));
  };
}

std::string TRunner::Run(const TCommand& command) {
  switch (command.Kind) {
    case TCommandKind::Seed:
      // A seed is accepted only until the load tick has run. The game and the bot get the same
      // value, so a scripted bot run repeats under the same seed.
      if (TickCount > LoadTick) return "seed comes after the load tick has run";
      game_.Seed(static_cast<uint64_t>(command.First));
      bot_.Seed(static_cast<uint64_t>(command.First));
      return {};
    case TCommandKind::Move:
    case TCommandKind::Press:
    case TCommandKind::Release:
    case TCommandKind::Click: {
      TScriptEvents events;
      const int count = ScriptEvents(command, events);
      // The events go in the order ScriptEvents listed them, so a click's move lands before its
      // press.
      for (int i = 0; i < count; ++i) game_.Deliver(events[static_cast<size_t>(i)]);
      return {};
    }
    case TCommandKind::Tick:
      RunTicks(command.First);
      return {};
    case TCommandKind::RunTo:
      // A target equal to TickCount is accepted and runs nothing. A lower one is refused, because
      // ticks cannot be undone.
      if (command.First < TickCount) {
        return "run-to " + std::to_string(command.First) + " is below the current TickCount " +
               std::to_string(TickCount);
      }
      // once the game has ended (JA) no tick runs and TickCount stands still
      while (TickCount < command.First && !game_.Ended()) game_.Tick();
      return {};
    case TCommandKind::State:
      // With a trace, the state goes to the trace under the file's name, and no file is written.
      if (trace_ != nullptr) {
        trace_->State(command.File, StateJson(game_.Backend));
        return {};
      }
      if (!WriteStateJson(command.File, game_.Backend)) return "cannot write " + command.File;
      return {};
    case TCommandKind::Frame:
      if (trace_ != nullptr) {
        trace_->Frame(command.File, game_.Backend.LastFrame());
        return {};
      }
      if (!WriteFramePng(command.File, game_.Backend.LastFrame())) {
        return "cannot write " + command.File;
      }
      return {};
    case TCommandKind::Bot:
      // The bot plays on the runner's own game. Whatever its inputs and ticks pass through the
      // game's hooks is recorded like the script's own.
      bot_.Play(game_, command.First);
      return {};
    case TCommandKind::Record:
      return RecordTo(command.File);
    case TCommandKind::Replay:
      return ReplayFrom(command.File);
  }
  // This is reached only for a Kind that the switch does not list, and it counts as no problem.
  return {};
}
