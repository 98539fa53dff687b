// Tests of the winners file on the file storage of the working directory, as the runner keeps it:
// its byte layout, the round trip, damaged and missing files, files that cannot be read, saves that
// cannot write, symbolic links and leftovers beside the file.
#include "engine/ui/winners_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/globals.h"
#include "engine/ui/notice.h"
#include "engine/ui/text.h"
#include "platform/file_storage.h"
#include "tests/support/test_support.h"

namespace {

using TBytes = std::vector<unsigned char>;

TBytes ReadBytes(const char* name) {
  std::ifstream file(name, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const char* name, const TBytes& bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The names in a directory.
std::vector<std::string> EntriesOf(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// True when a save left a file named like its temporary files beside this one.
bool TemporaryLeftBeside(const std::filesystem::path& file) {
  const std::filesystem::path directory =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const std::string prefix = file.filename().string() + ".";
  for (const std::string& name : EntriesOf(directory)) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

std::string NameOf(int type, int place) {
  return std::string(WinnerNames[type][place].View());
}

// Every entry gets something to lose: loading must set all of them.
void FillTables(std::string_view name, int32_t score) {
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      WinnerNames[type][place].Assign(name);
      WinnerScores[type][place] = score;
    }
  }
}

void ExpectEmptyFrom(int firstType, int firstPlace) {
  for (int type = firstType; type <= GameTypeCount; ++type) {
    for (int place = type == firstType ? firstPlace : 1; place <= WinnerPlaces; ++place) {
      EXPECT_EQ(NameOf(type, place), "") << "type " << type << " place " << place;
      EXPECT_EQ(WinnerScores[type][place], 0) << "type " << type << " place " << place;
    }
  }
}

// A distinct entry for every place: names of every length 0..8, a byte outside ASCII, scores
// of both signs and the extremes.
std::string SampleName(int type, int place) {
  std::string name =
      std::string("ABCDEFGH").substr(0, static_cast<std::size_t>(type + place - 2) % 9);
  if (type == 3 && place == 2) name = "\xC4RGER";  // ÄRGER
  return name;
}
int32_t SampleScore(int type, int place) {
  if (type == 8 && place == 5) return INT32_MIN;
  if (type == 8 && place == 4) return INT32_MAX;
  return (place % 2 == 0 ? -1 : 1) * (type * 1000 + place);
}

class WinnersFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseWinnersStorage(storage_);
    LoadWinners();  // nothing there: a writable table, whatever an earlier test left behind
    PostNotice(TNotice::None);
  }
  void TearDown() override {
    ForgetWinnersStorage(storage_);
    PostNotice(TNotice::None);
  }
  TempWorkingDirectory directory_{"tarvolin-winners-file"};
  TFileStorage storage_;  // the working directory, as the runner's
};

TEST_F(WinnersFileTest, SavePutsEachRecordAtItsByte) {
  FillTables("", 0);
  WinnerNames[2][1].Assign("ABCD");
  WinnerScores[2][1] = 1500;
  SaveWinners();

  const TBytes bytes = ReadBytes(WinnersFileName);
  ASSERT_EQ(bytes.size(), 976u);
  EXPECT_EQ(bytes[128], 4);
  EXPECT_EQ(std::string(bytes.begin() + 129, bytes.begin() + 133), "ABCD");
  EXPECT_EQ(TBytes(bytes.begin() + 140, bytes.begin() + 144), (TBytes{0xDC, 0x05, 0x00, 0x00}));
  EXPECT_FALSE(TemporaryLeftBeside(WinnersFileName));
}

TEST_F(WinnersFileTest, SaveRewritesTheWholeFileAndLeavesUnusedRecordsEmpty) {
  WriteBytes(WinnersFileName, TBytes(2000, 0xFF));
  FillTables("OLD", 7);
  SaveWinners();

  const TBytes bytes = ReadBytes(WinnersFileName);
  ASSERT_EQ(bytes.size(), 976u);
  // records 5..7 of the first group and the padding of record 0
  for (std::size_t i = 5 * 16; i < 8 * 16; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
  for (std::size_t i = 9; i < 12; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(WinnersFileTest, LoadRestoresEverySavedEntry) {
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      WinnerNames[type][place].Assign(SampleName(type, place));
      WinnerScores[type][place] = SampleScore(type, place);
    }
  }
  SaveWinners();
  FillTables("LOST", 99);
  LoadWinners();

  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      EXPECT_EQ(NameOf(type, place), SampleName(type, place)) << type << "/" << place;
      EXPECT_EQ(WinnerScores[type][place], SampleScore(type, place)) << type << "/" << place;
    }
  }
}

TEST_F(WinnersFileTest, MissingFileGivesEmptyTables) {
  FillTables("LOST", 99);
  LoadWinners();
  ExpectEmptyFrom(1, 1);
}

TEST_F(WinnersFileTest, UnreadableFileGivesEmptyTables) {
  std::filesystem::create_directory(WinnersFileName);
  FillTables("LOST", 99);
  LoadWinners();
  ExpectEmptyFrom(1, 1);
}

// A saved file with type 1 place 1 = "ANNA" 900, and type 2 place 1 (record 8) = "BEN" 800.
TBytes TwoWinnersFile() {
  FillTables("", 0);
  WinnerNames[1][1].Assign("ANNA");
  WinnerScores[1][1] = 900;
  WinnerNames[2][1].Assign("BEN");
  WinnerScores[2][1] = 800;
  SaveWinners();
  return ReadBytes(WinnersFileName);
}

TEST_F(WinnersFileTest, ShortFileKeepsItsCompleteRecords) {
  struct TCase {
    std::size_t Size;
    bool SecondKept;  // record 8 (type 2 place 1) lies wholly inside the file
  };
  for (const TCase& c : {TCase{144, true}, TCase{143, false}, TCase{100, false}}) {
    TBytes bytes = TwoWinnersFile();
    bytes.resize(c.Size);
    WriteBytes(WinnersFileName, bytes);
    FillTables("LOST", 99);
    LoadWinners();

    EXPECT_EQ(NameOf(1, 1), "ANNA") << c.Size;
    EXPECT_EQ(WinnerScores[1][1], 900) << c.Size;
    EXPECT_EQ(NameOf(2, 1), c.SecondKept ? "BEN" : "") << c.Size;
    EXPECT_EQ(WinnerScores[2][1], c.SecondKept ? 800 : 0) << c.Size;
    ExpectEmptyFrom(2, 2);
  }
}

TEST_F(WinnersFileTest, DamagedNameLengthsStayInsideTheField) {
  struct TCase {
    unsigned char LengthByte;
    std::string Name;
  };
  // the saved record holds zero bytes after the name
  const std::string wholeField("ANNA\0\0\0\0", 8);
  for (const TCase& c : {TCase{0, ""}, TCase{2, "AN"}, TCase{8, wholeField}, TCase{9, wholeField},
                         TCase{255, wholeField}}) {
    TBytes bytes = TwoWinnersFile();
    bytes[0] = c.LengthByte;
    WriteBytes(WinnersFileName, bytes);
    LoadWinners();

    EXPECT_EQ(NameOf(1, 1), c.Name) << int{c.LengthByte};
    EXPECT_EQ(WinnerScores[1][1], 900) << int{c.LengthByte};
    EXPECT_EQ(NameOf(2, 1), "BEN") << int{c.LengthByte};
  }
}

// ---------------------------------------------------------------------------------------------
// Data safety: after every failure the old table is whole, play goes on and the player was told.

// Failing file-system steps, set in place of the system's by the tests below.
ssize_t ReadFailsAfter = 0;  // bytes the failing read hands out before it fails
ssize_t ReadThatFails(int file, void* data, std::size_t size) {
  if (ReadFailsAfter > 0) {
    const ssize_t count = read(file, data, std::min<std::size_t>(size, ReadFailsAfter));
    ReadFailsAfter -= count;
    return count;
  }
  errno = EIO;
  return -1;
}
int OpenWithoutPermission(const char*, int) {
  errno = EACCES;
  return -1;
}
int CreateInReadOnlyDirectory(char*) {
  errno = EACCES;
  return -1;
}
ssize_t WriteOnFullDisk(int file, const void* data, std::size_t size) {
  // a part goes through, then the disk is full
  if (size > 100) return write(file, data, 100);
  errno = ENOSPC;
  return -1;
}

// What a load or save said on stderr, and the notice it posted.
struct TTold {
  std::string Errors;
  TNotice Notice = TNotice::None;
};
template <typename TStep>
TTold Telling(TStep step) {
  PostNotice(TNotice::None);
  testing::internal::CaptureStderr();
  step();
  TTold told;
  told.Errors = testing::internal::GetCapturedStderr();
  told.Notice = CurrentNotice();
  return told;
}

void ExpectToldOnce(const TTold& told, TNotice notice, std::string_view words) {
  EXPECT_EQ(told.Notice, notice);
  EXPECT_EQ(told.Errors.rfind(std::string("tarvolin: ") + WinnersFileName, 0), 0u) << told.Errors;
  EXPECT_NE(told.Errors.find(words), std::string::npos) << told.Errors;
  EXPECT_EQ(std::count(told.Errors.begin(), told.Errors.end(), '\n'), 1) << told.Errors;
}

TEST_F(WinnersFileTest, FileThatCannotBeReadIsNeverOverwritten) {
  struct TCase {
    const char* Name;
    std::function<void()> Plant;  // spoils the saved table in the working directory
    bool FirstRecordLoads;
  };
  const TCase cases[] = {
      {"a directory in its place",
       [] {
         std::filesystem::remove(WinnersFileName);
         std::filesystem::create_directory(WinnersFileName);
       },
       false},
      {"a named pipe in its place",  // must not hang the start
       [] {
         std::filesystem::remove(WinnersFileName);
         ASSERT_EQ(mkfifo(WinnersFileName, 0644), 0);
       },
       false},
      {"no permission", [this] { storage_.Calls.Open = OpenWithoutPermission; }, false},
      {"an I/O error at once",
       [this] {
         ReadFailsAfter = 0;
         storage_.Calls.Read = ReadThatFails;
       },
       false},
      {"an I/O error after the first record",
       [this] {
         ReadFailsAfter = 20;
         storage_.Calls.Read = ReadThatFails;
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(WinnersFileName);
    LoadWinners();  // writable again after the case before
    const TBytes old = TwoWinnersFile();
    c.Plant();
    const auto before = std::filesystem::status(WinnersFileName).type();

    ExpectToldOnce(Telling(LoadWinners), TNotice::WinnersReadOnly, "cannot be read");
    storage_.Calls = SystemFileCalls();
    EXPECT_TRUE(WinnersReadOnly());
    EXPECT_EQ(NameOf(1, 1), c.FirstRecordLoads ? "ANNA" : "");
    EXPECT_EQ(NameOf(2, 1), "");  // it lies beyond what was read

    // a confirmed winner: the table in memory takes it, the file does not, nothing is said again
    WinnerNames[1][1].Assign("NEW");
    const TTold save = Telling(SaveWinners);
    EXPECT_EQ(save.Errors, "");
    EXPECT_EQ(save.Notice, TNotice::None);
    EXPECT_EQ(NameOf(1, 1), "NEW");
    EXPECT_EQ(std::filesystem::status(WinnersFileName).type(), before);
    if (before == std::filesystem::file_type::regular) {
      EXPECT_EQ(ReadBytes(WinnersFileName), old);
    }
    EXPECT_FALSE(TemporaryLeftBeside(WinnersFileName));
  }
}

// The permission error for real, where the system enforces it (not for root).
TEST_F(WinnersFileTest, FileWithoutReadPermissionIsNeverOverwritten) {
  const TBytes old = TwoWinnersFile();
  std::filesystem::permissions(WinnersFileName, std::filesystem::perms::none);
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file without permissions";
  ExpectToldOnce(Telling(LoadWinners), TNotice::WinnersReadOnly, "Permission denied");
  SaveWinners();
  std::filesystem::permissions(WinnersFileName, std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadBytes(WinnersFileName), old);
}

TEST_F(WinnersFileTest, FailedSaveKeepsTheOldFileAndTellsThePlayer) {
  struct TCase {
    const char* Name;
    std::function<void()> Break;
    std::string_view Reason;
  };
  const TCase cases[] = {
      {"a read-only directory",
       [this] { storage_.Calls.CreateTemporary = CreateInReadOnlyDirectory; }, "Permission denied"},
      {"a full disk", [this] { storage_.Calls.Write = WriteOnFullDisk; }, "No space left"},
      {"a directory where the file belongs",
       [] {
         std::filesystem::remove(WinnersFileName);
         std::filesystem::create_directories(std::filesystem::path(WinnersFileName) / "inside");
       },
       "Is a directory"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(WinnersFileName);
    const TBytes old = TwoWinnersFile();
    c.Break();
    WinnerNames[1][1].Assign("NEW");
    ExpectToldOnce(Telling(SaveWinners), TNotice::WinnersNotSaved, "could not be saved");
    const TTold again = Telling(SaveWinners);  // every failed save is told
    EXPECT_NE(again.Errors.find(c.Reason), std::string::npos) << again.Errors;
    if (std::filesystem::is_regular_file(WinnersFileName)) {
      EXPECT_EQ(ReadBytes(WinnersFileName), old);
    }
    EXPECT_FALSE(TemporaryLeftBeside(WinnersFileName));

    // once the disk is well again, the next save goes through
    storage_.Calls = SystemFileCalls();
    std::filesystem::remove_all(WinnersFileName);
    SaveWinners();
    FillTables("LOST", 99);
    LoadWinners();
    EXPECT_EQ(NameOf(1, 1), "NEW");
  }
}

// A tiny tmpfs mounted on a folder of the working directory, which is the working directory while
// it is mounted; unmounted again however the test ends.
class TinyDisk {
 public:
  TinyDisk() : outside_(std::filesystem::current_path()), disk_(outside_ / "disk") {
    std::filesystem::create_directory(disk_);
    const std::string mount =
        "mount -t tmpfs -o size=8k tmpfs '" + disk_.string() + "' 2>/dev/null";
    mounted_ = std::system(mount.c_str()) == 0;
    if (mounted_) std::filesystem::current_path(disk_);
  }
  ~TinyDisk() {
    if (!mounted_) return;
    std::filesystem::current_path(outside_);
    if (std::system(("umount '" + disk_.string() + "'").c_str()) != 0) ADD_FAILURE() << "umount";
  }
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::filesystem::path outside_;
  std::filesystem::path disk_;
  bool mounted_ = false;
};

// The real full disk: the table on a tiny tmpfs, filled up. Needs the right to mount.
TEST_F(WinnersFileTest, SaveOnAFullDiskKeepsTheOldFile) {
  const TinyDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const TBytes old = TwoWinnersFile();
  // fill what is left
  std::ofstream filler("filler", std::ios::binary);
  const std::string block(4096, 'x');
  for (int i = 0; i < 8 && filler; ++i) filler.write(block.data(), block.size()) << std::flush;
  filler.close();

  WinnerNames[1][1].Assign("NEW");
  ExpectToldOnce(Telling(SaveWinners), TNotice::WinnersNotSaved, "No space left");
  EXPECT_EQ(ReadBytes(WinnersFileName), old);
  EXPECT_FALSE(TemporaryLeftBeside(WinnersFileName));
}

// A read-only directory for real, where the system enforces it (not for root).
TEST_F(WinnersFileTest, SaveInAReadOnlyDirectoryKeepsTheOldFile) {
  const TBytes old = TwoWinnersFile();
  const auto cwd = std::filesystem::current_path();
  std::filesystem::permissions(
      cwd, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (geteuid() == 0) {
    std::filesystem::permissions(cwd, std::filesystem::perms::owner_all);
    GTEST_SKIP() << "root writes into a read-only directory";
  }
  ExpectToldOnce(Telling(SaveWinners), TNotice::WinnersNotSaved, "Permission denied");
  std::filesystem::permissions(cwd, std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadBytes(WinnersFileName), old);
}

// A linked table stays linked: the new table is written beside the link's target and renamed
// onto it.
TEST_F(WinnersFileTest, SaveThroughSymbolicLinksUpdatesTheirTarget) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Links;  // link name, what it points to
    std::string Target;
  };
  const std::string absolute = (std::filesystem::current_path() / "shared/table.dat").string();
  const TCase cases[] = {
      {"relative", {{WinnersFileName, "shared/table.dat"}}, "shared/table.dat"},
      {"absolute", {{WinnersFileName, absolute}}, "shared/table.dat"},
      {"a chain",
       {{WinnersFileName, "shared/link"}, {"shared/link", "../shared/deeper/table.dat"}},
       "shared/deeper/table.dat"},
      {"to a missing file", {{WinnersFileName, "shared/new.dat"}}, "shared/new.dat"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all("shared");
    std::filesystem::remove(WinnersFileName);
    std::filesystem::create_directories("shared/deeper");
    const TBytes old = TwoWinnersFile();
    std::filesystem::remove(WinnersFileName);
    if (c.Target != "shared/new.dat") WriteBytes(c.Target.c_str(), old);
    for (const auto& [link, to] : c.Links) std::filesystem::create_symlink(to, link);

    LoadWinners();
    EXPECT_FALSE(WinnersReadOnly());
    WinnerNames[1][1].Assign("NEW");
    SaveWinners();

    for (const auto& [link, to] : c.Links) {
      EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
    }
    FillTables("LOST", 99);
    LoadWinners();
    EXPECT_EQ(NameOf(1, 1), "NEW");
    EXPECT_EQ(NameOf(2, 1), c.Target == "shared/new.dat" ? "" : "BEN");
    EXPECT_EQ(ReadBytes(c.Target.c_str()).size(), WinnersFileSize);
    EXPECT_FALSE(TemporaryLeftBeside(c.Target));
  }
}

// A link planted under a temporary name, and what a save killed before its rename leaves: the
// save neither follows nor reuses them, and the table it finds is the old one.
TEST_F(WinnersFileTest, LeftoversBesideTheFileAreNeverUsed) {
  const TBytes old = TwoWinnersFile();
  WriteBytes("victim", TBytes{1, 2, 3});
  std::filesystem::create_symlink("victim", "ruzev.dat.tmp");
  WriteBytes("ruzev.dat.k1lled", TBytes(WinnersFileSize, 0x55));  // written, never renamed

  LoadWinners();
  EXPECT_EQ(NameOf(1, 1), "ANNA");
  WinnerNames[1][1].Assign("NEW");
  SaveWinners();

  EXPECT_EQ(ReadBytes("victim"), (TBytes{1, 2, 3}));
  EXPECT_TRUE(std::filesystem::is_symlink("ruzev.dat.tmp"));
  EXPECT_FALSE(std::filesystem::is_symlink(WinnersFileName));
  EXPECT_EQ(ReadBytes("ruzev.dat.k1lled"), TBytes(WinnersFileSize, 0x55));
  EXPECT_EQ(EntriesOf(".").size(), 4u);
  LoadWinners();
  EXPECT_EQ(NameOf(1, 1), "NEW");
  EXPECT_EQ(NameOf(2, 1), "BEN");
}

// The player sees the notice in the game, over whatever screen is shown, and plays on.
TEST_F(WinnersFileTest, UnreadableFileIsShownInTheGameAndPlayGoesOn) {
  std::filesystem::create_directory(WinnersFileName);
  testing::internal::CaptureStderr();
  TestGame game;
  game.Load();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("tarvolin: ruzev.dat cannot be read"), std::string::npos) << errors;
  for (int line = 0; line < NoticeLines; ++line) {
    EXPECT_NE(FindQueuedText(240, 320 + 20 * line, FontMediumGreen,
                             NoticeLine(TNotice::WinnersReadOnly, line)),
              0)
        << line;
  }
  game.Tick(NoticeTicks);
  EXPECT_EQ(FindQueuedText(240, 320, FontMediumGreen, NoticeLine(TNotice::WinnersReadOnly, 0)), 0);
  EXPECT_EQ(CurrentNotice(), TNotice::None);
}

}  // namespace

namespace {

// The desktop game keeps the file elsewhere; the bytes stay the same.
TEST_F(WinnersFileTest, AChosenPathIsReadAndWrittenWithTheSameBytes) {
  FillTables("ANNA", 4711);
  SaveWinners();
  const TBytes inWorkingDir = ReadBytes(WinnersFileName);

  std::filesystem::create_directories("data");
  TFileStorage data("data");
  UseWinnersStorage(data);
  LoadWinners();
  FillTables("ANNA", 4711);
  SaveWinners();
  FillTables("", 0);
  LoadWinners();
  UseWinnersStorage(storage_);

  EXPECT_EQ(ReadBytes("data/ruzev.dat"), inWorkingDir);
  EXPECT_FALSE(std::filesystem::exists("data/ruzev.dat.tmp"));
  EXPECT_EQ(NameOf(8, 5), "ANNA");
  EXPECT_EQ(WinnerScores[8][5], 4711);
}

}  // namespace
