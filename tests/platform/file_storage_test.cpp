// Tests of the file storage where games meet on one disk: leftovers of killed saves, two games
// saving into one winners file, and saves killed at random points.
#include "platform/file_storage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/globals.h"
#include "engine/ui/notice.h"
#include "engine/ui/winners_file.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<unsigned char>;

TBytes ReadBytes(const fs::path& name) {
  std::ifstream file(name, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const fs::path& name, const TBytes& bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Sets a file's modification time this far back.
void Age(const fs::path& name, std::chrono::seconds age) {
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(name, now - age);
}

// The names in a directory that a save of ruzev.dat writes before its rename.
std::vector<std::string> Leftovers(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ruzev.dat.", 0) == 0) names.push_back(name);
  }
  return names;
}

TEST(FileStorage, OnlyOldLeftoversOfOurOwnNameAreRemoved) {
  const TempWorkingDirectory directory("tarvolin-file-storage-leftovers");
  const auto old = std::chrono::minutes(2);
  fs::create_directories("sub");
  struct TCase {
    const char* Name;
    bool Old;
    bool Removed;
  };
  const TCase cases[] = {
      {"ruzev.dat.Ab3xY9", true, true},    // what a killed save leaves
      {"ruzev.dat.k1lled", false, false},  // young: a save may still be writing it
      {"ruzev.dat.toolong", true, false},  // seven characters: not ours
      {"ruzev.dat.ab-123", true, false},   // not mkostemp's letters
      {"ruzev.dat.tmp", true, false},     {"other.dat.Ab3xY9", true, false},
      {"ruzev.dat", true, false},         {"sub/ruzev.dat.Ab3xY9", true, false},  // another folder
  };
  for (const TCase& c : cases) {
    WriteBytes(c.Name, TBytes{1, 2, 3});
    if (c.Old) Age(c.Name, old);
  }
  fs::create_directory("ruzev.dat.Dir123");  // only files go
  Age("ruzev.dat.Dir123", old);

  TFileStorage storage;
  storage.RemoveLeftovers(WinnersFileName);
  for (const TCase& c : cases) EXPECT_EQ(fs::exists(c.Name), !c.Removed) << c.Name;
  EXPECT_TRUE(fs::exists("ruzev.dat.Dir123"));
}

TEST(FileStorage, LeftoversGoBesideALinksTargetAndFromAChosenFolder) {
  const TempWorkingDirectory directory("tarvolin-file-storage-linked");
  fs::create_directories("data");
  fs::create_directories("shared");
  fs::create_symlink("../shared/table.dat", "data/ruzev.dat");
  for (const char* name : {"shared/table.dat.Ab3xY9", "data/ruzev.dat.Ab3xY9"}) {
    WriteBytes(name, TBytes{1});
    Age(name, std::chrono::minutes(2));
  }
  TFileStorage storage("data");
  storage.RemoveLeftovers(WinnersFileName);
  EXPECT_FALSE(fs::exists("shared/table.dat.Ab3xY9"));
  EXPECT_TRUE(fs::exists("data/ruzev.dat.Ab3xY9"));  // not where this file's saves write
}

// The game's start removes them: the load of the winners does.
TEST(FileStorage, TheGamesStartRemovesOldLeftovers) {
  const TempWorkingDirectory directory("tarvolin-file-storage-start");
  WriteBytes("ruzev.dat.Ab3xY9", TBytes(WinnersFileSize, 0x55));
  Age("ruzev.dat.Ab3xY9", std::chrono::minutes(2));
  TestGame game;
  game.Load();
  EXPECT_TRUE(Leftovers(".").empty());
}

// ---------------------------------------------------------------------------------------------
// Games in processes of their own, saving into one file.

// A winner entered as the winner entry enters one: at the first place it beats.
void EnterWinner(int type, const std::string& name, int32_t score) {
  int place = 1;
  while (place <= WinnerPlaces && !(WinnerScores[type][place] < score)) ++place;
  if (place > WinnerPlaces) return;
  for (int below = WinnerPlaces; below > place; --below) {
    WinnerNames[type][below] = WinnerNames[type][below - 1];
    WinnerScores[type][below] = WinnerScores[type][below - 1];
  }
  WinnerNames[type][place].Assign(name);
  WinnerScores[type][place] = score;
}

// A game in a child process: loads the winners from directory, runs play and ends with 0 when
// every save went through. The child never returns into the test.
template <typename TPlay>
pid_t StartGame(const fs::path& directory, TPlay play) {
  const pid_t child = fork();
  if (child != 0) return child;
  TFileStorage storage(directory.string());
  UseWinnersStorage(storage);
  ResetWinnersFile();
  PostNotice(TNotice::None);
  LoadWinners();
  play();
  _exit(CurrentNotice() == TNotice::None && !WinnersReadOnly() ? 0 : 1);
}

bool EndedWell(pid_t child) {
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The tables as a fresh game loads them.
void LoadFresh(const fs::path& directory) {
  TFileStorage storage(directory.string());
  UseWinnersStorage(storage);
  ResetWinnersFile();
  LoadWinners();
  ForgetWinnersStorage(storage);
}

std::string EntryAt(int type, int place) {
  return std::string(WinnerNames[type][place].View()) + " " +
         std::to_string(WinnerScores[type][place]);
}

TEST(FileStorage, TwoGamesSavingOneAfterTheOtherKeepBothWinners) {
  const TempWorkingDirectory directory("tarvolin-file-storage-two");
  struct TCase {
    const char* Name;
    int TypeA;  // game A started first and saves last
    int TypeB;
  };
  for (const TCase& c : {TCase{"different boards", 7, 8}, TCase{"one board", 7, 7}}) {
    SCOPED_TRACE(c.Name);
    fs::remove(WinnersFileName);
    int loaded[2];
    int go[2];
    ASSERT_EQ(pipe(loaded), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t a = StartGame(".", [&] {
      char byte = 1;
      if (write(loaded[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(2);
      EnterWinner(c.TypeA, "ANNA", 700);
      SaveWinners();
    });
    char byte = 0;
    ASSERT_EQ(read(loaded[0], &byte, 1), 1);  // A has loaded the empty tables
    const pid_t b = StartGame(".", [&] {
      EnterWinner(c.TypeB, "BEN", 800);
      SaveWinners();
    });
    EXPECT_TRUE(EndedWell(b));
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    EXPECT_TRUE(EndedWell(a));
    for (const int end : {loaded[0], loaded[1], go[0], go[1]}) close(end);

    LoadFresh(".");
    if (c.TypeA == c.TypeB) {
      EXPECT_EQ(EntryAt(7, 1), "BEN 800");
      EXPECT_EQ(EntryAt(7, 2), "ANNA 700");
    } else {
      EXPECT_EQ(EntryAt(7, 1), "ANNA 700");
      EXPECT_EQ(EntryAt(8, 1), "BEN 800");
    }
  }
}

// Two games save many winners at the same time, never loading again: the file ends with the five
// best of every board among all the winners either entered.
TEST(FileStorage, TwoGamesSavingAtOnceLoseNoWinner) {
  const TempWorkingDirectory directory("tarvolin-file-storage-stress");
  constexpr int Rounds = 60;
  // every score is different, so the five best of a board are one list
  const auto scoreOf = [](int game, int round) {
    return 1 + (round * 37 + game * 11) % 997 * 2 + game;
  };
  const auto typeOf = [](int game, int round) { return 1 + (round + game * 3) % GameTypeCount; };
  pid_t games[2];
  for (int game = 0; game < 2; ++game) {
    games[game] = StartGame(".", [&] {
      for (int round = 0; round < Rounds; ++round) {
        EnterWinner(typeOf(game, round), "G" + std::to_string(game) + "R" + std::to_string(round),
                    scoreOf(game, round));
        SaveWinners();
      }
    });
  }
  for (const pid_t game : games) EXPECT_TRUE(EndedWell(game));

  LoadFresh(".");
  for (int type = 1; type <= GameTypeCount; ++type) {
    std::vector<std::pair<int32_t, std::string>> entered;
    for (int game = 0; game < 2; ++game) {
      for (int round = 0; round < Rounds; ++round) {
        if (typeOf(game, round) != type) continue;
        entered.emplace_back(scoreOf(game, round),
                             "G" + std::to_string(game) + "R" + std::to_string(round));
      }
    }
    std::sort(entered.rbegin(), entered.rend());
    for (int place = 1; place <= WinnerPlaces; ++place) {
      const auto& [score, name] = entered[static_cast<std::size_t>(place - 1)];
      EXPECT_EQ(EntryAt(type, place), name + " " + std::to_string(score))
          << "type " << type << " place " << place;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Saves killed at random points.

// A small tmpfs of its own where one can be mounted (as root), else a plain temporary folder;
// unmounted and removed however the test ends.
class TSmallDisk {
 public:
  explicit TSmallDisk(const fs::path& path) : path_(path) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    const std::string mount =
        "mount -t tmpfs -o size=64k tmpfs '" + path_.string() + "' 2>/dev/null";
    mounted_ = std::system(mount.c_str()) == 0;
  }
  ~TSmallDisk() {
    if (mounted_ && std::system(("umount '" + path_.string() + "'").c_str()) != 0) {
      ADD_FAILURE() << "umount";
    }
    std::error_code error;
    fs::remove_all(path_, error);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;
  const fs::path& Path() const { return path_; }
  bool Mounted() const { return mounted_; }

 private:
  fs::path path_;
  bool mounted_ = false;
};

// Turns a winners file from one table into the other, so every save changes every byte.
class TSwap : public TBlobUpdate {
 public:
  TSwap(const TBytes& first, const TBytes& second) : first_(first), second_(second) {}
  std::span<const unsigned char> Build(const TBlobLoad& latest,
                                       std::span<unsigned char> buffer) override {
    const bool isFirst =
        latest.Size == first_.size() && std::equal(first_.begin(), first_.end(), buffer.begin());
    return isFirst ? std::span<const unsigned char>(second_)
                   : std::span<const unsigned char>(first_);
  }

 private:
  const TBytes& first_;
  const TBytes& second_;
};

TEST(FileStorage, ASaveKilledAnywhereLeavesTheOldTableOrTheNewAndTheNextStartTidiesUp) {
  const TSmallDisk disk(fs::temp_directory_path() / ("tarvolin-kill-" + std::to_string(getpid())));
  constexpr int Kills = 100;
  const TBytes first(WinnersFileSize, 0x11);
  const TBytes second(WinnersFileSize, 0x22);
  WriteBytes(disk.Path() / WinnersFileName, first);
  std::mt19937 random(20261213);  // the kill points are the same in every run
  std::uniform_int_distribution<int> delayUs(0, 4000);
  int killsLeavingFiles = 0;
  for (int round = 0; round < Kills; ++round) {
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
      TFileStorage storage(disk.Path().string());
      TSwap swap(first, second);
      std::array<unsigned char, WinnersFileSize> buffer{};
      const char byte = 1;
      if (write(started[1], &byte, 1) != 1) _exit(2);
      for (;;) {
        if (!storage.Update(WinnersFileName, buffer, swap).Saved) _exit(3);
      }
    }
    char byte = 0;
    ASSERT_EQ(read(started[0], &byte, 1), 1);
    close(started[0]);
    close(started[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(saver, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself: " << status;

    const TBytes now = ReadBytes(disk.Path() / WinnersFileName);
    ASSERT_TRUE(now == first || now == second)
        << "kill " << round << ": " << now.size() << " bytes";
    const std::vector<std::string> left = Leftovers(disk.Path());
    if (!left.empty()) ++killsLeavingFiles;
    // a minute later the next game starts
    for (const std::string& name : left) Age(disk.Path() / name, std::chrono::minutes(2));
    LoadFresh(disk.Path());
    EXPECT_FALSE(WinnersReadOnly());
    ASSERT_EQ(Leftovers(disk.Path()), std::vector<std::string>{}) << "kill " << round;
  }
  std::printf("%d of %d kills left a temporary file (%s)\n", killsLeavingFiles, Kills,
              disk.Mounted() ? "tmpfs of 64k" : "temporary folder");
}

}  // namespace
