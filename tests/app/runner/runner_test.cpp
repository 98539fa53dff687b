// The headless runner, run as its own program on scripts in a scratch folder: exit codes and
// messages, the state file read back as JSON, the frames read back as PNG, and the bot.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/stb.h"
#include "tests/support/read_file.h"

namespace {

namespace fs = std::filesystem;

// The same headless runner the replay tests start; RunnerTest::Run can be given a copy elsewhere
// instead.
const fs::path RunnerPath = TARVOLIN_BUILD_DIR "/tarvolin-headless";

// ---------------------------------------------------------------------------------------------
// A small JSON reader: enough to read the state file back and to reject a malformed one.

struct TJson {
  // Only the members for Type are filled. There is no boolean type: true or false reaches the
  // number branch, where strtod cannot read it and the reader fails with "expected a value", so
  // the state file must write flags as numbers.
  enum class TType { Null, Number, String, Array, Object };
  TType Type = TType::Null;
  double Number = 0;
  std::string Text;  // UTF-8
  std::vector<TJson> Items;
  // Kept as pairs in file order rather than a map, so Has and operator[] search linearly and
  // return the first field of a repeated key.
  std::vector<std::pair<std::string, TJson>> Fields;  // in file order

  bool Has(std::string_view key) const {
    for (const auto& field : Fields) {
      if (field.first == key) return true;
    }
    return false;
  }
  // A missing key throws instead of returning a null value, so a test reading an absent field
  // fails with that key named in the message.
  const TJson& operator[](std::string_view key) const {
    for (const auto& field : Fields) {
      if (field.first == key) return field.second;
    }
    throw std::runtime_error("no key " + std::string(key));
  }
  // at() throws out_of_range for an index past the end, also on a value that is not an array,
  // since its Items is empty.
  const TJson& operator[](size_t index) const { return Items.at(index); }
  // The cast drops any fraction: 2.9 gives 2, -2.9 gives -2.
  int Int() const { return static_cast<int>(Number); }
};

// A recursive-descent reader over one string; at_ is the byte position, and every failure throws
// runtime_error with that position.
class TJsonReader {
 public:
  explicit TJsonReader(std::string text) : text_(std::move(text)) {}

  // The whole text must be a single value: trailing whitespace passes, but two objects in a row
  // fail with "text after the value".
  TJson Read() {
    TJson value = Value();
    SkipSpace();
    if (at_ != text_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at byte " + std::to_string(at_));
  }
  void SkipSpace() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
  }
  // Every token may be preceded by whitespace, because Peek skips it first; running out of text
  // here throws, so an unclosed array or object fails instead of reading past the end.
  char Peek() {
    SkipSpace();
    if (at_ == text_.size()) Fail("unexpected end");
    return text_[at_];
  }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected ") + c);
    ++at_;
  }
  // The first character chooses the kind. In objects and arrays a comma is required before every
  // element but the first: "[1 2]" fails at Expect(','), and "{\"a\":1,}" consumes the comma, then
  // fails in String at the closing brace.
  TJson Value() {
    const char c = Peek();
    TJson value;
    if (c == '{') {
      value.Type = TJson::TType::Object;
      ++at_;
      while (Peek() != '}') {
        if (!value.Fields.empty()) Expect(',');
        std::string key = String();
        Expect(':');
        value.Fields.emplace_back(std::move(key), Value());
      }
      ++at_;
    } else if (c == '[') {
      value.Type = TJson::TType::Array;
      ++at_;
      while (Peek() != ']') {
        if (!value.Items.empty()) Expect(',');
        value.Items.push_back(Value());
      }
      ++at_;
    } else if (c == '"') {
      value.Type = TJson::TType::String;
      value.Text = String();
    } else if (text_.compare(at_, 4, "null") == 0) {
      at_ += 4;
    } else {
      // Anything else is tried as a number. When strtod reads nothing, end equals start and the
      // value is refused; otherwise at_ moves past exactly the characters strtod used.
      value.Type = TJson::TType::Number;
      const char* start = text_.c_str() + at_;
      char* end = nullptr;
      value.Number = std::strtod(start, &end);
      if (end == start) Fail("expected a value");
      at_ += static_cast<size_t>(end - start);
    }
    return value;
  }
  // Bytes up to the closing quote; bytes of 0x80 and up are copied unchanged, so UTF-8 from the
  // runner passes through as it is. Raw control bytes below 0x20 must arrive escaped.
  std::string String() {
    Expect('"');
    std::string out;
    while (true) {
      if (at_ >= text_.size()) Fail("unterminated string");
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return out;
      if (c < 0x20) Fail("raw control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      // at() throws out_of_range if the backslash is the last byte of the text.
      const char escape = text_.at(at_++);
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          out += escape;
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          const unsigned code =
              static_cast<unsigned>(std::stoul(text_.substr(at_, 4), nullptr, 16));
          at_ += 4;
          if (code >= 0x80) Fail("the runner escapes only control characters");
          out += static_cast<char>(code);
          break;
        }
        default:
          Fail("bad escape");
      }
    }
  }

  std::string text_;
  size_t at_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Running the runner in a scratch folder of its own.

struct TRun {
  int Exit = -1;
  std::string Errors;
};

// The status of std::system or pclose turned into the program's exit code, or -1 if it did not
// exit normally.
int ExitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder name carries process id, test name and runs_, which rises on every SetUp, so even a
// test run several times in one process gets a new folder.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("tarvolin-runner-" + std::to_string(getpid()) + "-" + name +
                                        "-" + std::to_string(++runs_));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name) const { return dir_ / name; }
  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  // Runs the script with the scratch folder as the working directory.
  TRun Run(std::string_view script, const fs::path& runner = RunnerPath) const {
    // The script overwrites script.txt; standard output is discarded and standard error kept in
    // errors.txt.
    Write("script.txt", script);
    // The runner parameter lets a test start a copy placed elsewhere, whose own folder then serves
    // as a place to search for art.
    const std::string command = "cd '" + dir_.string() + "' && '" + runner.string() +
                                "' script.txt >/dev/null 2>errors.txt";
    TRun run;
    run.Exit = ExitStatus(std::system(command.c_str()));
    run.Errors = ReadWholeFile(Path("errors.txt"));
    return run;
  }

  // Parses the named file in the scratch folder as JSON; malformed text throws from the reader.
  TJson State(const std::string& name) const { return TJsonReader(ReadWholeFile(Path(name))).Read(); }

  fs::path dir_;
  // Shared by every RunnerTest across the whole process, which is what keeps folder names unique
  // when a test repeats.
  static inline int runs_ = 0;
};

// A PNG read back: width, height, channels in the file, and its RGB bytes.
struct TPicture {
  int Width = 0;
  int Height = 0;
  int Channels = 0;
  std::vector<unsigned char> Rgb;

  // Also true when Rgb is empty, as after a failed load, which is why the tests check Width,
  // Height and Channels as well.
  bool AllBlack() const {
    for (const unsigned char byte : Rgb) {
      if (byte != 0) return false;
    }
    return true;
  }
};

// stbi_load is asked for 3 channels, so Rgb is always RGB, while Channels receives the file's own
// count. When loading fails, every field stays zero and Rgb stays empty.
TPicture ReadPng(const fs::path& path) {
  TPicture picture;
  unsigned char* pixels =
      stbi_load(path.c_str(), &picture.Width, &picture.Height, &picture.Channels, 3);
  if (pixels == nullptr) return picture;
  // Width is cast to size_t before multiplying, so the byte count is computed in size_t: 800 x 600
  // x 3 = 1440000.
  picture.Rgb.assign(pixels, pixels + static_cast<size_t>(picture.Width) * picture.Height * 3);
  stbi_image_free(pixels);
  return picture;
}

// ---------------------------------------------------------------------------------------------
// A good script

TEST_F(RunnerTest, GoodScriptWritesTheFirstFramesAndTheState) {
  // The script mixes a comment line, a trailing comment, a blank line, a leading tab and a doubled
  // space, all of which the runner must ignore.
  const TRun run =
      Run("# the first full frame\n"
          "seed 1\n"
          "\n"
          "run-to 6\n"
          "frame a.png   # still warming up\n"
          "\trun-to  11\n"
          "state s.json\n"
          "frame b.png\n");
  ASSERT_EQ(run.Exit, 0) << run.Errors;
  EXPECT_EQ(run.Errors, "");

  // The frame at tick 6 is still fully black; the one at tick 11 is not.
  const TPicture warmUp = ReadPng(Path("a.png"));
  EXPECT_EQ(warmUp.Width, 800);
  EXPECT_EQ(warmUp.Height, 600);
  EXPECT_EQ(warmUp.Channels, 3);
  EXPECT_TRUE(warmUp.AllBlack());

  const TPicture first = ReadPng(Path("b.png"));
  EXPECT_EQ(first.Width, 800);
  EXPECT_EQ(first.Height, 600);
  EXPECT_EQ(first.Channels, 3);
  EXPECT_FALSE(first.AllBlack());

  const TJson state = State("s.json");
  EXPECT_EQ(state["TickCount"].Int(), 11);
  EXPECT_EQ(state["Screen"].Int(), 1);
  EXPECT_EQ(state["GameMode"].Int(), 3);
}

TEST_F(RunnerTest, StateHoldsEveryFieldInItsShape) {
  ASSERT_EQ(Run("seed 1\nrun-to 11\nstate s.json\n").Exit, 0);
  const TJson state = State("s.json");

  // Every scalar must be a JSON number; flags included, since the reader has no boolean type.
  for (const char* scalar :
       {"TickCount",   "Screen",         "GameMode",       "GameRunning",
        "GameEnded",   "Score",          "Kills",          "StonesPlaced",
        "NewPlace",    "WinnerInserted", "NameLength",     "SoundOn",
        "SoundLevel",  "LightLevel",     "DialogOpen",     "QuitRequested",
        "MouseX",      "MouseY",         "LeftButton",     "RightButton",
        "Clicked",     "CurrentRow",     "CountdownStart", "CountdownStartTimer",
        "StaticCount", "ShakeAmount",    "FloorTileCount", "TextCount",
        "LightCount"}) {
    ASSERT_TRUE(state.Has(scalar)) << scalar;
    EXPECT_EQ(state[scalar].Type, TJson::TType::Number) << scalar;
  }
  EXPECT_EQ(state["PlayerName"].Type, TJson::TType::String);

  // arrays the game indexes from 1, written from their first index
  EXPECT_EQ(state["RowCountdown"].Items.size(), 14u);
  // Index 0 holds the game's row 1, which at tick 11 still counts down from 130.
  EXPECT_EQ(state["RowCountdown"][0].Int(), 130);
  ASSERT_EQ(state["StoreStones"].Items.size(), 14u);
  for (const TJson& row : state["StoreStones"].Items) EXPECT_EQ(row.Items.size(), 3u);
  EXPECT_EQ(state["CarriedStones"].Items.size(), 3u);
  EXPECT_EQ(state["FillBonusGiven"].Items.size(), 13u);
  ASSERT_EQ(state["WinnerNames"].Items.size(), 8u);
  ASSERT_EQ(state["WinnerScores"].Items.size(), 8u);
  for (int mode = 0; mode < 8; ++mode) {
    ASSERT_EQ(state["WinnerNames"][mode].Items.size(), 5u);
    EXPECT_EQ(state["WinnerNames"][mode][0].Type, TJson::TType::String);
    EXPECT_EQ(state["WinnerScores"][mode].Items.size(), 5u);
  }
  const size_t tiles = static_cast<size_t>(state["FloorTileCount"].Int());
  EXPECT_GT(tiles, 0u);
  EXPECT_EQ(state["TileBrightness"].Items.size(), tiles);
  EXPECT_EQ(state["TilePattern"].Items.size(), tiles);
  EXPECT_EQ(state["TextQueue"].Items.size(), static_cast<size_t>(state["TextCount"].Int()));
  EXPECT_EQ(state["TextQueue"][0].Fields.size(), 5u);
  ASSERT_EQ(state["Lights"].Items.size(), static_cast<size_t>(state["LightCount"].Int()));
  EXPECT_EQ(state["Lights"][0]["Power"].Type, TJson::TType::Number);
  EXPECT_EQ(state["Sounds"].Type, TJson::TType::Array);
  EXPECT_EQ(state["Popups"].Type, TJson::TType::Array);

  // game type 3 with no dialog: slots 1..14 and 21..StaticCount are live, in ascending order
  const std::vector<TJson>& objects = state["Objects"].Items;
  // Slots 1..14 give 14 objects and slots 21..StaticCount give StaticCount - 20 more; with
  // StaticCount 50, that is 14 + 30 = 44.
  ASSERT_EQ(objects.size(), 14u + static_cast<size_t>(state["StaticCount"].Int() - 20));
  int previous = 0;
  for (const TJson& object : objects) {
    // The Ids must rise strictly, so no slot appears twice and the list stays in slot order.
    EXPECT_GT(object["Id"].Int(), previous);
    previous = object["Id"].Int();
    EXPECT_EQ(object.Fields.size(), 15u);
    EXPECT_EQ(object["Neighbour"].Items.size(), 6u);
  }
  EXPECT_EQ(objects.back()["Id"].Int(), state["StaticCount"].Int());
}

// Neighbour direction 1 is the field below: the first element of the array, 24 px further down.
TEST_F(RunnerTest, NeighbourLinksAreWrittenFromDirectionOne) {
  ASSERT_EQ(Run("seed 1\nrun-to 11\nstate s.json\n").Exit, 0);
  const TJson state = State("s.json");
  // Indexed by Id; at() throws for an Id of 1000 or more, so the test also bounds the ids.
  std::vector<const TJson*> byId(1000, nullptr);
  for (const TJson& object : state["Objects"].Items) byId.at(object["Id"].Int()) = &object;
  int linksBelow = 0;
  for (const TJson& object : state["Objects"].Items) {
    // 0 marks no neighbour below; any other value must be the Id of a live object.
    const int below = object["Neighbour"][0].Int();
    if (below == 0) continue;
    ASSERT_NE(byId.at(below), nullptr);
    EXPECT_EQ((*byId[below])["X"].Int(), object["X"].Int());
    EXPECT_EQ((*byId[below])["Y"].Int(), object["Y"].Int() + 24);
    ++linksBelow;
  }
  EXPECT_GT(linksBelow, 0);
}

// Game strings are Windows-1252: the winners file's bytes come out as UTF-8 with JSON escapes.
TEST_F(RunnerTest, StringsAreConvertedToUtf8AndEscaped) {
  // A winners file that sets only the first entry: byte 0 holds the name's length, the name starts
  // at byte 1, and byte 12 holds the value the state must report as the first score.
  std::string winners(976, '\0');
  const std::string name = "J\xD6\"\\\x80\t";  // J, Ö, quote, backslash, euro sign, tab
  winners[0] = static_cast<char>(name.size());
  winners.replace(1, name.size(), name);
  winners[12] = 42;
  Write("ruzev.dat", winners);

  ASSERT_EQ(Run("run-to 11\nstate s.json\n").Exit, 0);
  const TJson state = State("s.json");
  // The reader has already undone the JSON escapes, so this compares raw UTF-8: each Windows-1252
  // byte of the name has become its UTF-8 sequence, and the quote, backslash and tab are back as
  // themselves.
  EXPECT_EQ(state["WinnerNames"][0][0].Text, "J\xC3\x96\"\\\xE2\x82\xAC\t");
  EXPECT_EQ(state["WinnerScores"][0][0].Int(), 42);
}

// ---------------------------------------------------------------------------------------------
// Mouse events reach the handlers between ticks, in script order

struct TMouseCase {
  const char* Events;
  int MouseX, MouseY, LeftButton, RightButton, Clicked, SoundOn;
};

// Each case is a fresh run reaching tick 11 with the pointer at 400, 300 and no button held. A
// ctrl press toggles SoundOn and holds no button, yet its release still clicks. A release with no
// press before it clicks nothing.
TEST_F(RunnerTest, MouseEventsReachTheHandlers) {
  const TMouseCase cases[] = {
      {"", 400, 300, 0, 0, 0, 1},
      {"move 100 -20", 100, -20, 0, 0, 0, 1},
      {"press left", 400, 300, 1, 0, 0, 1},
      {"press left\nrelease left", 400, 300, 0, 0, 1, 1},
      {"release left", 400, 300, 0, 0, 0, 1},  // no press before it: no click
      {"press left\nrelease left\nrelease left", 400, 300, 0, 0, 1, 1},
      {"press right\nrelease right", 400, 300, 0, 0, 0, 1},
      {"press right", 400, 300, 0, 1, 0, 1},
      {"press middle\nrelease middle", 400, 300, 0, 0, 0, 1},
      {"press left ctrl", 400, 300, 0, 0, 0, 0},
      {"press left ctrl\nrelease left", 400, 300, 0, 0, 1, 0},
      {"press left ctrl\npress left ctrl", 400, 300, 0, 0, 0, 1},
      {"click 30 40", 30, 40, 0, 0, 1, 1},
      {"press left\ntick", 400, 300, 1, 0, 0, 1},
      {"click 30 40\ntick", 30, 40, 0, 0, 0, 1},  // the tick has seen the click and cleared it
  };
  for (const TMouseCase& c : cases) {
    SCOPED_TRACE(c.Events);
    // The events sit between run-to 11 and state, so no tick runs between them unless a case says
    // tick.
    const TRun run = Run("seed 1\nrun-to 11\n" + std::string(c.Events) + "\nstate s.json\n");
    ASSERT_EQ(run.Exit, 0) << run.Errors;
    const TJson state = State("s.json");
    EXPECT_EQ(state["MouseX"].Int(), c.MouseX);
    EXPECT_EQ(state["MouseY"].Int(), c.MouseY);
    EXPECT_EQ(state["LeftButton"].Int(), c.LeftButton);
    EXPECT_EQ(state["RightButton"].Int(), c.RightButton);
    EXPECT_EQ(state["Clicked"].Int(), c.Clicked);
    EXPECT_EQ(state["SoundOn"].Int(), c.SoundOn);
  }
}

// Pressing START and waiting: the first store row fills in the 131st frame of the game, and the
// state of that tick lists its sound; the next tick's state lists none.
TEST_F(RunnerTest, SoundsAreThoseOfTheLastTick) {
  // The move and press at 51, 200 start the game; after the release, 130 more ticks reach the tick
  // just before the row fills.
  const TRun run =
      Run("seed 1\nrun-to 11\n"
          "move 51 200\npress left\ntick\nrelease left\n"
          "tick 130\nstate before.json\n"
          "tick\nstate filled.json\n"
          "tick\nstate after.json\n");
  ASSERT_EQ(run.Exit, 0) << run.Errors;

  EXPECT_TRUE(State("before.json")["Sounds"].Items.empty());
  const TJson filled = State("filled.json");
  ASSERT_EQ(filled["Sounds"].Items.size(), 1u);
  EXPECT_EQ(filled["Sounds"][0]["Name"].Text, "ploing2.WAV");
  EXPECT_EQ(filled["Sounds"][0]["Volume"].Type, TJson::TType::Number);
  EXPECT_EQ(filled["Sounds"][0]["Pan"].Type, TJson::TType::Number);
  EXPECT_TRUE(State("after.json")["Sounds"].Items.empty());

  // row 4 is the fourth element; its stones are live objects standing at the row's x
  const TJson& row4 = filled["StoreStones"][3];
  // Each of the row's three slots must hold a live object Id, not 0.
  for (int slot = 0; slot < 3; ++slot) {
    const int id = row4[slot].Int();
    ASSERT_GT(id, 0);
    bool found = false;
    for (const TJson& object : filled["Objects"].Items) {
      if (object["Id"].Int() != id) continue;
      found = true;
      EXPECT_EQ(object["SubKind"].Int(), 3);
      EXPECT_EQ(object["X"].Int(), 240);
    }
    EXPECT_TRUE(found) << id;
  }
  // Row 5's first slot is still empty: only row 4 filled on that tick.
  EXPECT_EQ(filled["StoreStones"][4][0].Int(), 0);
}

// ---------------------------------------------------------------------------------------------
// Seeds

TEST_F(RunnerTest, SeedIsTakenUntilTheLoadTickHasRun) {
  // A seed given after run-to 10 is still taken, since the load tick is the one that reaches 11;
  // the bad-line cases refuse a seed after run-to 11.
  ASSERT_EQ(Run("run-to 10\nseed 7\nrun-to 11\nstate late.json\n").Exit, 0);
  ASSERT_EQ(Run("seed 7\nrun-to 11\nstate early.json\n").Exit, 0);
  ASSERT_EQ(Run("seed 8\nrun-to 11\nstate other.json\n").Exit, 0);
  // the floor's pattern is drawn from Random on the load tick
  const TJson early = State("early.json");
  EXPECT_EQ(State("late.json")["TilePattern"].Items.size(), early["TilePattern"].Items.size());
  // Byte for byte: the late seed gives exactly the early seed's state, and seed 8 gives another.
  EXPECT_EQ(ReadWholeFile(Path("late.json")), ReadWholeFile(Path("early.json")));
  EXPECT_NE(ReadWholeFile(Path("other.json")), ReadWholeFile(Path("early.json")));
}

// ---------------------------------------------------------------------------------------------
// Bad lines: exit 2, the message names the line, the lines before it ran and nothing after it.

struct TBadLineCase {
  const char* Before;  // lines that run first
  const char* Line;
  const char* Message;  // part of the message
};

int LineCount(std::string_view text) {
  int count = 0;
  for (const char c : text) count += c == '\n' ? 1 : 0;
  return count;
}

// In every case the lines before the bad one ran, so before.json exists, while the state line
// after it never ran, so after.json must not.
TEST_F(RunnerTest, BadLineStopsTheScriptAndIsNamed) {
  const char* ready = "seed 1\nrun-to 11\nstate before.json\n";
  const TBadLineCase cases[] = {
      {ready, "jump 3", "unknown command"},
      {ready, "Tick", "unknown command"},
      {ready, "seed 2", "seed"},
      {"run-to 11\nstate before.json\n", "seed 1", "seed"},
      {ready, "run-to 5", "below"},
      {ready, "tick x", "not a decimal integer"},
      {ready, "tick 1x", "not a decimal integer"},
      {ready, "tick +1", "not a decimal integer"},
      {ready, "tick -1", "out of range"},
      {ready, "tick 99999999999999999999", "out of range"},
      {ready, "click 1 2.5", "not a decimal integer"},
      {ready, "tick 1 2", "too many"},
      {ready, "press left ctrl now", "too many"},
      {ready, "move 5", "missing"},
      {ready, "state", "missing"},
      {ready, "press top", "unknown mouse button"},
      {ready, "press left shift", "ctrl"},
      {ready, "release", "missing"},
      {ready, "bot", "missing"},
      {ready, "state no/such/folder/s.json", "cannot write"},
      {"state before.json\n", "seed -1", "out of range"},
      {ready, "lang xx", "unknown language \"xx\" (en, de, fr, es, original)"},
      {ready, "lang EN", "unknown language"},
      {ready, "lang", "missing"},
      {ready, "lang en de", "too many"},
  };
  for (const TBadLineCase& c : cases) {
    SCOPED_TRACE(c.Line);
    // The folder is shared by all cases of this test, so each case clears the files an earlier
    // case wrote.
    fs::remove(Path("before.json"));
    fs::remove(Path("after.json"));
    const TRun run = Run(std::string(c.Before) + c.Line + "\nstate after.json\n");
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Errors.find("line " + std::to_string(LineCount(c.Before) + 1) + ":"),
              std::string::npos)
        << run.Errors;
    EXPECT_NE(run.Errors.find(c.Message), std::string::npos) << run.Errors;
    EXPECT_TRUE(fs::exists(Path("before.json")));
    EXPECT_FALSE(fs::exists(Path("after.json")));
  }
}

TEST_F(RunnerTest, LangChangesTheTextsAndOriginalBringsTheGamesOwnBack) {
  ASSERT_EQ(Run("seed 1\nrun-to 12\nframe own.png\nstate own.json\n").Exit, 0);
  ASSERT_EQ(Run("seed 1\nlang en\nrun-to 12\nframe en.png\nstate en.json\n").Exit, 0);
  // French and then original: the last lang line wins, so the frame must equal the one with no
  // lang at all.
  ASSERT_EQ(Run("seed 1\nlang fr\nlang original\nrun-to 12\nframe back.png\n").Exit, 0);
  const TPicture own = ReadPng(Path("own.png"));
  const TPicture english = ReadPng(Path("en.png"));
  const TPicture back = ReadPng(Path("back.png"));
  EXPECT_NE(own.Rgb, english.Rgb);
  EXPECT_EQ(own.Rgb, back.Rgb);
  // the words differ, the game does not
  EXPECT_EQ(State("own.json")["Screen"].Int(), State("en.json")["Screen"].Int());
  EXPECT_EQ(State("own.json")["CountdownStart"].Int(), State("en.json")["CountdownStart"].Int());
}

TEST_F(RunnerTest, BadFirstLineRunsNothing) {
  const TRun run = Run("frobnicate\nstate s.json\n");
  EXPECT_EQ(run.Exit, 2);
  EXPECT_NE(run.Errors.find("line 1:"), std::string::npos) << run.Errors;
  EXPECT_FALSE(fs::exists(Path("s.json")));
}

// The argument - makes the runner read its script from standard input; pclose closes that input,
// waits for the runner and gives its status.
TEST_F(RunnerTest, ScriptIsReadFromStandardInput) {
  const std::string command = "cd '" + dir_.string() + "' && '" + RunnerPath.string() + "' -";
  FILE* runner = popen(command.c_str(), "w");
  ASSERT_NE(runner, nullptr);
  std::fputs("seed 1\nrun-to 12\nstate s.json\n", runner);
  EXPECT_EQ(ExitStatus(pclose(runner)), 0);
  EXPECT_EQ(State("s.json")["TickCount"].Int(), 12);
}

// A script that cannot be read is no empty script: exit 2, a message naming it, nothing runs.
TEST_F(RunnerTest, UnreadableScriptIsABadScript) {
  struct TCase {
    const char* Name;
    std::string Script;
  };
  // The three targets differ: folder is a directory, missing.txt does not exist, and
  // /proc/self/mem fails on its first read.
  fs::create_directory(Path("folder"));
  const TCase cases[] = {
      {"a directory", "folder"},
      {"missing", "missing.txt"},
      {"a read error", "/proc/self/mem"},  // reading its first page fails with EIO
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string command = "cd '" + dir_.string() + "' && '" + RunnerPath.string() + "' '" +
                                c.Script + "' >/dev/null 2>errors.txt";
    EXPECT_EQ(ExitStatus(std::system(command.c_str())), 2);
    const std::string errors = ReadWholeFile(Path("errors.txt"));
    EXPECT_NE(errors.find(c.Script), std::string::npos) << errors;
    EXPECT_NE(errors.find("cannot read the script"), std::string::npos) << errors;
  }
}

// A copy of the runner in an empty folder finds no art: the game's message, exit 1.
TEST_F(RunnerTest, MissingPictureStopsTheStartWithTheGamesMessage) {
  // The copy sits in the scratch folder, so neither the working directory nor the copy's own
  // folder holds any art.
  const fs::path lonely = Path("tarvolin-headless");
  fs::copy_file(RunnerPath, lonely);
  const TRun run = Run("run-to 10\nstate warm.json\ntick\nstate s.json\n", lonely);
  EXPECT_EQ(run.Exit, 1);
  // rfind from position 0 returning 0 means the message starts with the prefix.
  EXPECT_EQ(run.Errors.rfind("tarvolin: ", 0), 0u) << run.Errors;
  EXPECT_NE(run.Errors.find("res/schriftz/font1gruen.bmp"), std::string::npos) << run.Errors;
  // run-to 10 succeeded and wrote warm.json; the art is loaded on the next tick, which fails with
  // exit 1 before s.json.
  EXPECT_TRUE(fs::exists(Path("warm.json")));
  EXPECT_FALSE(fs::exists(Path("s.json")));
}

// A copy of the runner beside all the art but the explosions, which are missing or no plain file:
// the message names that very file, not the first font, and the folders that were searched.
TEST_F(RunnerTest, UnusableLastPictureIsNamedWithTheFoldersSearched) {
  struct TCase {
    const char* What;
    // A plain function pointer; the captureless lambdas in the table convert to it.
    void (*Make)(const fs::path& path);
  };
  const TCase cases[] = {
      {"missing", [](const fs::path&) {}},
      {"a directory", [](const fs::path& path) { fs::create_directory(path); }},
      {"a named pipe", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
  };
  const fs::path explosions = "res/effekte/expl.bmp";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // One game folder per case, numbered by the case's index in the array.
    const fs::path game = Path(std::string("game-") + std::to_string(&c - cases));
    // The copy's folder mirrors the build's res layout with a symlink to every .bmp except the
    // explosions, so loading gets past the first font and fails only on that file.
    for (const auto& entry : fs::recursive_directory_iterator(TARVOLIN_BUILD_DIR "/res")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".bmp") continue;
      const fs::path relative = fs::relative(entry.path(), TARVOLIN_BUILD_DIR);
      if (relative == explosions) continue;
      fs::create_directories(game / relative.parent_path());
      fs::create_symlink(entry.path(), game / relative);
    }
    fs::create_directories(game / explosions.parent_path());
    c.Make(game / explosions);
    fs::copy_file(RunnerPath, game / "tarvolin-headless");

    const TRun run = Run("run-to 11\n", game / "tarvolin-headless");
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Errors.find((game / explosions).string()), std::string::npos) << run.Errors;
    EXPECT_EQ(run.Errors.find("font1gruen"), std::string::npos) << run.Errors;
    // The folders searched are the working directory first, then the copy's own folder.
    EXPECT_NE(run.Errors.find("searched: ., " + game.string()), std::string::npos) << run.Errors;
  }
}

// JA in the exit dialog ends the game: later ticks run nothing and run-to does not wait forever.
TEST_F(RunnerTest, NoTickRunsAfterTheGameHasQuit) {
  const TRun run =
      Run("seed 1\nrun-to 11\n"
          "move 54 52\npress left\ntick\nrelease left\n"    // EXIT opens the dialog
          "move 323 348\npress left\ntick\nrelease left\n"  // JA
          "run-to 100\nstate s.json\n");
  ASSERT_EQ(run.Exit, 0) << run.Errors;
  const TJson state = State("s.json");
  EXPECT_EQ(state["QuitRequested"].Int(), 1);
  // run-to 11 plus two ticks gives 13: after JA no tick runs, and run-to 100 returns at once
  // rather than waiting.
  EXPECT_EQ(state["TickCount"].Int(), 13);
}

// ---------------------------------------------------------------------------------------------
// The bot

TEST_F(RunnerTest, BotScoresAndPlaysTheSameWayForTheSameSeed) {
  const char* script = "seed 3\nrun-to 11\nbot 2000\nstate s.json\n";
  ASSERT_EQ(Run(script).Exit, 0);
  const std::string first = ReadWholeFile(Path("s.json"));
  ASSERT_EQ(Run(script).Exit, 0);
  // Two runs of the same script must give byte-identical state files.
  EXPECT_EQ(ReadWholeFile(Path("s.json")), first);

  const TJson state = State("s.json");
  // run-to 11 followed by 2000 bot ticks: 11 + 2000 = 2011.
  EXPECT_EQ(state["TickCount"].Int(), 2011);
  EXPECT_EQ(state["GameRunning"].Int(), 1);
  EXPECT_GT(state["StonesPlaced"].Int(), 0);
  EXPECT_GT(state["Kills"].Int(), 0);
  EXPECT_GT(state["Score"].Int(), 0);
}

// After ENDE the score beats the empty table: the bot types its name and confirms it.
TEST_F(RunnerTest, BotEntersItsNameAfterAWinningGame) {
  // The leftover button is released first so the press on ENDE at 54, 546 clicks; the next 60 bot
  // ticks type the name and confirm it.
  const TRun run =
      Run("seed 2\nrun-to 11\nbot 600\n"
          "release left\nmove 54 546\npress left\ntick\nrelease left\n"  // ENDE
          "bot 60\nstate s.json\n");
  ASSERT_EQ(run.Exit, 0) << run.Errors;
  const TJson state = State("s.json");
  EXPECT_EQ(state["WinnerNames"][2][0].Text, "BOT");
  EXPECT_GT(state["WinnerScores"][2][0].Int(), 0);
  // The winners table is saved to ruzev.dat in the working directory, the scratch folder.
  EXPECT_TRUE(fs::exists(Path("ruzev.dat")));
}

}  // namespace
