// The desktop's kept replays: written when a game ends, looked up when the player asks to watch
// one. Between games, never inside a tick.
#include "app/desktop/replay_store.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_save.h"
#include "platform/file_storage.h"

namespace {

namespace fs = std::filesystem;

// Every kept record's name starts with this, and IsReplayFileName checks for it before a file may
// be listed, linked or removed.
constexpr std::string_view ReplayPrefix = "game-";
// game-YYYYMMDD-HHMMSS-NNN.tvr
constexpr std::size_t ReplayNameLength = 5 + 8 + 1 + 6 + 1 + 3 + 4;
// Sequence numbers run 0..999, which is the three-digit NNN field of a name; Keep tries them in
// that order for one second.
constexpr int ReplaySequences = 1000;

// A relative XDG_DATA_HOME counts as unset: this returns it only when it starts with '/', else
// empty.
std::string Absolute(const std::string& path) {
  return !path.empty() && path.front() == '/' ? path : std::string();
}

// The whole text must be one number: "12x", "" and values beyond int32 all fail, and from_chars
// takes no leading '+'; "-3" parses and is left for the caller's range check.
bool ParseNumber(std::string_view text, int32_t& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line) {
  // Blanks are space, tab and CR, so a file with CRLF line ends splits the same as one with LF; a
  // blank line gives no words.
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r", at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

// What is wrong with one line; empty when it is a good link, which is then in link.
std::string CheckLine(std::string_view line, TReplayLink& link) {
  // On failure link may already hold some parsed fields; ParseReplayLinks then drops it.
  const std::vector<std::string_view> words = Words(line);
  if (words.size() != 3) return "expected TYPE SCORE FILE";
  // The type must lie in 1..TableTypes because later code indexes the table with GameType - 1
  // without checking again.
  if (!ParseNumber(words[0], link.GameType) || link.GameType < 1 || link.GameType > TableTypes) {
    return "the game type is not 1..8";
  }
  if (!ParseNumber(words[1], link.Score) || link.Score < 0) return "the score is not a number";
  if (!IsReplayFileName(words[2])) return "not the name of a kept replay";
  link.File = std::string(words[2]);
  return {};
}

// Builds the links file anew from its latest bytes under the storage's lock.
class TLinksUpdate : public TBlobUpdate {
 public:
  TLinksUpdate(const char* place, const TReplayLink* added, const TTableScores& table)
      : place_(place), added_(added), table_(table) {}

  std::span<const unsigned char> Build(const TBlobLoad& latest,
                                       std::span<unsigned char> buffer) override {
    // The latest bytes are parsed again on each Build, so links another game wrote meanwhile are
    // kept, and damaged lines are carried over.
    Links = ParseReplayLinks({reinterpret_cast<const char*>(buffer.data()), latest.Size}, place_);
    // Keep passes a link only for a score above the old fifth place; any other call only prunes.
    if (added_ != nullptr) Links.Links.push_back(*added_);
    // The table here already holds the new score, so the added link can match its new entry.
    const TLinkMatch match = MatchLinks(Links.Links, table_);
    std::vector<bool> matched(Links.Links.size(), false);
    for (const auto& places : match) {
      for (const int index : places) {
        if (index >= 0) matched[static_cast<std::size_t>(index)] = true;
      }
    }
    // a link that lost its entry is dropped; one above the fifth place stays, for an entry
    // another game saved that this one has not read yet
    std::vector<TReplayLink> kept;
    for (std::size_t i = 0; i < Links.Links.size(); ++i) {
      const TReplayLink& link = Links.Links[i];
      // Fifth is the lowest score still on the link's table. Example: fifth 200, an unmatched link
      // scoring 250 stays, while one scoring 150 is dropped.
      const int32_t fifth = table_[static_cast<std::size_t>(link.GameType - 1)][TablePlaces - 1];
      if (matched[i] || link.Score > fifth) kept.push_back(link);
    }
    Links.Links = std::move(kept);
    text_ = FormatReplayLinks(Links);
    return {reinterpret_cast<const unsigned char*>(text_.data()), text_.size()};
  }

  // Public so UpdateLinks can read, after the save, the links written and the parse problems.
  TReplayLinks Links;

 private:
  // place_ and added_ point into UpdateLinks and Keep, and table_ refers to UpdateLinks'
  // parameter; all three last as long as the update does.
  const char* place_;
  const TReplayLink* added_;
  const TTableScores& table_;
  // Owns the bytes whose span Build returns, so the span stays valid until the storage has written
  // it.
  std::string text_;
};

}  // namespace

// Links file

TReplayLinks ParseReplayLinks(std::string_view text, std::string_view place) {
  TReplayLinks links;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Without a final '\n' the rest is the last line; a trailing '\n' leaves text empty, so no
    // extra empty line is counted.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank and comment lines are counted too, so a problem names the line number as an editor
    // shows it.
    ++number;
    // Only a '#' in the first column marks a comment; an indented '#' line goes to CheckLine and
    // is reported as damaged.
    if (Words(line).empty() || line.front() == '#') continue;
    TReplayLink link;
    const std::string problem = CheckLine(line, link);
    if (problem.empty()) {
      links.Links.push_back(std::move(link));
    } else {
      links.DamagedLines.emplace_back(line);
      links.Problems.push_back(std::string(place) + ":" + std::to_string(number) + ": " + problem);
    }
  }
  return links;
}

std::string FormatReplayLinks(const TReplayLinks& links) {
  // The header begins with '#', so reading the file again skips it. Blank and comment lines read
  // from the file are not written back.
  std::string text = "# TARVOLIN: the replays of the winners' games (TYPE SCORE FILE)\n";
  for (const TReplayLink& link : links.Links) {
    text += std::to_string(link.GameType) + ' ' + std::to_string(link.Score) + ' ' + link.File +
            '\n';
  }
  // Damaged lines are written after the good ones, so on each rewrite they move to the end of the
  // file.
  for (const std::string& line : links.DamagedLines) text += line + '\n';
  return text;
}

TTableScores WithScoreInserted(TTableScores table, int32_t gameType, int32_t score) {
  // A type outside 1..8 leaves the table as it was.
  if (gameType < 1 || gameType > TableTypes) return table;
  auto& places = table[static_cast<std::size_t>(gameType - 1)];
  for (std::size_t p = 0; p < places.size(); ++p) {
    if (places[p] < score) {  // strictly: an equal score ranks below the stored one
      // Places below p move down one and the old fifth place falls off. Example:
      // {500,400,300,200,100} with 350 gives p = 2 and {500,400,350,300,200}, while 400 lands at p
      // = 2 too, below the stored 400.
      for (std::size_t q = places.size() - 1; q > p; --q) places[q] = places[q - 1];
      places[p] = score;
      break;
    }
  }
  return table;
}

TLinkMatch MatchLinks(const std::vector<TReplayLink>& links, const TTableScores& table) {
  TLinkMatch match;
  for (auto& places : match) places.fill(-1);
  // the oldest first: names sort as the games ended
  std::vector<int> order(links.size());
  // The stable sort keeps input order for equal names, so the match does not depend on how
  // std::sort breaks ties.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return links[static_cast<std::size_t>(a)].File < links[static_cast<std::size_t>(b)].File;
  });
  std::vector<bool> taken(links.size(), false);
  for (int type = 1; type <= TableTypes; ++type) {
    for (int place = 0; place < TablePlaces; ++place) {
      const int32_t score = table[static_cast<std::size_t>(type - 1)][static_cast<std::size_t>(place)];
      // Each place takes the first link, in age order, of its type and score that no place above
      // has taken. Example: places 3 and 4 both at 300 with two matching links give the older to
      // place 3 and the newer to place 4.
      for (const int index : order) {
        const TReplayLink& link = links[static_cast<std::size_t>(index)];
        if (taken[static_cast<std::size_t>(index)] || link.GameType != type || link.Score != score) {
          continue;
        }
        taken[static_cast<std::size_t>(index)] = true;
        match[static_cast<std::size_t>(type - 1)][static_cast<std::size_t>(place)] = index;
        break;
      }
    }
  }
  return match;
}

// Places

std::string ReplaysFolder(const TEnvironment& env, std::string_view dataDir) {
  // With a data directory the environment is not read at all.
  if (!dataDir.empty()) return (fs::path(dataDir) / "replays").string();
  std::string base = Absolute(env.XdgDataHome);
  // Used when XDG_DATA_HOME is unset or relative; with no HOME either, there is no folder and Keep
  // reports it.
  if (base.empty() && !env.Home.empty()) base = env.Home + "/.local/share";
  if (base.empty()) return {};
  return base + "/tarvolin/replays";
}

std::string ReplaysBase(const TEnvironment& env, std::string_view dataDir) {
  if (!dataDir.empty()) return {};
  const std::string base = Absolute(env.XdgDataHome);
  return base.empty() ? env.Home : base;
}

std::string ReplayFileName(std::time_t now, int sequence) {
  std::tm utc{};
  // UTC, so the names sort by the end time whatever the local time zone.
  gmtime_r(&now, &utc);
  char name[64];
  std::snprintf(name, sizeof name, "game-%04d%02d%02d-%02d%02d%02d-%03d.tvr", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                sequence % ReplaySequences);
  return name;
}

bool IsReplayFileName(std::string_view name) {
  if (name.size() != ReplayNameLength || !name.starts_with(ReplayPrefix) ||
      !name.ends_with(ReplayExtension)) {
    return false;
  }
  for (std::size_t i = ReplayPrefix.size(); i < name.size() - ReplayExtension.size(); ++i) {
    // "game-" fills indices 0..4, the date 5..12 and the time 14..19, and NNN is 21..23, so the
    // dashes fall at 13 and 20 of the 28 characters.
    const bool dash = i == 13 || i == 20;  // after the date and after the time
    if (dash ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) return false;
  }
  return true;
}

// The store

TReplayStore::TReplayStore(std::string folder, std::string base, std::string linksFolder)
    : folder_(std::move(folder)), base_(std::move(base)), linksFolder_(std::move(linksFolder)) {}

std::string TReplayStore::LinksPath() const {
  // With an empty links folder this is the bare name, relative to the working directory. It names
  // the file in problems only, since the storage finds it by its own folder.
  return linksFolder_.empty() ? std::string(ReplayLinksName)
                              : (fs::path(linksFolder_) / ReplayLinksName).string();
}

std::vector<std::string> TReplayStore::TakeProblems() {
  std::vector<std::string> problems;
  // The swap leaves problems_ empty for the next round.
  problems.swap(problems_);
  return problems;
}

std::string TReplayStore::Keep(std::span<const uint8_t> record, int32_t gameType, int32_t score,
                               const TTableScores& table, std::time_t now) {
  if (folder_.empty()) {
    problems_.push_back("no HOME and no absolute XDG_DATA_HOME: the replay is not kept");
    return {};
  }
  // The path given is a name inside folder_, so the folders made for it include folder_ itself.
  if (const std::string problem = MakeFoldersFor((fs::path(folder_) / "x").string(), base_);
      !problem.empty()) {
    problems_.push_back("the replay is not kept: " + problem);
    return {};
  }
  std::string name;
  std::error_code error;
  // The first sequence with no file of its name wins; when exists fails, the error_code form
  // returns false and that name is taken.
  for (int sequence = 0; sequence < ReplaySequences; ++sequence) {
    name = ReplayFileName(now, sequence);
    if (!fs::exists(fs::path(folder_) / name, error)) break;
  }
  const std::string path = (fs::path(folder_) / name).string();
  if (!ReplaceFile(path.c_str(), record, SystemFileCalls())) {
    // errno is read right after the failed write, before another call can change it.
    problems_.push_back(path + " could not be written: " + std::strerror(errno));
    return {};
  }
  // For a type outside 1..8, fifth is INT32_MAX, which no score can exceed, so no link is added;
  // WithScoreInserted then leaves the table as it was.
  const int32_t fifth =
      gameType >= 1 && gameType <= TableTypes
          ? table[static_cast<std::size_t>(gameType - 1)][TablePlaces - 1]
          : INT32_MAX;
  const TReplayLink link{gameType, score, name};
  // the winner entry puts the score into the table on its first frame, after the game's end
  UpdateLinks(score > fifth ? &link : nullptr, WithScoreInserted(table, gameType, score));
  return path;
}

void TReplayStore::UpdateLinks(const TReplayLink* added, const TTableScores& table) {
  // The links file lives in the same folder as the winners file.
  TFileStorage storage(linksFolder_);
  const std::string place = LinksPath();
  TLinksUpdate update(place.c_str(), added, table);
  std::vector<unsigned char> buffer(ReplayLinksReadLimit);
  const TBlobSave save = storage.Update(ReplayLinksName, buffer, update);
  // Parse problems are reported even when the save then fails.
  for (const std::string& problem : update.Links.Problems) problems_.push_back(problem);
  if (!save.Saved) {
    // the records stay: with links we could not write, nothing is removed
    problems_.push_back(std::string(save.Place) + " could not be written: " +
                        (save.Cause != nullptr ? save.Cause : "unknown"));
    return;
  }
  // Records are removed only after the new links are written, so a record still named in the file
  // is never taken.
  RemoveUnkept(update.Links.Links);
}

// Removes the records that are neither linked nor among the newest KeptOtherReplays others.
void TReplayStore::RemoveUnkept(const std::vector<TReplayLink>& links) {
  std::error_code error;
  std::vector<std::string> others;
  // With the error_code form a folder that cannot be read gives no entries instead of throwing,
  // and nothing is removed.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
    const std::string name = entry.path().filename().string();
    if (!IsReplayFileName(name)) continue;
    const bool linked = std::any_of(links.begin(), links.end(),
                                    [&](const TReplayLink& link) { return link.File == name; });
    if (!linked) others.push_back(name);
  }
  if (others.size() <= KeptOtherReplays) return;
  // Names sort as the games ended, so the first removed entries are the oldest. Example: 53 others
  // remove the 3 oldest.
  std::sort(others.begin(), others.end());
  const std::size_t removed = others.size() - KeptOtherReplays;
  for (std::size_t i = 0; i < removed; ++i) fs::remove(fs::path(folder_) / others[i], error);
}

TReplayLinks TReplayStore::LoadLinks() {
  TFileStorage storage(linksFolder_);
  std::vector<unsigned char> buffer(ReplayLinksReadLimit);
  const TBlobLoad load = storage.Load(ReplayLinksName, buffer);
  // A links file that is missing is no problem: there are no links, so ReplayOf finds none.
  if (load.State == TBlobState::Missing) return {};
  if (load.State != TBlobState::Whole) {
    problems_.push_back(std::string(load.Place) + " cannot be read: " +
                        (load.Cause != nullptr ? load.Cause : "unknown"));
    return {};
  }
  TReplayLinks links =
      ParseReplayLinks({reinterpret_cast<const char*>(buffer.data()), load.Size}, LinksPath());
  for (const std::string& problem : links.Problems) problems_.push_back(problem);
  return links;
}

std::string TReplayStore::ReplayOf(int32_t gameType, int place, const TTableScores& table) {
  if (gameType < 1 || gameType > TableTypes || place < 1 || place > TablePlaces) return {};
  const TReplayLinks links = LoadLinks();
  // The match is worked out again from the table the caller gives, by the same rule Build keeps
  // links by, so equal scores go to the same records.
  const int index = MatchLinks(links.Links, table)[static_cast<std::size_t>(gameType - 1)]
                                                  [static_cast<std::size_t>(place - 1)];
  if (index < 0) return {};
  const fs::path path = fs::path(folder_) / links.Links[static_cast<std::size_t>(index)].File;
  std::error_code error;
  // A linked record can be gone from the folder while the links file still names it; that is
  // reported and counts as no replay.
  if (!fs::is_regular_file(path, error)) {
    problems_.push_back(path.string() + ": the replay is gone");
    return {};
  }
  return path.string();
}

std::string TReplayStore::Latest() const {
  std::error_code error;
  std::string newest;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
    const std::string name = entry.path().filename().string();
    // Any name is greater than "", so the first valid name replaces it, and the greatest name is
    // the game that ended last.
    if (IsReplayFileName(name) && name > newest) newest = name;
  }
  return newest.empty() ? std::string() : (fs::path(folder_) / newest).string();
}
