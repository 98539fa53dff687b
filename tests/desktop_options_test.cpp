// Tests of the desktop game's options: the command line, the settings file (damaged ones
// included) and where the settings and the winners are kept.
#include "app/desktop_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/test_support.h"

namespace {

TCommandLine Parse(std::vector<const char*> args) {
  // The program name goes in as argv[0], so the listed arguments are exactly the options the
  // parser sees, and the vector's data serves as argv.
  args.insert(args.begin(), "tarvolin");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(DesktopCommandLine, OptionsAndMistakes) {
  EXPECT_TRUE(Parse({}).Error.empty());
  // With no options, Windowed stays unset, which is not the same as false.
  EXPECT_FALSE(Parse({}).Windowed.has_value());
  EXPECT_TRUE(Parse({"--help"}).Help);
  EXPECT_TRUE(Parse({"--version"}).Version);
  EXPECT_EQ(Parse({"--windowed"}).Windowed, true);
  EXPECT_EQ(Parse({"--windowed", "--fullscreen"}).Windowed, false);  // the last one counts
  EXPECT_EQ(Parse({"--data-dir", "/tmp/x"}).DataDir, "/tmp/x");
  // The folder may come as the next argument or after '=' in the same one, and options that follow
  // are still read.
  EXPECT_EQ(Parse({"--data-dir=/tmp/y", "--windowed"}).DataDir, "/tmp/y");

  struct TCase {
    std::vector<const char*> Args;
    const char* Error;
  };
  // A separate empty folder counts as missing, but '--data-dir=' with nothing after it is an
  // unknown option, and a bare word is one too.
  const TCase mistakes[] = {
      {{"--data-dir"}, "--data-dir needs a folder"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--data-dir="}, "unknown option --data-dir="},
      {{"--windowd"}, "unknown option --windowd"},
      {{"game.dat"}, "unknown option game.dat"},
  };
  for (const TCase& c : mistakes) EXPECT_EQ(Parse(c.Args).Error, c.Error) << c.Args[0];
}

TEST(DesktopSettings, WrittenSettingsReadBackTheSame) {
  // Every field differs from the defaults, so a field lost on either side would show; 10000 and
  // 50000 are the lowest and highest levels.
  const TSettings changed{10000, 50000, false, 8, true};
  EXPECT_EQ(ParseSettings(FormatSettings(changed)), changed);
  EXPECT_EQ(ParseSettings(FormatSettings(TSettings{})), TSettings{});
}

// Every damaged line keeps the default of its setting alone; the good lines still count.
TEST(DesktopSettings, DamagedLinesKeepTheirDefaults) {
  // As the partly good cases show, the defaults are sound level 35000, light level 25000, sound
  // on, game type 3 and not windowed.
  const TSettings defaults;
  struct TCase {
    const char* Text;
    TSettings Expected;
  };
  // Worked case: "light-level=50000", a bad game type and "sound-on=0" give {35000, 50000, false,
  // 3, false}. Spaces and a trailing CR are trimmed, and the later of two good lines wins.
  const TCase cases[] = {
      {"", defaults},
      {"\x01\xff\xfe garbage without lines", defaults},
      {"sound-level=", defaults},
      {"sound-level=abc", defaults},
      {"sound-level=35000abc", defaults},
      {"sound-level=99999999999999999999", defaults},
      {"sound-level=9900", defaults},   // below the lowest level
      {"sound-level=50100", defaults},  // above the highest
      {"sound-level=35050", defaults},  // off the buttons' steps
      {"light-level=14900", defaults},
      {"sound-on=2", defaults},
      {"game-type=0", defaults},
      {"game-type=9", defaults},
      {"windowed=-1", defaults},
      {"unknown=1\nsound-level", defaults},
      {" sound-level = 20000 \r\n", {20000, 25000, true, 3, false}},
      {"light-level=50000\ngame-type=x\nsound-on=0", {35000, 50000, false, 3, false}},
      {"game-type=6\ngame-type=7", {35000, 25000, true, 7, false}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseSettings(c.Text), c.Expected) << c.Text;
}

TEST(DesktopSettings, MissingFileGivesDefaultsAndSaveCreatesTheFolder) {
  TempWorkingDirectory directory("tarvolin-settings");
  EXPECT_EQ(LoadSettings("nowhere/settings"), TSettings{});

  const TSettings changed{12300, 45600, false, 5, true};
  // The folders config/tarvolin don't exist yet, so the save must create them.
  ASSERT_TRUE(SaveSettings("config/tarvolin/settings", changed));
  EXPECT_EQ(LoadSettings("config/tarvolin/settings"), changed);
  EXPECT_FALSE(std::filesystem::exists("config/tarvolin/settings.tmp"));

  // a folder where the file should be: the save fails and says so, the game goes on
  std::filesystem::create_directories("blocked/settings");
  EXPECT_FALSE(SaveSettings("blocked/settings", changed));
  // A folder that can't be read as the file gives the defaults, not a failure.
  EXPECT_EQ(LoadSettings("blocked/settings"), TSettings{});
}

TEST(DesktopPlaces, SettingsFollowXdgConfigHome) {
  // The environment holds, in order, the home folder, the XDG config folder and the XDG data
  // folder.
  EXPECT_EQ(SettingsPath({"/home/ann", "/cfg", ""}), "/cfg/tarvolin/settings");
  EXPECT_EQ(SettingsPath({"/home/ann", "", ""}), "/home/ann/.config/tarvolin/settings");
  // a relative XDG path does not count
  EXPECT_EQ(SettingsPath({"/home/ann", "cfg", ""}), "/home/ann/.config/tarvolin/settings");
  // With neither a home folder nor an XDG config folder, there is no path at all.
  EXPECT_EQ(SettingsPath({"", "", ""}), "");
}

TEST(DesktopPlaces, WinnersFileChoice) {
  struct TCase {
    TEnvironment Env;
    const char* DataDir;
    bool InWorkingDir;
    const char* Expected;
  };
  // An explicit data folder always wins, even a relative one like "here". Without one, the working
  // directory gives a bare name when asked for; otherwise an absolute XDG data folder is used,
  // else the home's .local/share, else a bare name.
  const TCase cases[] = {
      {{"/home/ann", "", "/data"}, "", false, "/data/tarvolin/ruzev.dat"},
      {{"/home/ann", "", ""}, "", false, "/home/ann/.local/share/tarvolin/ruzev.dat"},
      {{"/home/ann", "", "rel"}, "", false, "/home/ann/.local/share/tarvolin/ruzev.dat"},
      {{"/home/ann", "", "/data"}, "", true, "ruzev.dat"},  // as it always was
      {{"/home/ann", "", "/data"}, "/games", true, "/games/ruzev.dat"},
      {{"/home/ann", "", "/data"}, "here", false, "here/ruzev.dat"},
      {{"", "", ""}, "", false, "ruzev.dat"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(WinnersPath(c.Env, c.DataDir, c.InWorkingDir), c.Expected) << c.Expected;
  }
}

}  // namespace
