// The desktop game's own options: the command line, the settings kept between runs and the
// places of its files. Plain data and files only, so the tests reach them without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Command line

struct TCommandLine {
  bool Help = false;
  bool Version = false;
  std::optional<bool> Windowed;  // --windowed or --fullscreen; unset keeps the remembered mode
  std::string DataDir;           // --data-dir DIR; empty when not given
  std::string Language;          // --lang CODE; empty when not given
  std::string Replay;            // --replay FILE: watch the record in FILE ("last": the newest)
  bool ToEnd = false;            // --to-end: the replay plays at 8x and the program leaves at
                                 // its end, printing the figures reached (checks on any platform)
  std::string Server;            // --server URL: the leaderboard the games are sent to
  std::string Name;              // --name NAME: the name they are sent under (as checked)
  bool SendQueued = false;       // --send-queued: send the waiting records and leave, no window
  std::string Error;             // what was wrong with the arguments; empty when nothing
};

TCommandLine ParseCommandLine(int argc, const char* const* argv);
// The text --help prints.
std::string UsageText();

// The environment the places depend on; an empty string stands for an unset variable.
struct TEnvironment {
  std::string Home;
  std::string XdgConfigHome;
  std::string XdgDataHome;
};
TEnvironment ReadEnvironment();

// Settings kept between runs

struct TSettings {
  int32_t SoundLevel = 35000;
  int32_t LightLevel = 25000;
  bool SoundOn = true;
  int32_t GameType = 3;
  bool Windowed = false;
  std::string Language{};  // a language code the player chose over the locale's; empty for none
  // the window's place and size when it was last a window; a width of 0 when it never was
  int32_t WindowX = 0;
  int32_t WindowY = 0;
  int32_t WindowWidth = 0;
  int32_t WindowHeight = 0;
  // the leaderboard: where the games are sent, the name and the install's own token; empty when
  // not set (the token is made the first time a server is set)
  std::string Server{};
  std::string Name{};
  std::string Token{};

  bool operator==(const TSettings&) const = default;
};

// Saving the settings when they change: a change is saved once the settings have stood still for
// SettingsSettleMs, so a held LICHT button or a window being dragged writes the file once, not on
// every step.
inline constexpr uint64_t SettingsSettleMs = 500;
class TSettingsKeeper {
 public:
  explicit TSettingsKeeper(const TSettings& saved) : saved_(saved), pending_(saved) {}
  // Called with the settings as they are now; true when they are to be saved now (the keeper
  // then counts them as saved).
  bool Due(const TSettings& now, uint64_t nowMs);
  // Milliseconds until a change seen already becomes due; -1 when nothing waits.
  int WaitMs(uint64_t nowMs) const;

 private:
  TSettings saved_;
  TSettings pending_;
  uint64_t pendingSince_ = 0;
};

// Reads "key=value" lines. A line that is damaged, unknown or out of range is skipped, so its
// setting keeps its default; any text at all gives settings the game can run with.
TSettings ParseSettings(std::string_view text);
std::string FormatSettings(const TSettings& settings);

// A settings file is a few lines; a load reads no more than this, the rest is not ours.
inline constexpr std::size_t SettingsReadLimit = 4096;

// The settings file of this run: chosen once at start, read once, written when the settings
// change and when the game ends.
struct TSettingsFile {
  std::string Path;       // empty when the settings cannot be kept: there is no place for them
  std::string Base;       // the folder that is there already: the XDG folder or the home; the
                          // folders between it and the file are made by the first save
  bool ReadOnly = false;  // set by a load that found a file it could not read
  bool Found = false;     // set by a load that found the file, readable or not: not a first run
};
// Where the settings are kept. Without a home and a config folder they are not kept, and the
// player is told so once on stderr.
TSettingsFile ChooseSettingsFile(const TEnvironment& env);
// The defaults when the file is missing or cannot be read. A file that is there but cannot be
// read (no permission, not a regular file: a named pipe is not waited for) makes the file
// read-only, with one line on stderr naming it.
TSettings LoadSettings(TSettingsFile& file);
// Replaces the file whole or not at all (a private temporary file beside it, synced and renamed
// onto it; onto a symbolic link's target, so a linked file stays linked). Makes the missing
// folders below file.Base, never Base itself. False on failure, with the reason on stderr; false
// and nothing written, no word said, when the file is read-only (the player was told at the load).
bool SaveSettings(const TSettingsFile& file, const TSettings& settings);

// The language of the texts

// The locale's variables; an empty string stands for an unset variable.
struct TLocale {
  std::string Language;  // LANGUAGE: codes in order of preference, "fr:de"
  std::string LcAll;
  std::string LcMessages;
  std::string Lang;
};
TLocale ReadLocale();

// The language the texts come in, one of shipped (codes such as "en"): the command line's, else
// the setting's, else the first the locale names that is shipped (LANGUAGE's list, unless the
// locale is "C" or "POSIX"; then LC_ALL, LC_MESSAGES, LANG, the first that is set), else English.
// A code the game does not ship counts as none.
std::string ChooseLanguage(const TCommandLine& line, const TSettings& settings,
                           const TLocale& locale, const std::vector<std::string_view>& shipped);

// The leaderboard server

// Where the records are sent: http://HOST[:PORT][/PATH]. Plain HTTP only: the desktop is built
// without TLS, so an https address is refused with that reason.
struct TServerAddress {
  std::string Host;
  int Port = 80;
  std::string Prefix;  // the path the API lies below, without a closing '/'; empty for the root

  bool operator==(const TServerAddress&) const = default;
};
// What is wrong with url; empty when it is an address, which is then in address.
std::string ParseServerAddress(std::string_view url, TServerAddress& address);
// The name a record is sent under, as the winner entry spells it: at most 7 letters A to Z (small
// ones become capitals); empty is allowed (the board shows "-"). Nothing when it is no such name.
std::optional<std::string> PlayerName(std::string_view name);
// An install token as the server takes it: 16 to 64 of A-Z a-z 0-9 - _.
bool IsInstallToken(std::string_view token);
// A new random install token (32 hex digits from the system's random source).
std::string MakeInstallToken();

// Places of the files

// $XDG_CONFIG_HOME/tarvolin/settings, else ~/.config/tarvolin/settings; empty without a home.
std::string SettingsPath(const TEnvironment& env);
// The winners file: in --data-dir when given; else ruzev.dat in the working directory when one
// is there; else $XDG_DATA_HOME/tarvolin/ruzev.dat (~/.local/share by default); the working
// directory when there is no home at all.
std::string WinnersPath(const TEnvironment& env, std::string_view dataDir, bool inWorkingDir);
// The records waiting to be sent to the leaderboard: DIR/outbox with --data-dir DIR, else
// $XDG_DATA_HOME/tarvolin/outbox; empty without a home. Its base is ReplaysBase's.
std::string OutboxFolder(const TEnvironment& env, std::string_view dataDir);
// The folder that must be there before the folders of the winners file at WinnersPath are made:
// the XDG data folder or the home; empty when every missing folder may be made (--data-dir).
std::string WinnersBase(const TEnvironment& env, std::string_view dataDir, bool inWorkingDir);
// Makes the missing folders between base and the file at path; base itself must be there. With
// an empty base every missing folder is made. Returns why the folder is not there, naming it;
// empty when it is there.
std::string MakeFoldersFor(const std::string& path, const std::string& base);
