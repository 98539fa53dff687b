// Tests of the web version's storage on a shelf of text values in memory, with the game's winners
// table on it: damaged stored text, a shelf that refuses to store, and two tabs sharing one shelf.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "engine/globals.h"
#include "engine/ui/notice.h"
#include "engine/ui/winners_file.h"
#include "platform/web/blob_text.h"
#include "platform/web/text_storage.h"

namespace {

// localStorage as the tests need it: text under keys, readable or not, taking text or refusing it.
class TMemoryShelf : public TTextShelf {
 public:
  int Get(const char* key, std::span<char> out, std::span<char> cause) override {
    if (Unreadable) {
      Tell("SecurityError: the storage is forbidden", cause);
      return -2;
    }
    const auto found = Texts.find(key);
    if (found == Texts.end()) return -1;
    const std::string& text = found->second;
    const std::size_t copied = std::min(text.size(), out.size() - 1);
    text.copy(out.data(), copied);
    out[copied] = '\0';
    return static_cast<int>(text.size());
  }
  bool Set(const char* key, const char* text, std::span<char> cause) override {
    if (Refusing) {
      Tell("QuotaExceededError: the quota is used up", cause);
      return false;
    }
    Texts[key] = text;
    return true;
  }

  std::map<std::string, std::string> Texts;
  bool Unreadable = false;
  bool Refusing = false;

 private:
  static void Tell(const std::string& why, std::span<char> cause) {
    const std::size_t copied = std::min(why.size(), cause.size() - 1);
    why.copy(cause.data(), copied);
    cause[copied] = '\0';
  }
};

constexpr const char* WinnersKey = "tarvolin.ruzev.dat";

void ClearTables() {
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      WinnerNames[type][place].Clear();
      WinnerScores[type][place] = 0;
    }
  }
}

// A winner placed as the winner entry places one: at the first place its score beats.
void AddWinner(int type, const char* name, int32_t score) {
  int place = 1;
  while (place <= WinnerPlaces && WinnerScores[type][place] >= score) ++place;
  ASSERT_LE(place, WinnerPlaces);
  for (int below = WinnerPlaces; below > place; --below) {
    WinnerNames[type][below] = WinnerNames[type][below - 1];
    WinnerScores[type][below] = WinnerScores[type][below - 1];
  }
  WinnerNames[type][place].Assign(name);
  WinnerScores[type][place] = score;
}

std::string Names(int type) {
  std::string names;
  for (int place = 1; place <= WinnerPlaces; ++place) {
    if (place > 1) names += ' ';
    names += WinnerNames[type][place].View();
  }
  return names;
}

// Every place of every type taken, so a table that loses records shows it.
void FillAllTables() {
  ClearTables();
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      WinnerNames[type][place].Assign(std::string(1, static_cast<char>('A' + place - 1)));
      WinnerScores[type][place] = 1000 * type - place;
    }
  }
}

// The text another tab stores: a table holding only the given winners of one type, from place 1.
std::string AnotherTabsText(int type,
                            std::initializer_list<std::pair<const char*, int32_t>> winners) {
  std::array<unsigned char, WinnersFileSize> bytes{};
  std::size_t record = static_cast<std::size_t>(type - 1) * WinnerRecordsPerType;
  for (const auto& [name, score] : winners) {
    unsigned char* at = bytes.data() + record++ * WinnerRecordSize;
    at[0] = static_cast<unsigned char>(std::strlen(name));
    std::memcpy(at + 1, name, at[0]);
    for (std::size_t i = 0; i < 4; ++i) {
      const auto bits = static_cast<uint32_t>(score);
      at[WinnerScoreOffset + i] = static_cast<unsigned char>(bits >> (8 * i));
    }
  }
  std::array<char, 2 * WinnersFileSize + 1> text{};
  EncodeHex(bytes, text);
  return text.data();
}

class WebStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseWinnersStorage(storage_);
    ResetWinnersFile();
    ClearTables();
    PostNotice(TNotice::None);
  }
  void TearDown() override {
    ForgetWinnersStorage(storage_);
    ResetWinnersFile();
    PostNotice(TNotice::None);
  }
  // The page is opened again: the tables are read anew from what the shelf holds.
  void Reopen() {
    ResetWinnersFile();
    ClearTables();
    testing::internal::CaptureStderr();
    LoadWinners();
    said_ = testing::internal::GetCapturedStderr();
  }
  TMemoryShelf shelf_;
  TTextStorage storage_{shelf_, "tarvolin."};
  std::string said_;
};

// A stored table with more text than the table's (a character too many, a newline from a copy by
// hand) gives all 40 records, and the next save keeps every one of them.
TEST_F(WebStorageTest, TextBeyondTheTableKeepsEveryRecord) {
  FillAllTables();
  SaveWinners();
  const std::string whole = shelf_.Texts[WinnersKey];
  ASSERT_EQ(whole.size(), 2 * WinnersFileSize);

  for (const std::string& extra : {std::string("0"), std::string("\n"), std::string("x\r\n")}) {
    shelf_.Texts[WinnersKey] = whole + extra;
    Reopen();
    EXPECT_EQ(said_, "");
    EXPECT_FALSE(WinnersReadOnly());
    EXPECT_EQ(Names(8), "A B C D E");
    EXPECT_EQ(WinnerScores[8][5], 7995);
    AddWinner(8, "NEW", 8500);
    SaveWinners();
    Reopen();
    EXPECT_EQ(Names(8), "NEW A B C D");
    EXPECT_EQ(Names(1), "A B C D E");
    FillAllTables();
    SaveWinners();
  }
}

// Damage inside the stored text keeps the records before it, and the table is never written
// over: the player may still mend the text by hand.
TEST_F(WebStorageTest, DamagedTextKeepsTheRecordsBeforeItAndIsNeverOverwritten) {
  FillAllTables();
  SaveWinners();
  std::string damaged = shelf_.Texts[WinnersKey];
  damaged[2 * 16 * 8 * 2 + 5] = 'g';  // inside record 16, the first of type 3
  shelf_.Texts[WinnersKey] = damaged;
  Reopen();
  EXPECT_TRUE(WinnersReadOnly());
  EXPECT_NE(said_.find(WinnersKey), std::string::npos) << said_;
  EXPECT_EQ(CurrentNotice(), TNotice::WinnersReadOnly);
  EXPECT_EQ(Names(2), "A B C D E");
  EXPECT_EQ(Names(3), "    ");
  AddWinner(1, "NEW", 999);
  SaveWinners();
  EXPECT_EQ(shelf_.Texts[WinnersKey], damaged);

  shelf_.Unreadable = true;  // a browser that forbids the storage: nothing to lose, nothing saved
  Reopen();
  EXPECT_TRUE(WinnersReadOnly());
  EXPECT_NE(said_.find("SecurityError"), std::string::npos) << said_;
}

// A shelf that refuses the text tells the player, as a full disk does, keeps the old text, and
// the next save stores the winner it could not store.
TEST_F(WebStorageTest, RefusedSaveIsToldAndTriedAgainAtTheNextSave) {
  AddWinner(4, "OLD", 500);
  SaveWinners();
  const std::string old = shelf_.Texts[WinnersKey];

  shelf_.Refusing = true;
  AddWinner(4, "FIRST", 900);
  testing::internal::CaptureStderr();
  SaveWinners();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("could not be saved (QuotaExceededError"), std::string::npos) << said;
  EXPECT_EQ(CurrentNotice(), TNotice::WinnersNotSaved);
  EXPECT_EQ(shelf_.Texts[WinnersKey], old);
  EXPECT_EQ(Names(4), "FIRST OLD   ");

  shelf_.Refusing = false;
  AddWinner(4, "SECOND", 700);
  SaveWinners();
  Reopen();
  EXPECT_EQ(Names(4), "FIRST SECOND OLD  ");
}

// Two tabs on one shelf: each save builds on what the other stored, and a tab told of the other's
// save shows its winners at once, its own unsaved ones kept. The other tab's saves are written
// to the shelf as that tab would write them.
TEST_F(WebStorageTest, TwoTabsKeepEachOthersWinners) {
  Reopen();
  shelf_.Texts[WinnersKey] = AnotherTabsText(2, {{"OTHER", 800}});

  // this tab never saw the other's winner: its own save keeps it
  AddWinner(2, "THIS", 600);
  SaveWinners();
  EXPECT_EQ(Names(2), "OTHER THIS   ");
  Reopen();
  EXPECT_EQ(Names(2), "OTHER THIS   ");

  // a refused save leaves a winner in this tab's memory only
  shelf_.Refusing = true;
  AddWinner(2, "UNSAVED", 700);
  testing::internal::CaptureStderr();
  SaveWinners();
  testing::internal::GetCapturedStderr();
  shelf_.Refusing = false;

  // the other tab stores a winner; told of it, this tab shows it beside its own unsaved one
  shelf_.Texts[WinnersKey] = AnotherTabsText(2, {{"NEWER", 900}, {"OTHER", 800}, {"THIS", 600}});
  MergeStoredWinners();
  EXPECT_EQ(Names(2), "NEWER OTHER UNSAVED THIS ");
  SaveWinners();
  Reopen();
  EXPECT_EQ(Names(2), "NEWER OTHER UNSAVED THIS ");

  // damaged text from elsewhere changes nothing here
  shelf_.Texts[WinnersKey] = "not hex";
  MergeStoredWinners();
  EXPECT_EQ(Names(2), "NEWER OTHER UNSAVED THIS ");
  EXPECT_FALSE(WinnersReadOnly());
}

}  // namespace
