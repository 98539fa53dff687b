// The desktop game's own options: the command line, the settings kept between runs and the
// places of its files. Plain data and files only, so the tests reach them without a display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Command line

struct TCommandLine {
  bool Help = false;
  bool Version = false;
  std::optional<bool> Windowed;  // --windowed or --fullscreen; unset keeps the remembered mode
  std::string DataDir;           // --data-dir DIR; empty when not given
  std::string Error;             // what was wrong with the arguments; empty when nothing
};

TCommandLine ParseCommandLine(int argc, const char* const* argv);
// The text --help prints.
std::string UsageText();

// Settings kept between runs

struct TSettings {
  int32_t SoundLevel = 35000;
  int32_t LightLevel = 25000;
  bool SoundOn = true;
  int32_t GameType = 3;
  bool Windowed = false;

  bool operator==(const TSettings&) const = default;
};

// Reads "key=value" lines. A line that is damaged, unknown or out of range is skipped, so its
// setting keeps its default; any text at all gives settings the game can run with.
TSettings ParseSettings(std::string_view text);
std::string FormatSettings(const TSettings& settings);
// The defaults when the file is missing or unreadable.
TSettings LoadSettings(const std::string& path);
// Writes beside and renames over the old file, so a failed write keeps it. False on failure,
// with the reason on stderr.
bool SaveSettings(const std::string& path, const TSettings& settings);

// Places of the files

// The environment the places depend on; an empty string stands for an unset variable.
struct TEnvironment {
  std::string Home;
  std::string XdgConfigHome;
  std::string XdgDataHome;
};
TEnvironment ReadEnvironment();

// $XDG_CONFIG_HOME/tarvolin/settings, else ~/.config/tarvolin/settings; empty without a home.
std::string SettingsPath(const TEnvironment& env);
// The winners file: in --data-dir when given; else ruzev.dat in the working directory when one
// is there; else $XDG_DATA_HOME/tarvolin/ruzev.dat (~/.local/share by default); the working
// directory when there is no home at all.
std::string WinnersPath(const TEnvironment& env, std::string_view dataDir, bool inWorkingDir);
