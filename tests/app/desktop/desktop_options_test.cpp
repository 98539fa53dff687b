// Tests of the desktop game's options: the command line, the settings file (damaged ones
// included) and where the settings and the winners are kept.
#include "app/desktop/desktop_options.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

TCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "tarvolin");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(DesktopCommandLine, OptionsAndMistakes) {
  EXPECT_TRUE(Parse({}).Error.empty());
  EXPECT_FALSE(Parse({}).Windowed.has_value());
  EXPECT_TRUE(Parse({"--help"}).Help);
  EXPECT_TRUE(Parse({"--version"}).Version);
  EXPECT_EQ(Parse({"--windowed"}).Windowed, true);
  EXPECT_EQ(Parse({"--windowed", "--fullscreen"}).Windowed, false);  // the last one counts
  EXPECT_EQ(Parse({"--data-dir", "/tmp/x"}).DataDir, "/tmp/x");
  EXPECT_EQ(Parse({"--data-dir=/tmp/y", "--windowed"}).DataDir, "/tmp/y");
  EXPECT_EQ(Parse({"--lang", "de"}).Language, "de");
  EXPECT_EQ(Parse({"--lang=fr"}).Language, "fr");
  EXPECT_EQ(Parse({"--replay", "last"}).Replay, "last");
  EXPECT_EQ(Parse({"--replay", "a b.tvr", "--windowed"}).Replay, "a b.tvr");
  EXPECT_TRUE(Parse({"--to-end", "--replay", "x.tvr"}).ToEnd);

  struct TCase {
    std::vector<const char*> Args;
    const char* Error;
  };
  const TCase mistakes[] = {
      {{"--data-dir"}, "--data-dir needs a folder"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--data-dir="}, "unknown option --data-dir="},
      {{"--replay"}, "--replay needs a file, or last"},
      {{"--replay", ""}, "--replay needs a file, or last"},
      {{"--to-end"}, "--to-end needs --replay"},
      {{"--windowd"}, "unknown option --windowd"},
      {{"--lang"}, "--lang needs a language code"},
      {{"--lang", ""}, "--lang needs a language code"},
      {{"--lang="}, "unknown option --lang="},
      {{"game.dat"}, "unknown option game.dat"},
  };
  for (const TCase& c : mistakes) EXPECT_EQ(Parse(c.Args).Error, c.Error) << c.Args[0];
}

// The language: the command line over the setting over the locale; a code the game does not ship
// counts as none; a player whose locale names nothing shipped gets English.
TEST(DesktopLanguage, CommandLineSettingThenLocaleThenEnglish) {
  const std::vector<std::string_view> shipped = {"en", "de", "fr", "es"};
  struct TCase {
    const char* Flag;
    const char* Setting;
    TLocale Env;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    const char* Expected;
  };
  const auto env = [](const char* language, const char* all, const char* messages,
                      const char* lang) {
    return TLocale{language, all, messages, lang};
  };
  const TCase cases[] = {
      {"", "", env("", "", "", ""), "en"},
      {"", "", env("", "", "", "de_DE.UTF-8"), "de"},
      {"", "", env("", "", "", "fr_CA"), "fr"},
      {"", "", env("", "", "", "es_ES.UTF-8@euro"), "es"},
      {"", "", env("", "", "", "C"), "en"},
      {"", "", env("", "", "", "POSIX"), "en"},
      {"", "", env("", "", "", "ja_JP.UTF-8"), "en"},
      {"", "", env("", "", "", "german"), "en"},
      {"", "", env("fr:de", "", "", "de_DE.UTF-8"), "fr"},
      {"", "", env("it:de", "", "", "en_GB.UTF-8"), "de"},   // the first shipped of the list
      {"", "", env("it:pt", "", "", "es_ES.UTF-8"), "es"},   // none of it: the locale
      {"", "", env("fr", "", "", "C"), "en"},                // LANGUAGE waits for a real locale
      {"", "", env("", "es_MX.UTF-8", "", "de_DE.UTF-8"), "es"},
      {"", "", env("", "", "fr_FR.UTF-8", "de_DE.UTF-8"), "fr"},
      {"", "", env("", "fr_FR.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8"), "fr"},
      {"", "de", env("fr", "", "", "fr_FR.UTF-8"), "de"},
      {"es", "de", env("fr", "", "", "fr_FR.UTF-8"), "es"},
      {"xx", "yy", env("", "", "", "fr_FR.UTF-8"), "fr"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Flag << " / " << c.Setting << " / " << c.Env.Language
                                    << " / " << c.Env.LcAll << " / " << c.Env.LcMessages << " / "
                                    << c.Env.Lang);
    TCommandLine line;
    line.Language = c.Flag;
    TSettings settings;
    settings.Language = c.Setting;
    EXPECT_EQ(ChooseLanguage(line, settings, c.Env, shipped), c.Expected);
  }
}

TEST(DesktopSettings, WrittenSettingsReadBackTheSame) {
  const TSettings changed{10000, 50000, false, 8, true, "es"};
  EXPECT_EQ(ParseSettings(FormatSettings(changed)), changed);
  // no language chosen: none is written, so the locale keeps deciding
  EXPECT_EQ(FormatSettings(TSettings{}).find("language"), std::string::npos);
  EXPECT_EQ(ParseSettings(FormatSettings(TSettings{})), TSettings{});
}

// The window's place is written only once the window has one, and read back within its range.
TEST(DesktopSettings, WindowPlaceIsKeptWhenThereIsOne) {
  TSettings placed;
  placed.WindowX = -40;
  placed.WindowY = 25;
  placed.WindowWidth = 1024;
  placed.WindowHeight = 700;
  EXPECT_EQ(ParseSettings(FormatSettings(placed)), placed);
  EXPECT_EQ(FormatSettings(TSettings{}).find("window-"), std::string::npos);
  // a window smaller than the smallest the game allows is not put back
  EXPECT_EQ(ParseSettings("window-width=399\nwindow-height=299").WindowWidth, 0);
  EXPECT_EQ(ParseSettings("window-width=399\nwindow-height=299").WindowHeight, 0);
  EXPECT_EQ(ParseSettings("window-x=40000").WindowX, 0);
}

// The leaderboard's settings: written when set, read back the same; a bad value keeps none.
TEST(DesktopSettings, LeaderboardSettingsAreCheckedAsTheServerChecksThem) {
  TSettings set;
  set.Server = "http://scores.example:8080/tarvolin";
  set.Name = "ANNA";
  set.Token = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(ParseSettings(FormatSettings(set)), set);
  EXPECT_EQ(FormatSettings(TSettings{}).find("server"), std::string::npos);
  EXPECT_EQ(FormatSettings(TSettings{}).find("token"), std::string::npos);
  EXPECT_EQ(ParseSettings("name=otto").Name, "OTTO");  // as the winner entry spells it
  const char* refused[] = {"server=https://scores.example", "server=scores.example",
                           "name=ABCDEFGH", "name=ANNA1", "token=short", "token=0123456789abcdef!"};
  for (const char* line : refused) EXPECT_EQ(ParseSettings(line), TSettings{}) << line;
  EXPECT_TRUE(IsInstallToken(MakeInstallToken()));
  EXPECT_NE(MakeInstallToken(), MakeInstallToken());
}

TEST(DesktopLeaderboard, ServerAddresses) {
  struct TCase {
    const char* Url;
    TServerAddress Address;
    const char* Problem;
  };
  const TCase cases[] = {
      {"http://127.0.0.1:18491", {"127.0.0.1", 18491, ""}, ""},
      {"http://scores.example", {"scores.example", 80, ""}, ""},
      {"http://scores.example/", {"scores.example", 80, ""}, ""},
      {"http://scores.example:81/game/tarvolin/", {"scores.example", 81, "/game/tarvolin"}, ""},
      {"https://scores.example", {}, "only plain http:// is supported"},
      {"ftp://scores.example", {}, "not an http:// address"},
      {"http://", {}, "no host name or address"},
      {"http://:80", {}, "no host name or address"},
      {"http://scores.example:0", {}, "the port is not 1..65535"},
      {"http://scores.example:65536", {}, "the port is not 1..65535"},
      {"http://scores.example:8o", {}, "the port is not 1..65535"},
      {"http://scores.example:", {}, "the port is not 1..65535"},
      {"http://user@scores.example", {}, "no host name or address"},
      {"http://scores.example/a?b", {}, "the path has ?, #, % or blanks"},
  };
  for (const TCase& c : cases) {
    TServerAddress address;
    EXPECT_EQ(ParseServerAddress(c.Url, address), c.Problem) << c.Url;
    EXPECT_EQ(address, c.Address) << c.Url;
  }
}

TEST(DesktopLeaderboard, CommandLine) {
  EXPECT_EQ(Parse({"--server", "http://h:1"}).Server, "http://h:1");
  EXPECT_EQ(Parse({"--name=anna"}).Name, "ANNA");
  EXPECT_EQ(Parse({"--name", ""}).Error, "--name needs a name");
  EXPECT_TRUE(Parse({"--send-queued", "--server=http://h"}).SendQueued);
  EXPECT_EQ(Parse({"--server", "https://h"}).Error,
            "--server https://h: only plain http:// is supported");
  EXPECT_EQ(Parse({"--name", "ANNA-1"}).Error, "--name ANNA-1: at most 7 letters A to Z");
}

TEST(DesktopPlaces, OutboxBesideTheReplays) {
  EXPECT_EQ(OutboxFolder({"/home/ann", "", "/data"}, ""), "/data/tarvolin/outbox");
  EXPECT_EQ(OutboxFolder({"/home/ann", "", ""}, ""), "/home/ann/.local/share/tarvolin/outbox");
  EXPECT_EQ(OutboxFolder({"/home/ann", "", "/data"}, "/games"), "/games/outbox");
  EXPECT_EQ(OutboxFolder({"", "", ""}, ""), "");
}

// A change is saved once the settings stand still for a moment, once; a change back to what is
// saved needs no save.
TEST(DesktopSettings, KeeperSavesAChangeOnceItStandsStill) {
  const TSettings start;
  TSettings lighter = start;
  lighter.LightLevel = 30000;
  TSettings lightest = start;
  lightest.LightLevel = 50000;
  TSettingsKeeper keeper(start);
  EXPECT_FALSE(keeper.Due(start, 0));
  EXPECT_EQ(keeper.WaitMs(0), -1);
  EXPECT_FALSE(keeper.Due(lighter, 1000));  // LICHT held: the level still moves
  EXPECT_EQ(keeper.WaitMs(1000), static_cast<int>(SettingsSettleMs));
  EXPECT_FALSE(keeper.Due(lightest, 1100));
  EXPECT_FALSE(keeper.Due(lightest, 1100 + SettingsSettleMs - 1));
  EXPECT_TRUE(keeper.Due(lightest, 1100 + SettingsSettleMs));
  EXPECT_FALSE(keeper.Due(lightest, 5000)) << "saved once";
  EXPECT_EQ(keeper.WaitMs(5000), -1);
  // changed and changed back before it stood still: nothing to save
  EXPECT_FALSE(keeper.Due(start, 6000));
  EXPECT_FALSE(keeper.Due(lightest, 6100));
  EXPECT_FALSE(keeper.Due(lightest, 9000));
}

// Every damaged line keeps the default of its setting alone; the good lines still count.
TEST(DesktopSettings, DamagedLinesKeepTheirDefaults) {
  const TSettings defaults;
  struct TCase {
    const char* Text;
    TSettings Expected;
  };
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
      {"language=", defaults},
      {"language=f", defaults},
      {"language=FR", defaults},
      {"language=de_DE", defaults},
      {"language=fr\n", {35000, 25000, true, 3, false, "fr"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseSettings(c.Text), c.Expected) << c.Text;
}

TEST(DesktopSettings, MissingFileGivesDefaultsAndSaveCreatesTheFolder) {
  TempWorkingDirectory directory("tarvolin-settings");
  TSettingsFile nowhere{"nowhere/settings", "."};
  EXPECT_EQ(LoadSettings(nowhere), TSettings{});
  EXPECT_FALSE(nowhere.ReadOnly);
  EXPECT_FALSE(nowhere.Found) << "a first run";

  const TSettings changed{12300, 45600, false, 5, true};
  TSettingsFile file{"config/tarvolin/settings", "."};
  ASSERT_TRUE(SaveSettings(file, changed));
  EXPECT_EQ(LoadSettings(file), changed);
  EXPECT_TRUE(file.Found);
  EXPECT_EQ(std::distance(fs::directory_iterator("config/tarvolin"), fs::directory_iterator()), 1)
      << "no temporary file is left behind";

  // a folder where the file should be: the save fails and says so, the game goes on
  fs::create_directories("blocked/settings");
  TSettingsFile blocked{"blocked/settings", "."};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSettings(blocked, changed));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("blocked/settings"), std::string::npos);
}

// Whatever lies at the settings' path and is not a regular file we can read is reported by name
// and kept: the game starts with the defaults at once and never writes over it.
TEST(DesktopSettings, FileThatCannotBeReadIsReportedAndKept) {
  TempWorkingDirectory directory("tarvolin-settings-unreadable");
  const std::string lines = "sound-level=20000\n";
  std::string many;
  while (many.size() <= SettingsReadLimit) many += lines;

  // A named pipe. The test holds it open for writing and fills it beyond what a load reads, so a
  // load that opened and read it like a file would not hang here but read these settings.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  const int writer = open("pipe", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, many.data(), many.size()), static_cast<ssize_t>(many.size()));

  fs::create_directory("folder");
  { std::ofstream("locked") << lines; }
  fs::permissions("locked", fs::perms::none);

  struct TCase {
    const char* Path;
    const char* Cause;
  };
  const TCase cases[] = {
      {"pipe", "not a regular file"},
      {"folder", "Is a directory"},
      {"locked", "Permission denied"},
  };
  for (const TCase& c : cases) {
    if (std::string_view(c.Path) == "locked" && geteuid() == 0) continue;  // root reads it
    TSettingsFile file{c.Path, "."};
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSettings(file), TSettings{}) << c.Path;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(file.ReadOnly) << c.Path;
    EXPECT_NE(said.find(c.Path), std::string::npos) << said;
    EXPECT_NE(said.find(c.Cause), std::string::npos) << said;
  }
  close(writer);

  // a read-only settings file is never written, and the load already said why
  TSettingsFile kept{"kept", ".", true};
  { std::ofstream("kept") << lines; }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSettings(kept, TSettings{}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  TSettingsFile reread{"kept", "."};
  EXPECT_EQ(LoadSettings(reread).SoundLevel, 20000);
}

std::string Contents(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A save writes through a private temporary file: a link planted where a fixed temporary name
// would lie leads nowhere, and a settings file that is a link to the player's dotfiles stays one.
TEST(DesktopSettings, SaveFollowsNoPlantedLinkAndKeepsALinkedFile) {
  TempWorkingDirectory directory("tarvolin-settings-links");
  const TSettings changed{12300, 45600, false, 5, true};
  fs::create_directories("config");
  { std::ofstream("precious") << "not the game's"; }
  fs::create_symlink("../precious", "config/settings.tmp");
  ASSERT_TRUE(SaveSettings({"config/settings", "."}, changed));
  EXPECT_EQ(Contents("precious"), "not the game's");

  fs::create_directories("dotfiles");
  { std::ofstream("dotfiles/settings") << "game-type=2\n"; }
  fs::create_symlink("../dotfiles/settings", "config/linked");
  TSettingsFile linked{"config/linked", "."};
  EXPECT_EQ(LoadSettings(linked).GameType, 2);
  ASSERT_TRUE(SaveSettings(linked, changed));
  EXPECT_TRUE(fs::is_symlink("config/linked"));
  EXPECT_EQ(Contents("dotfiles/settings"), FormatSettings(changed));
}

TEST(DesktopSettings, NoHomeIsSaidOnce) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(ChooseSettingsFile({"", "", ""}).Path, "");
  EXPECT_EQ(ChooseSettingsFile({"", "relative", "/data"}).Path, "");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("settings will not be kept"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << "one line each time\n" << said;

  testing::internal::CaptureStderr();
  const TSettingsFile home = ChooseSettingsFile({"/home/ann", "", ""});
  const TSettingsFile config = ChooseSettingsFile({"/home/ann", "/cfg", ""});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(home.Path, "/home/ann/.config/tarvolin/settings");
  EXPECT_EQ(home.Base, "/home/ann");
  EXPECT_EQ(config.Path, "/cfg/tarvolin/settings");
  EXPECT_EQ(config.Base, "/cfg");
}

// A home that is not there is not made, not even by root: the save fails and says why.
TEST(DesktopSettings, MissingHomeIsNeverMade) {
  TempWorkingDirectory directory("tarvolin-settings-home");
  const std::string missing = (fs::current_path() / "missing").string();
  const TSettingsFile file = ChooseSettingsFile({missing, "", ""});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSettings(file, TSettings{}));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_NE(said.find(missing + ": No such file or directory"), std::string::npos) << said;

  // the home there: the folders below it are made
  fs::create_directory(missing);
  EXPECT_TRUE(SaveSettings(file, TSettings{}));
  EXPECT_TRUE(fs::is_regular_file(missing + "/.config/tarvolin/settings"));
}

// A config folder the player may not write to is reported as such, not as a missing file.
TEST(DesktopSettings, UnwritableConfigFolderGivesTheRealCause) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes to any folder";
  TempWorkingDirectory directory("tarvolin-settings-unwritable");
  const std::string config = (fs::current_path() / "config").string();
  fs::create_directory(config);
  fs::permissions(config, fs::perms::owner_read | fs::perms::owner_exec);
  const TSettingsFile file = ChooseSettingsFile({"/home/ann", config, ""});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSettings(file, TSettings{}));
  const std::string said = testing::internal::GetCapturedStderr();
  fs::permissions(config, fs::perms::owner_all);
  EXPECT_NE(said.find(config + "/tarvolin: Permission denied"), std::string::npos) << said;
}

TEST(DesktopPlaces, SettingsFollowXdgConfigHome) {
  EXPECT_EQ(SettingsPath({"/home/ann", "/cfg", ""}), "/cfg/tarvolin/settings");
  EXPECT_EQ(SettingsPath({"/home/ann", "", ""}), "/home/ann/.config/tarvolin/settings");
  // a relative XDG path does not count
  EXPECT_EQ(SettingsPath({"/home/ann", "cfg", ""}), "/home/ann/.config/tarvolin/settings");
  EXPECT_EQ(SettingsPath({"", "", ""}), "");
}

TEST(DesktopPlaces, WinnersFileChoice) {
  struct TCase {
    TEnvironment Env;
    const char* DataDir;
    bool InWorkingDir;
    const char* Expected;
  };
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

// The winners' folder is made below the home or the XDG data folder, which must be there; a
// folder given with --data-dir is made whole.
TEST(DesktopPlaces, WinnersFolderIsMadeOnlyBelowAHomeThatIsThere) {
  struct TCase {
    TEnvironment Env;
    const char* DataDir;
    const char* Expected;
  };
  const TCase cases[] = {
      {{"/home/ann", "", "/data"}, "", "/data"},
      {{"/home/ann", "", ""}, "", "/home/ann"},
      {{"/home/ann", "", "rel"}, "", "/home/ann"},
      {{"/home/ann", "", "/data"}, "/games", ""},
      {{"", "", ""}, "", ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(WinnersBase(c.Env, c.DataDir, false), c.Expected) << c.Expected;
  }
  EXPECT_EQ(WinnersBase({"/home/ann", "", "/data"}, "", true), "");

  TempWorkingDirectory directory("tarvolin-winners-home");
  const std::string missing = (fs::current_path() / "missing").string();
  const TEnvironment env{missing, "", ""};
  const std::string path = WinnersPath(env, "", false);
  EXPECT_EQ(MakeFoldersFor(path, WinnersBase(env, "", false)),
            missing + ": No such file or directory");
  EXPECT_FALSE(fs::exists(missing));

  fs::create_directory(missing);
  EXPECT_EQ(MakeFoldersFor(path, WinnersBase(env, "", false)), "");
  EXPECT_TRUE(fs::is_directory(missing + "/.local/share/tarvolin"));
  EXPECT_EQ(MakeFoldersFor("games/deep/ruzev.dat", ""), "");
  EXPECT_TRUE(fs::is_directory("games/deep"));
  { std::ofstream("plain") << "a file"; }
  EXPECT_EQ(MakeFoldersFor("plain/deep/ruzev.dat", ""), "plain: Not a directory");
}

}  // namespace
