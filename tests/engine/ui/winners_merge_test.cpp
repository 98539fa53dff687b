// Tests of the winners file against a storage in memory: how the game meets a storage that fails,
// and how a save merges the table with what another game saved meanwhile.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/globals.h"
#include "engine/ui/notice.h"
#include "engine/ui/winners_file.h"
#include "platform/memory_storage.h"

namespace {

struct TEntry {
  int Type;
  std::string Name;
  int32_t Score;
};
using TEntries = std::vector<TEntry>;  // the places of a type in order, from place 1

// The winners file's bytes for these entries, as a game would have saved them.
std::vector<unsigned char> FileOf(const TEntries& entries) {
  std::vector<unsigned char> bytes(WinnersFileSize, 0);
  int lastType = 0;
  int place = 0;
  for (const TEntry& e : entries) {
    place = e.Type == lastType ? place + 1 : 1;
    lastType = e.Type;
    const std::size_t at = ((e.Type - 1) * WinnerRecordsPerType + (place - 1)) * WinnerRecordSize;
    bytes[at] = static_cast<unsigned char>(e.Name.size());
    for (std::size_t i = 0; i < e.Name.size(); ++i) bytes[at + 1 + i] = e.Name[i];
    const auto bits = static_cast<uint32_t>(e.Score);
    for (std::size_t i = 0; i < 4; ++i) {
      bytes[at + WinnerScoreOffset + i] = static_cast<unsigned char>(bits >> (8 * i));
    }
  }
  return bytes;
}

void SetTables(const TEntries& entries) {
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      WinnerNames[type][place].Clear();
      WinnerScores[type][place] = 0;
    }
  }
  int lastType = 0;
  int place = 0;
  for (const TEntry& e : entries) {
    place = e.Type == lastType ? place + 1 : 1;
    lastType = e.Type;
    WinnerNames[e.Type][place].Assign(e.Name);
    WinnerScores[e.Type][place] = e.Score;
  }
}

// The non-empty entries of the tables, type by type.
std::string Describe() {
  std::string text;
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      if (WinnerNames[type][place].Length == 0 && WinnerScores[type][place] == 0) continue;
      text += std::to_string(type) + ":" + std::string(WinnerNames[type][place].View()) + " " +
              std::to_string(WinnerScores[type][place]) + "; ";
    }
  }
  return text;
}

std::string Describe(const TEntries& entries) {
  SetTables(entries);
  return Describe();
}

class WinnersStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWinnersFile();
    UseWinnersStorage(storage_);
    PostNotice(TNotice::None);
  }
  void TearDown() override {
    ForgetWinnersStorage(storage_);
    PostNotice(TNotice::None);
  }
  // What a load or save printed on stderr.
  template <typename TStep>
  std::string Errors(TStep step) {
    testing::internal::CaptureStderr();
    step();
    return testing::internal::GetCapturedStderr();
  }
  TMemoryStorage storage_;
};

TEST_F(WinnersStorageTest, APartlyReadFileLoadsWhatWasReadAndIsNeverOverwritten) {
  const auto old = FileOf({{1, "ANNA", 900}, {2, "BEN", 800}});
  storage_.Blobs[WinnersFileName] = old;
  storage_.LoadFault = {"Input/output error", 20, false};
  EXPECT_EQ(Errors(LoadWinners),
            "tarvolin: ruzev.dat cannot be read (Input/output error); the winners will not be "
            "saved\n");
  EXPECT_EQ(CurrentNotice(), TNotice::WinnersReadOnly);
  EXPECT_TRUE(WinnersReadOnly());
  EXPECT_EQ(Describe(), "1:ANNA 900; ");  // the second record lies beyond the fault
  EXPECT_EQ(storage_.LeftoverCalls, 1);

  WinnerNames[1][1].Assign("NEW");
  EXPECT_EQ(Errors(SaveWinners), "");
  EXPECT_EQ(storage_.Saves, 0);
  EXPECT_EQ(storage_.Blobs[WinnersFileName], old);
}

// The storage fails while saving: the file keeps its old table, the table in memory keeps the new
// entry, the player is told every time, and a save after the fault goes through.
TEST_F(WinnersStorageTest, AFailingStorageKeepsTheOldFileAndTellsThePlayer) {
  struct TCase {
    const char* Name;
    TMemoryStorage::TFault TMemoryStorage::*Fault;
    const char* Cause;
  };
  const TCase cases[] = {
      {"the lock", &TMemoryStorage::LockFault, "No locks available"},
      {"the file damaged since the start", &TMemoryStorage::ReadFault, "Input/output error"},
      {"the write", &TMemoryStorage::WriteFault, "No space left on device"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto old = FileOf({{1, "ANNA", 900}});
    storage_.Blobs[WinnersFileName] = old;
    LoadWinners();
    (storage_.*c.Fault) = {c.Cause, 0, true};
    WinnerNames[3][1].Assign("NEW");
    WinnerScores[3][1] = 50;
    PostNotice(TNotice::None);
    EXPECT_EQ(Errors(SaveWinners),
              std::string("tarvolin: ruzev.dat could not be saved (") + c.Cause + ")\n");
    EXPECT_EQ(CurrentNotice(), TNotice::WinnersNotSaved);
    EXPECT_EQ(storage_.Blobs[WinnersFileName], old);
    EXPECT_EQ(Describe(), "1:ANNA 900; 3:NEW 50; ");

    EXPECT_EQ(Errors(SaveWinners), "");
    EXPECT_EQ(storage_.Blobs[WinnersFileName], FileOf({{1, "ANNA", 900}, {3, "NEW", 50}}));
  }
}

// Game A loads Start; meanwhile game B saves Theirs; then A, holding Mine, saves. The file and
// A's tables afterwards hold Expected.
TEST_F(WinnersStorageTest, ASaveKeepsWhatAnotherGameSavedMeanwhile) {
  struct TCase {
    const char* Name;
    TEntries Start;
    TEntries Theirs;
    bool TheirsMissing;  // B's file was removed
    TEntries Mine;
    TEntries Expected;
  };
  const TEntries five = {{7, "A", 900}, {7, "B", 800}, {7, "C", 700}, {7, "D", 600}, {7, "E", 500}};
  const TCase cases[] = {
      {"another board",
       {},
       {{8, "BEN", 800}},
       false,
       {{7, "ANNA", 700}},
       {{7, "ANNA", 700}, {8, "BEN", 800}}},
      {"the same board, places taken by rank",
       five,
       {{7, "A", 900}, {7, "Y", 850}, {7, "B", 800}, {7, "C", 700}, {7, "D", 600}},
       false,
       {{7, "A", 900}, {7, "B", 800}, {7, "X", 750}, {7, "C", 700}, {7, "D", 600}},
       {{7, "A", 900}, {7, "Y", 850}, {7, "B", 800}, {7, "X", 750}, {7, "C", 700}}},
      {"an entry both saved is kept once",
       {},
       {{7, "ANNA", 500}},
       false,
       {{7, "ANNA", 500}},
       {{7, "ANNA", 500}}},
      {"a name differs: both are kept",
       {},
       {{7, "ANNA", 500}},
       false,
       {{7, "ANNE", 500}},
       {{7, "ANNE", 500}, {7, "ANNA", 500}}},
      {"an equal score from the file ranks below this game's",
       {},
       {{7, "Y", 500}},
       false,
       {{7, "X", 500}, {7, "Z", 400}},
       {{7, "X", 500}, {7, "Y", 500}, {7, "Z", 400}}},
      {"what this game pushed out stays out",
       five,
       five,
       false,
       {{7, "X", 999}, {7, "A", 900}, {7, "B", 800}, {7, "C", 700}, {7, "D", 600}},
       {{7, "X", 999}, {7, "A", 900}, {7, "B", 800}, {7, "C", 700}, {7, "D", 600}}},
      {"what the other pushed out goes",
       five,
       {{7, "Y", 999}, {7, "A", 900}, {7, "B", 800}, {7, "C", 700}, {7, "D", 600}},
       false,
       five,
       {{7, "Y", 999}, {7, "A", 900}, {7, "B", 800}, {7, "C", 700}, {7, "D", 600}}},
      {"a file removed meanwhile gets this game's table", five, {}, true, five, five},
      {"a new entry below the fifth place is not kept",
       five,
       {{7, "A", 900}, {7, "B", 800}, {7, "C", 700}, {7, "D", 600}, {7, "Q", 550}},
       false,
       {{7, "X", 999}, {7, "A", 900}, {7, "B", 800}, {7, "C", 700}, {7, "D", 600}},
       {{7, "X", 999}, {7, "A", 900}, {7, "B", 800}, {7, "C", 700}, {7, "D", 600}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string expected = Describe(c.Expected);
    ResetWinnersFile();
    storage_.Blobs.clear();
    if (!c.Start.empty()) storage_.Blobs[WinnersFileName] = FileOf(c.Start);
    LoadWinners();
    if (c.TheirsMissing) {
      storage_.Blobs.clear();
    } else {
      storage_.Blobs[WinnersFileName] = FileOf(c.Theirs);
    }
    SetTables(c.Mine);
    SaveWinners();
    SaveWinners();  // a second save finds nothing new
    EXPECT_EQ(Describe(), expected);
    EXPECT_EQ(storage_.Blobs[WinnersFileName], FileOf(c.Expected));
  }
}

// A game alone keeps its table exactly as it has it, in whatever order the file gave it.
TEST_F(WinnersStorageTest, ASaveWithNothingNewWritesTheTableAsItIs) {
  const TEntries unordered = {{2, "LOW", 5}, {2, "HIGH", 90}, {2, "", -7}, {2, "MID", 50}};
  storage_.Blobs[WinnersFileName] = FileOf(unordered);
  LoadWinners();
  WinnerNames[2][5].Assign("-");
  WinnerScores[2][5] = 6;
  SaveWinners();
  EXPECT_EQ(storage_.Blobs[WinnersFileName],
            FileOf({{2, "LOW", 5}, {2, "HIGH", 90}, {2, "", -7}, {2, "MID", 50}, {2, "-", 6}}));
}

}  // namespace
