// tarvolin: the game on the desktop. Reads the command line and the remembered settings, chooses
// where the winners are kept, opens the display and the speakers and runs the game; the settings
// are saved when they change and when it ends.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/desktop/desktop_game.h"
#include "app/desktop/desktop_options.h"
#include "app/desktop/replay_outbox.h"
#include "app/desktop/replay_sender.h"
#include "app/desktop/replay_store.h"
#include "app/replay/record.h"
#include "engine/globals.h"
#include "engine/shell/assets.h"
#include "engine/ui/language.h"
#include "engine/ui/winners_file.h"
#include "platform/desktop/sdl_platform.h"
#include "platform/desktop/start_trace.h"
#include "platform/file_storage.h"
#include "platform/memory_storage.h"
#include "platform/stb.h"

#ifndef TARVOLIN_VERSION
#define TARVOLIN_VERSION "unknown"
#endif

namespace {

// The codes of the languages the game ships, for the choice among them.
std::vector<std::string_view> ShippedLanguages() {
  std::vector<std::string_view> codes;
  for (const TCatalog& catalog : Catalogs) codes.push_back(catalog.Code);
  return codes;
}

// What the desktop asks of the game: the settings of the last run, put back by the load tick,
// "AUS" on the SOUND button while sound is off (in the player's language), the texts in it, and
// a shade under text over the board. On the first start (no settings yet) the guide stands over
// the opening screen; the help button shows it again and the store hint comes once per run.
TGameOptions DesktopOptions(const TSettings& remembered, const std::string& language,
                            bool firstStart) {
  TGameOptions options;
  options.Language = FindLanguage(language).value_or(OriginalTexts);
  options.GuideAtStart = firstStart;
  options.Hints = true;
  options.Settings =
      TStartSettings{static_cast<uint8_t>(remembered.SoundOn ? 1 : 0), remembered.SoundLevel,
                     remembered.LightLevel, remembered.GameType};
  options.SoundOffShown = true;
  options.ShadeUnderText = true;
  return options;
}

// Where the window was when it was last a window, if it ever was.
std::optional<TWindowPlace> RememberedPlace(const TSettings& remembered) {
  if (remembered.WindowWidth == 0) return std::nullopt;
  return TWindowPlace{remembered.WindowX, remembered.WindowY, remembered.WindowWidth,
                      remembered.WindowHeight};
}

// The running executable's own path, so the art beside it is found from any working directory.
std::string ExecutablePath(const char* argv0) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.string();
  return argv0 != nullptr ? argv0 : "";
}

// The icon artgen drew, beside the art (the build) or in the icon theme next to it (installed).
void SetWindowIcon(SdlPlatform& platform) {
  namespace fs = std::filesystem;
  const fs::path art = FindArtDirectory();
  const fs::path icon = "icons/hicolor/64x64/apps/tarvolin.png";
  for (const fs::path& path : {art / icon, art / ".." / icon}) {
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* rgba = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    if (rgba == nullptr) continue;
    platform.SetIcon(width, height, rgba);
    stbi_image_free(rgba);
    return;
  }
}

// The folder of the winners file, chosen once before the load tick reads it; "" is the working
// directory.
std::string ChooseWinnersFolder(const TCommandLine& line, const TEnvironment& env) {
  std::error_code error;
  const bool inWorkingDir = std::filesystem::exists(WinnersFileName, error);
  const std::string path = WinnersPath(env, line.DataDir, inWorkingDir);
  // a missing home is not made: the save then fails and says so
  const std::string problem = MakeFoldersFor(path, WinnersBase(env, line.DataDir, inWorkingDir));
  if (!problem.empty()) {
    std::fprintf(stderr, "tarvolin: the folder of %s cannot be made: %s\n", path.c_str(),
                 problem.c_str());
  }
  return std::filesystem::path(path).parent_path().string();
}

// Creating the form computes the game's six sound effects, which takes about as long as opening
// the display, where the program mostly waits for SDL and the X server: the form is created on a
// thread of its own meanwhile. Nothing of the form reaches the platform before its first tick.
void OpenDisplayBesideForm(SdlPlatform& platform, bool windowed, TStorage& storage,
                           const TGameOptions& options, std::optional<TWindowPlace> place,
                           const TDesktopReplays& replays,
                           std::optional<DesktopGame>& game) {
  std::exception_ptr creationFailure;
  std::thread creator([&] {
    try {
      game.emplace(platform, windowed, storage, options, replays);
      TraceStart("form created");
    } catch (...) {
      creationFailure = std::current_exception();  // handed to the main thread, not lost
    }
  });
  try {
    platform.OpenDisplay(windowed, place);
  } catch (...) {
    creator.join();
    throw;
  }
  creator.join();
  if (creationFailure) std::rethrow_exception(creationFailure);
}

// The record to watch: FILE, or the newest kept one for "last". False, with the reason on
// stderr, when there is none or it is damaged.
bool ReadWatchedRecord(const TCommandLine& line, const TEnvironment& env, std::string& path,
                       TDecodedRecord& record) {
  path = line.Replay;
  if (path == "last") {
    const TReplayStore store(ReplaysFolder(env, line.DataDir), "", "");
    path = store.Latest();
    if (path.empty()) {
      std::fprintf(stderr, "tarvolin: no game has been recorded yet in %s\n",
                   store.Folder().c_str());
      return false;
    }
  }
  std::vector<unsigned char> bytes(MaxRecordBytes + 1);
  const TBlobLoad load = ReadRegularFile(path.c_str(), bytes, SystemFileCalls());
  if (load.State != TBlobState::Whole) {
    std::fprintf(stderr, "tarvolin: %s cannot be read: %s\n", path.c_str(),
                 load.State == TBlobState::Missing ? "No such file or directory" : load.Cause);
    return false;
  }
  const TRecordError error = DecodeRecord({bytes.data(), load.Size}, record);
  if (!error.Ok()) {
    std::fprintf(stderr, "tarvolin: %s is no replay we can play: %s\n", path.c_str(),
                 error.What.c_str());
    return false;
  }
  return true;
}

// The leaderboard the games go to: --server's, else the settings'; none when neither is set.
std::optional<TServerAddress> ChooseServer(const TCommandLine& line, const TSettings& settings) {
  const std::string& url = line.Server.empty() ? settings.Server : line.Server;
  TServerAddress address;
  if (url.empty() || !ParseServerAddress(url, address).empty()) return std::nullopt;
  return address;
}

// The install's token, made and saved with the settings the first time a server is set. When
// the settings cannot be kept, the token lasts for this run.
void KeepInstallToken(TSettingsFile& file, TSettings& settings) {
  if (!settings.Token.empty()) return;
  settings.Token = MakeInstallToken();
  SaveSettings(file, settings);
}

// --send-queued: sends what waits in the outbox, without a window. 0 when nothing is left
// waiting, 1 when the server could not take them all (they stay queued).
int SendQueuedAndLeave(const TReplayOutbox& outbox, const TServerAddress& server,
                       const std::string& name, const std::string& token) {
  TReplaySender sender(outbox, server, name, token);
  const TSendPass pass = sender.SendQueued();
  for (const std::string& problem : pass.Problems) {
    std::fprintf(stderr, "tarvolin: %s\n", problem.c_str());
  }
  std::printf("%d sent, %d set aside, %d waiting in %s\n", pass.Sent, pass.Refused, pass.Left,
              outbox.Folder().c_str());
  return pass.Left == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  TraceStart("main");
  const TCommandLine line = ParseCommandLine(argc, argv);
  if (!line.Error.empty()) {
    std::fprintf(stderr, "tarvolin: %s\nTry 'tarvolin --help'.\n", line.Error.c_str());
    return 2;
  }
  if (line.Help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line.Version) {
    std::printf("tarvolin %s\n", TARVOLIN_VERSION);
    return 0;
  }
  if (!line.Language.empty() && !FindLanguage(line.Language)) {
    std::string codes;
    for (const std::string_view code : ShippedLanguages()) {
      if (!codes.empty()) codes += ", ";
      codes += code;
    }
    std::fprintf(stderr, "tarvolin: unknown language \"%s\" (%s)\nTry 'tarvolin --help'.\n",
                 line.Language.c_str(), codes.c_str());
    return 2;
  }
  SetExecutablePath(ExecutablePath(argv[0]));
  const TEnvironment env = ReadEnvironment();
  TSettingsFile settingsFile = ChooseSettingsFile(env);
  TSettings remembered = LoadSettings(settingsFile);
  const std::optional<TServerAddress> server = ChooseServer(line, remembered);
  // a watched replay writes nothing, so it makes no token either
  if (server && line.Replay.empty()) KeepInstallToken(settingsFile, remembered);
  const std::string playerName = line.Name.empty() ? remembered.Name : line.Name;
  const TReplayOutbox outbox(OutboxFolder(env, line.DataDir), ReplaysBase(env, line.DataDir));
  if (line.SendQueued) {
    if (!server) {
      std::fputs("tarvolin: --send-queued needs --server URL or server=URL in the settings\n",
                 stderr);
      return 2;
    }
    return SendQueuedAndLeave(outbox, *server, playerName, remembered.Token);
  }
  const bool windowed = line.Windowed.value_or(remembered.Windowed);
  const std::string winnersFolder = ChooseWinnersFolder(line, env);
  TFileStorage winnersFile(winnersFolder);
  TMemoryStorage winnersCopy;
  TDecodedRecord watched;
  TReplayStore store(ReplaysFolder(env, line.DataDir), ReplaysBase(env, line.DataDir),
                     winnersFolder);
  TDesktopReplays replays{&store, nullptr, ExecutablePath(argv[0]), "", false};
  if (!line.Replay.empty()) {
    std::string path;
    if (!ReadWatchedRecord(line, env, path, watched)) return 2;
    // a watched game writes nothing: it sees a copy of the winners, kept in memory
    std::vector<unsigned char> table(WinnersFileSize);
    const TBlobLoad load = winnersFile.Load(WinnersFileName, table);
    if (load.State == TBlobState::Whole) {
      table.resize(load.Size);
      winnersCopy.Blobs[WinnersFileName] = table;
    }
    replays = {nullptr, &watched, "", path, line.ToEnd};
  }
  TStorage& winners = line.Replay.empty() ? static_cast<TStorage&>(winnersFile) : winnersCopy;
  // live play with a server: the games are sent in the background; a watched replay sends nothing
  std::optional<TReplaySender> sender;
  if (server && line.Replay.empty()) {
    sender.emplace(outbox, *server, playerName, remembered.Token);
    sender->Start();
    replays.Outbox = &outbox;
    replays.Sender = &*sender;
  }
  try {
    SdlPlatform platform;
    std::optional<DesktopGame> created;
    const std::string language = ChooseLanguage(line, remembered, ReadLocale(), ShippedLanguages());
    const bool firstStart = !settingsFile.Found && line.Replay.empty();
    OpenDisplayBesideForm(platform, windowed, winners,
                          DesktopOptions(remembered, language, firstStart),
                          RememberedPlace(remembered), replays, created);
    DesktopGame& game = *created;
    if (line.Replay.empty()) game.KeepSettingsIn(settingsFile, remembered);
    SetWindowIcon(platform);
    TraceStart("icon set");
    const int result = game.Run();
    if (game.Loaded() && line.Replay.empty()) SaveSettings(settingsFile, game.CurrentSettings());
    if (sender) sender->Stop();  // a record being sent stays queued for the next run
    if (platform.WindowGone()) std::_Exit(result);
    return result;
  } catch (const DisplayError& failure) {
    std::fprintf(stderr, "tarvolin: %s\n", failure.what());
    return 1;
  }
}
