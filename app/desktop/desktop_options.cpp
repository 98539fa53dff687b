// The desktop game's options: read once at start, the settings written again when they change
// and when the game ends.
#include "app/desktop/desktop_options.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>

#include "platform/file_save.h"

namespace {

// The winners file's bare name: it is joined to --data-dir or the data folder, or used alone for
// the working directory.
constexpr std::string_view WinnersFile = "ruzev.dat";

// Command line

bool Is(const char* arg, std::string_view name) {
  // The whole argument must equal the name, so "--windowedX" or "--help=1" is no match and falls
  // through to the later tests.
  return name == arg;
}

// Settings: one table row per key, with the range a stored value must lie in.

struct TSettingKey {
  std::string_view Key;
  // Lowest and Highest are both inclusive; ValueFor refuses anything outside them.
  int32_t Lowest;
  int32_t Highest;
  int32_t Step;  // the buttons change the levels in steps of 100 from the start value
};

// A stored sound level must lie in 10000..50000 and be a multiple of 100: 12300 is taken, 12345 is
// dropped and the default stays.
constexpr TSettingKey SoundKey{"sound-level", 10000, 50000, 100};
constexpr TSettingKey LightKey{"light-level", 15000, 50000, 100};
// Switches use the range 0..1 with step 1, so only the values 0 and 1 are read.
constexpr TSettingKey SoundOnKey{"sound-on", 0, 1, 1};
constexpr TSettingKey GameTypeKey{"game-type", 1, 8, 1};
constexpr TSettingKey WindowedKey{"windowed", 0, 1, 1};
constexpr std::string_view LanguageKey = "language";
constexpr std::string_view FallbackLanguage = "en";
// The range admits negative positions; only the 16-bit span is enforced.
constexpr TSettingKey WindowXKey{"window-x", -32768, 32767, 1};
constexpr TSettingKey WindowYKey{"window-y", -32768, 32767, 1};
// A stored window smaller than 400 by 300 is ignored field by field, each field keeping its
// default.
constexpr TSettingKey WindowWidthKey{"window-width", 400, 32767, 1};
constexpr TSettingKey WindowHeightKey{"window-height", 300, 32767, 1};
// These keys have no range row: ApplyLine checks them with their own rules.
constexpr std::string_view ServerKey = "server";
constexpr std::string_view NameKey = "name";
constexpr std::string_view TokenKey = "token";

// The rules the leaderboard server applies to names and tokens.
constexpr std::size_t NameLetters = 7;
// Tokens are accepted from 16 to 64 characters long.
constexpr std::size_t ShortestToken = 16;
constexpr std::size_t LongestToken = 64;
// A made token has 16 random bytes, each written as two hex digits, so 32 characters, inside the
// accepted lengths.
constexpr int MadeTokenBytes = 16;
constexpr std::string_view HttpScheme = "http://";

// Strips spaces, tabs and carriage returns at both ends, so lines ending in CR LF still match
// their keys; an all-blank text gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The whole value as a number inside the key's range and on its steps; nothing else.
std::optional<int32_t> ValueFor(const TSettingKey& key, std::string_view value) {
  int32_t number = 0;
  // from_chars takes an optional minus sign but no plus or blanks; a number too big for int32_t
  // gives an error and so nothing.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The end check refuses trailing text, so "100abc" is dropped rather than read as 100.
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  // The step test is on the value itself, not its distance from Lowest; this matches because every
  // Lowest here is a multiple of its step.
  if (number < key.Lowest || number > key.Highest || number % key.Step != 0) return std::nullopt;
  return number;
}

// Lines without '=' are skipped, and a line whose key matches none of the rows below changes
// nothing, so comments and unknown keys are harmless; when a key appears twice, the later valid
// value wins.
void ApplyLine(std::string_view line, TSettings& settings) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view key = Trim(line.substr(0, equals));
  const std::string_view value = Trim(line.substr(equals + 1));
  // Each row is tried in turn; only the row whose key matches writes, and only a value ValueFor
  // accepts, cast to the field's own type.
  const auto set = [&](const TSettingKey& row, auto& field) {
    if (key != row.Key) return;
    if (const auto number = ValueFor(row, value))
      field = static_cast<std::decay_t<decltype(field)>>(*number);
  };
  set(SoundKey, settings.SoundLevel);
  set(LightKey, settings.LightLevel);
  set(SoundOnKey, settings.SoundOn);
  set(GameTypeKey, settings.GameType);
  set(WindowedKey, settings.Windowed);
  set(WindowXKey, settings.WindowX);
  set(WindowYKey, settings.WindowY);
  set(WindowWidthKey, settings.WindowWidth);
  set(WindowHeightKey, settings.WindowHeight);
  // a language code is two or three small letters; whether the game ships it is decided later
  const bool code = (value.size() == 2 || value.size() == 3) &&
                    value.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
  // The value is tested for its form only; ChooseLanguage later keeps it only when the game ships
  // it.
  if (key == LanguageKey && code) settings.Language = std::string(value);
  TServerAddress address;
  // The parsed address is thrown away: the setting keeps the URL exactly as written, and only when
  // ParseServerAddress finds no problem.
  if (key == ServerKey && ParseServerAddress(value, address).empty()) {
    settings.Server = std::string(value);
  }
  if (key == NameKey) {
    // The name is stored as PlayerName returns it, in capitals: "anna" is kept as "ANNA".
    if (const auto name = PlayerName(value)) settings.Name = *name;
  }
  // A token of the wrong length or with other characters is dropped.
  if (key == TokenKey && IsInstallToken(value)) settings.Token = std::string(value);
}

// The language part of a locale name ("de" of "de_DE.UTF-8@euro"), in small letters.
std::string LanguageOf(std::string_view locale) {
  // Cuts at the first '_', '.' or '@'; with none, the whole name is kept, so "C" gives "c" and
  // "fr" stays "fr".
  std::string code(locale.substr(0, locale.find_first_of("_.@")));
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

// An XDG variable counts only when it holds an absolute path.
std::string Absolute(const std::string& path) {
  // A relative or empty value gives the empty string, which the callers take as "not set".
  return !path.empty() && path.front() == '/' ? path : std::string();
}

// Why path is no folder we can use, naming it; empty when it is a folder.
std::string IsFolder(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts as a folder.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return path + ": " + std::strerror(errno);
  if (!S_ISDIR(status.st_mode)) return path + ": " + std::strerror(ENOTDIR);
  return {};
}

std::string Getenv(const char* name) {
  // An unset variable and an empty one both give the empty string.
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The options that take a value, as "--name VALUE" or "--name=VALUE", and where it goes.
struct TValueOption {
  std::string_view Name;
  // A pointer to the TCommandLine member that receives the value.
  std::string TCommandLine::*Field;
  std::string_view Missing;  // what the option needs, when its value is missing
};
// The table is searched in this order; no name is a prefix of another plus '=', so the order
// decides no match.
constexpr std::array<TValueOption, 5> ValueOptions = {{
    {"--data-dir", &TCommandLine::DataDir, "a folder"},
    {"--lang", &TCommandLine::Language, "a language code"},
    {"--replay", &TCommandLine::Replay, "a file, or last"},
    {"--server", &TCommandLine::Server, "an address, http://HOST[:PORT]"},
    {"--name", &TCommandLine::Name, "a name"},
}};

struct TOptionValue {
  std::string TCommandLine::*Field;
  std::string Value;
};

// The value of argv[i] when it is one of the options, moving i past a value given apart; an
// option whose value is missing sets error. Nothing when argv[i] is no such option.
std::optional<TOptionValue> ValueOf(int argc, const char* const* argv, int& i,
                                    std::string& error) {
  // Each option is tried both apart and joined before moving to the next option.
  const std::string_view arg = argv[i];
  for (const TValueOption& option : ValueOptions) {
    if (arg == option.Name) {
      // The next argument is taken whatever it looks like: "--name --windowed" gives the name
      // "--windowed", which PlayerName later refuses; only a missing or empty next argument is an
      // error.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = std::string(option.Name) + " needs " + std::string(option.Missing);
        // The field comes back with an empty value together with the error, so the caller can tell
        // a matched option from no match.
        return TOptionValue{option.Field, {}};
      }
      // i moves past the value, so the caller's loop goes on after it.
      return TOptionValue{option.Field, argv[++i]};
    }
    // At least one character must follow '=': "--name=" matches neither form, so it is reported as
    // an unknown option.
    const bool joined = arg.size() > option.Name.size() + 1 && arg.starts_with(option.Name) &&
                        arg[option.Name.size()] == '=';
    if (joined) return TOptionValue{option.Field, std::string(arg.substr(option.Name.size() + 1))};
  }
  return std::nullopt;
}

}  // namespace

// Parsing stops at the first unknown option or missing value; the checks after the loop can each
// replace Error, so of several problems the last found is reported. Repeated options keep their
// last value.
TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  TCommandLine line;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (Is(arg, "--help") || Is(arg, "-h")) {
      line.Help = true;
    } else if (Is(arg, "--version")) {
      line.Version = true;
    } else if (Is(arg, "--windowed")) {
      line.Windowed = true;
    } else if (Is(arg, "--fullscreen")) {
      line.Windowed = false;
    } else if (const auto value = ValueOf(argc, argv, i, line.Error)) {
      // An error here means the value was missing; the line goes back with the error.
      if (!line.Error.empty()) return line;
      line.*(value->Field) = value->Value;
    } else if (Is(arg, "--to-end")) {
      line.ToEnd = true;
    } else if (Is(arg, "--send-queued")) {
      line.SendQueued = true;
    } else {
      line.Error = std::string("unknown option ") + arg;
      return line;
    }
  }
  // --to-end only makes sense with a replay to play.
  if (line.ToEnd && line.Replay.empty()) line.Error = "--to-end needs --replay";
  TServerAddress address;
  if (!line.Server.empty()) {
    // The address is parsed to check it only; the URL is kept as given.
    if (const std::string problem = ParseServerAddress(line.Server, address); !problem.empty()) {
      line.Error = "--server " + line.Server + ": " + problem;
    }
  }
  if (!line.Name.empty()) {
    // A good name is stored in capitals; a name with other characters or more than seven letters
    // is an error.
    if (const auto name = PlayerName(line.Name)) {
      line.Name = *name;
    } else {
      line.Error = "--name " + line.Name + ": at most 7 letters A to Z";
    }
  }
  return line;
}

std::string UsageText() {
  // The help text printed for --help; it states the keys and paths the game uses.
  return "Usage: tarvolin [OPTION]...\n"
         "TARVOLIN: drop columns of three stones onto the board; three or more touching stones\n"
         "of one colour explode and score.\n"
         "\n"
         "  --windowed        play in a window (F11 or Alt+Enter switches at any time)\n"
         "  --fullscreen      play on the full screen\n"
         "  --data-dir DIR    keep the winners file ruzev.dat in DIR\n"
         "  --lang CODE       show the texts in language CODE (en, de, fr, es); otherwise\n"
         "                    the settings' language=CODE, else the locale's (LANGUAGE,\n"
         "                    LC_ALL, LC_MESSAGES, LANG), else English\n"
         "  --replay FILE     watch the game recorded in FILE (.tvr); --replay last watches\n"
         "                    the last game played\n"
         "  --to-end          with --replay: play it at 8x, leave at its end and print the\n"
         "                    figures reached as one JSON line (as tarvolin-headless --verify)\n"
         "  --server URL      send every game played to the leaderboard at URL (plain\n"
         "                    http://HOST[:PORT] only), in the background; otherwise the\n"
         "                    settings' server=URL. Games wait in the outbox while the\n"
         "                    server cannot be reached\n"
         "  --name NAME       the name the games go under (at most 7 letters A to Z);\n"
         "                    otherwise the settings' name=NAME, else none (\"-\")\n"
         "  --send-queued     send the games waiting in the outbox and leave, without a\n"
         "                    window: 0 when none is left waiting\n"
         "  --help            show this help and leave\n"
         "  --version         show the version and leave\n"
         "\n"
         "Keys: P or Pause pauses, Esc asks to leave (J, Y or Enter: yes; N, Esc or\n"
         "Backspace: no), letters, Backspace and Enter spell a winner's name. Ctrl+click\n"
         "switches the sound on and off. When no game runs, 1 to 5 watch the replay of\n"
         "that place of the winners board, 0 the last game.\n"
         "Watching a replay: Space pauses, Right steps one tick, + and - set the speed\n"
         "(1/4x to 8x), Home starts it again, Esc leaves.\n"
         "\n"
         "The winners are kept in ruzev.dat in the working directory when there is one,\n"
         "otherwise in $XDG_DATA_HOME/tarvolin (~/.local/share/tarvolin); the settings in\n"
         "$XDG_CONFIG_HOME/tarvolin (~/.config/tarvolin); the replays of the last 50 games\n"
         "and of every game on a winners board in $XDG_DATA_HOME/tarvolin/replays; the\n"
         "games waiting for the leaderboard in $XDG_DATA_HOME/tarvolin/outbox, the ones it\n"
         "refused in outbox/refused with the reason beside them.\n";
}

// Starts from TSettings' defaults and applies each line in order; a last line without a newline is
// still applied, and empty text gives the defaults.
TSettings ParseSettings(std::string_view text) {
  TSettings settings;
  while (!text.empty()) {
    const auto end = text.find('\n');
    ApplyLine(text.substr(0, end), settings);
    // Without this check the final line's npos would pass end + 1 to remove_prefix.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return settings;
}

std::string FormatSettings(const TSettings& settings) {
  std::ostringstream out;
  // The levels and switches are always written, the switches as 0 or 1 so ValueFor reads them
  // back.
  out << "# TARVOLIN settings, written when they change\n"
      << SoundKey.Key << '=' << settings.SoundLevel << '\n'
      << LightKey.Key << '=' << settings.LightLevel << '\n'
      << SoundOnKey.Key << '=' << (settings.SoundOn ? 1 : 0) << '\n'
      << GameTypeKey.Key << '=' << settings.GameType << '\n'
      << WindowedKey.Key << '=' << (settings.Windowed ? 1 : 0) << '\n';
  // Empty strings are left out, so a reread file keeps them empty.
  if (!settings.Language.empty()) out << LanguageKey << '=' << settings.Language << '\n';
  if (!settings.Server.empty()) out << ServerKey << '=' << settings.Server << '\n';
  if (!settings.Name.empty()) out << NameKey << '=' << settings.Name << '\n';
  if (!settings.Token.empty()) out << TokenKey << '=' << settings.Token << '\n';
  // A width of 0 stands for a window place never learned; the whole block is then left out and the
  // defaults stay on the next read.
  if (settings.WindowWidth > 0) {
    out << WindowXKey.Key << '=' << settings.WindowX << '\n'
        << WindowYKey.Key << '=' << settings.WindowY << '\n'
        << WindowWidthKey.Key << '=' << settings.WindowWidth << '\n'
        << WindowHeightKey.Key << '=' << settings.WindowHeight << '\n';
  }
  return out.str();
}

// Returns true once the settings differ from the last saved ones and have not changed for
// SettingsSettleMs: a change at time t, still the same at t + SettingsSettleMs, is due then.
// saved_ takes the new settings here, whatever the caller's save then does.
bool TSettingsKeeper::Due(const TSettings& now, uint64_t nowMs) {
  if (now == saved_) {
    // Back to what is saved: any change still waiting is dropped.
    pending_ = now;
    return false;
  }
  if (now != pending_) {
    // a new change: it waits until the settings stand still
    pending_ = now;
    // Each further change restarts the wait, so a level held moving is saved only after it stops.
    pendingSince_ = nowMs;
    return false;
  }
  if (nowMs - pendingSince_ < SettingsSettleMs) return false;
  saved_ = now;
  return true;
}

// The loop's event wait: -1 when nothing waits, 0 when a save is due now, else the milliseconds
// left until it is.
int TSettingsKeeper::WaitMs(uint64_t nowMs) const {
  if (pending_ == saved_) return -1;
  const uint64_t waited = nowMs - pendingSince_;
  return waited >= SettingsSettleMs ? 0 : static_cast<int>(SettingsSettleMs - waited);
}

TSettingsFile ChooseSettingsFile(const TEnvironment& env) {
  // Base is the folder below which SaveSettings may make folders: an absolute XDG_CONFIG_HOME,
  // else HOME.
  TSettingsFile file{SettingsPath(env), Absolute(env.XdgConfigHome), false};
  if (file.Base.empty()) file.Base = env.Home;
  // An empty path means the settings are neither read nor written.
  if (file.Path.empty()) {
    std::fputs("tarvolin: no HOME and no absolute XDG_CONFIG_HOME; the settings will not be kept\n",
               stderr);
  }
  return file;
}

// A missing file gives the defaults and leaves Found unchanged; any other read state than Whole
// marks the file read-only, so SaveSettings never overwrites it.
TSettings LoadSettings(TSettingsFile& file) {
  if (file.Path.empty()) return {};
  // The file is read into a fixed buffer of SettingsReadLimit bytes.
  std::array<unsigned char, SettingsReadLimit> text{};
  const TBlobLoad load = ReadRegularFile(file.Path.c_str(), text, SystemFileCalls());
  if (load.State == TBlobState::Missing) return {};
  file.Found = true;
  if (load.State != TBlobState::Whole) {
    // whatever is there stays as it is: the player may mend it, the game goes on with defaults
    file.ReadOnly = true;
    std::fprintf(stderr, "tarvolin: %s cannot be read (%s); the settings will not be saved\n",
                 file.Path.c_str(), load.Cause);
    return {};
  }
  // Only the load.Size bytes actually read are parsed.
  return ParseSettings({reinterpret_cast<const char*>(text.data()), load.Size});
}

bool SaveSettings(const TSettingsFile& file, const TSettings& settings) {
  // Refused for a file that could not be read or has no path, before anything is formatted or
  // made.
  if (file.ReadOnly || file.Path.empty()) return false;
  const std::string text = FormatSettings(settings);
  std::string problem = MakeFoldersFor(file.Path, file.Base);
  if (problem.empty()) {
    TFilePath target;
    if (FindSaveTarget(file.Path.c_str(), target) &&
        ReplaceFile(target.data(),
                    {reinterpret_cast<const unsigned char*>(text.data()), text.size()},
                    SystemFileCalls())) {
      return true;
    }
    // errno is read right after the failed call, before fprintf could change it.
    problem = std::strerror(errno);
  }
  std::fprintf(stderr, "tarvolin: %s could not be saved: %s\n", file.Path.c_str(), problem.c_str());
  return false;
}

TEnvironment ReadEnvironment() {
  // Read once; the other functions get these values instead of reading the environment themselves.
  return {Getenv("HOME"), Getenv("XDG_CONFIG_HOME"), Getenv("XDG_DATA_HOME")};
}

TLocale ReadLocale() {
  return {Getenv("LANGUAGE"), Getenv("LC_ALL"), Getenv("LC_MESSAGES"), Getenv("LANG")};
}

// Each source counts only when it names a shipped language: the command line, then the settings,
// then LANGUAGE's list, then the locale, then English. With LANGUAGE "fr_CA:de", LANG
// "de_DE.UTF-8" and en, de, fr shipped, "fr_CA" gives "fr", which is chosen.
std::string ChooseLanguage(const TCommandLine& line, const TSettings& settings,
                           const TLocale& env, const std::vector<std::string_view>& shipped) {
  const auto isShipped = [&](std::string_view code) {
    return !code.empty() && std::find(shipped.begin(), shipped.end(), code) != shipped.end();
  };
  if (isShipped(line.Language)) return line.Language;
  if (isShipped(settings.Language)) return settings.Language;
  // LC_ALL, else LC_MESSAGES, else LANG; when all are empty the locale is empty, not "C", so
  // LANGUAGE still counts.
  std::string_view locale = env.LcAll;
  if (locale.empty()) locale = env.LcMessages;
  if (locale.empty()) locale = env.Lang;
  // as gettext does: the list of LANGUAGE counts unless the locale is the plain C one
  if (locale != "C" && locale != "POSIX") {
    std::string_view list = env.Language;
    while (!list.empty()) {
      const auto colon = list.find(':');
      const std::string code = LanguageOf(list.substr(0, colon));
      if (isShipped(code)) return code;
      // The last entry has no colon; its code was tried just above.
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  const std::string code = LanguageOf(locale);
  if (isShipped(code)) return code;
  return std::string(FallbackLanguage);
}

std::string ParseServerAddress(std::string_view url, TServerAddress& address) {
  if (url.starts_with("https://")) return "only plain http:// is supported";
  if (!url.starts_with(HttpScheme)) return "not an http:// address";
  std::string_view rest = url.substr(HttpScheme.size());
  const std::size_t slash = rest.find('/');
  // The prefix keeps its leading slash; with no slash at all it is empty.
  std::string_view prefix = slash == std::string_view::npos ? "" : rest.substr(slash);
  rest = rest.substr(0, slash);
  while (prefix.ends_with('/')) prefix.remove_suffix(1);
  TServerAddress parsed;
  // The last colon splits off the port; without one, Port keeps TServerAddress's default.
  const std::size_t colon = rest.rfind(':');
  if (colon != std::string_view::npos) {
    const std::string_view port = rest.substr(colon + 1);
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), parsed.Port);
    // An empty port, one with trailing text or one outside 1..65535 is refused.
    if (port.empty() || error != std::errc() || end != port.data() + port.size() ||
        parsed.Port < 1 || parsed.Port > 65535) {
      return "the port is not 1..65535";
    }
    rest = rest.substr(0, colon);
  }
  constexpr std::string_view HostCharacters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";
  // Only letters, digits, dots and hyphens: a bracketed address or user info before the host is
  // refused.
  if (rest.empty() || rest.find_first_not_of(HostCharacters) != std::string_view::npos) {
    return "no host name or address";
  }
  if (prefix.find_first_of("?#% ") != std::string_view::npos) return "the path has ?, #, % or blanks";
  parsed.Host = std::string(rest);
  parsed.Prefix = std::string(prefix);
  address = parsed;
  return {};
}

// Lower-case letters are raised to capitals; any other character, or more than seven, gives
// nothing. An empty name gives an empty string, not nothing.
std::optional<std::string> PlayerName(std::string_view name) {
  if (name.size() > NameLetters) return std::nullopt;
  std::string capitals;
  for (const char c : name) {
    if (c >= 'a' && c <= 'z') {
      capitals += static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      capitals += c;
    } else {
      return std::nullopt;
    }
  }
  return capitals;
}

bool IsInstallToken(std::string_view token) {
  constexpr std::string_view TokenCharacters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
  // Both the length and every character are checked; letters, digits, '-' and '_' only.
  return token.size() >= ShortestToken && token.size() <= LongestToken &&
         token.find_first_not_of(TokenCharacters) == std::string_view::npos;
}

std::string MakeInstallToken() {
  std::random_device source;
  std::string token;
  for (int i = 0; i < MadeTokenBytes; ++i) {
    char hex[3];
    // Only the low byte of each draw is used, so the token is 32 lower-case hex digits.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(source() & 0xff));
    token += hex;
  }
  return token;
}

std::string OutboxFolder(const TEnvironment& env, std::string_view dataDir) {
  // --data-dir takes the outbox below it, beside the winners file.
  if (!dataDir.empty()) return (std::filesystem::path(dataDir) / "outbox").string();
  std::string base = Absolute(env.XdgDataHome);
  // Without an absolute XDG_DATA_HOME, HOME's default data folder stands in; with neither, no
  // outbox is used.
  if (base.empty() && !env.Home.empty()) base = env.Home + "/.local/share";
  if (base.empty()) return {};
  return base + "/tarvolin/outbox";
}

std::string SettingsPath(const TEnvironment& env) {
  std::string base = Absolute(env.XdgConfigHome);
  if (base.empty() && !env.Home.empty()) base = env.Home + "/.config";
  if (base.empty()) return {};
  // Empty when neither an absolute XDG_CONFIG_HOME nor HOME is set.
  return base + "/tarvolin/settings";
}

std::string WinnersPath(const TEnvironment& env, std::string_view dataDir, bool inWorkingDir) {
  if (!dataDir.empty()) return (std::filesystem::path(dataDir) / WinnersFile).string();
  // The bare name is relative, so it resolves in the working directory.
  if (inWorkingDir) return std::string(WinnersFile);
  std::string base = Absolute(env.XdgDataHome);
  if (base.empty() && !env.Home.empty()) base = env.Home + "/.local/share";
  // With no base at all the winners file falls back to the working directory.
  if (base.empty()) return std::string(WinnersFile);
  return base + "/tarvolin/" + std::string(WinnersFile);
}

std::string WinnersBase(const TEnvironment& env, std::string_view dataDir, bool inWorkingDir) {
  // An empty base tells MakeFoldersFor to make every missing folder of the path.
  if (!dataDir.empty() || inWorkingDir) return {};
  const std::string base = Absolute(env.XdgDataHome);
  // May be empty when HOME is unset too.
  return base.empty() ? env.Home : base;
}

// Makes each missing folder above path, one level at a time. With base, base must already be a
// folder and only what lies below it is made: path "/h/.config/tarvolin/settings" with base "/h"
// makes "/h/.config", then "/h/.config/tarvolin".
std::string MakeFoldersFor(const std::string& path, const std::string& base) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(path).parent_path();
  // A bare file name lives in the working directory, which needs no making.
  if (folder.empty()) return {};  // the working directory
  // the folders to make: the whole path, or only what lies below base
  fs::path made;
  fs::path missing = folder;
  if (!base.empty()) {
    if (const std::string problem = IsFolder(base); !problem.empty()) return problem;
    made = base;
    // When folder equals base this gives ".", which the loop skips.
    missing = folder.lexically_relative(base);
    // Empty or starting with "..": the folder is not below base, so nothing is made outside it.
    if (missing.empty() || *missing.begin() == "..") return folder.string() + ": not below " + base;
  }
  for (const fs::path& part : missing) {
    if (part == ".") continue;
    made /= part;
    // The mode is reduced by the process's umask.
    if (mkdir(made.c_str(), 0777) == 0) continue;
    // An existing entry is fine only when it is a folder; a file in the way is reported.
    if (errno != EEXIST) return made.string() + ": " + std::strerror(errno);
    if (const std::string problem = IsFolder(made.string()); !problem.empty()) return problem;
  }
  return {};
}
