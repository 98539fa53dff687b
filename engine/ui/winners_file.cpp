// The winners file: read once when the game starts, merged with what other games saved and
// rewritten completely after each confirmed winner entry. The whole file passes through one fixed
// buffer and the tables through fixed copies, so nothing is allocated.
#include "engine/ui/winners_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "engine/globals.h"
#include "engine/ui/notice.h"

namespace {

using TWinnersImage = std::array<unsigned char, WinnersFileSize>;

// A copy of the winners tables, indexed as WinnerNames and WinnerScores.
struct TWinnersTable {
  std::array<std::array<TWinnerName, WinnerPlaces + 1>, GameTypeCount + 1> Names{};
  std::array<std::array<int32_t, WinnerPlaces + 1>, GameTypeCount + 1> Scores{};
};

// Only Load or Save runs at any moment, so one image serves both.
TWinnersImage WinnersImage;

TStorage* Storage = nullptr;  // given by the form
// Set by a load that found a file it could not read: that file is never overwritten.
bool ReadOnly = false;
// The table as this game last saw it in storage: loaded at start, replaced by each save. What
// the file holds beyond it, other games saved.
TWinnersTable Known;
// A save's scratch: the file as it is under the lock, and the table that will be written.
TWinnersTable Latest;
TWinnersTable Merged;

std::size_t RecordOffset(int type, int place) {
  const auto index = static_cast<std::size_t>(type - 1) * WinnerRecordsPerType +
                     static_cast<std::size_t>(place - 1);
  return index * WinnerRecordSize;
}

// Records: one entry of the tables as the 16 bytes of the file.

void WriteRecord(unsigned char* record, const TWinnerName& name, int32_t score) {
  std::fill_n(record, WinnerRecordSize, 0);
  record[0] = name.Length;  // a TWinnerName never holds more than the eight bytes of the field
  std::copy_n(name.Chars, name.Length, record + 1);
  const auto bits = static_cast<uint32_t>(score);
  for (std::size_t i = 0; i < 4; ++i) {
    record[WinnerScoreOffset + i] = static_cast<unsigned char>(bits >> (8 * i));
  }
}

void ReadRecord(const unsigned char* record, TWinnerName& name, int32_t& score) {
  // a length beyond the field is a damaged byte: the eight name bytes are still the name
  const std::size_t length = std::min<std::size_t>(record[0], WinnerNameCapacity);
  name.Assign({reinterpret_cast<const char*>(record + 1), length});
  uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    bits |= static_cast<uint32_t>(record[WinnerScoreOffset + i]) << (8 * i);
  }
  score = static_cast<int32_t>(bits);
}

// Tables: the image of a whole table and back.

// The complete records among the first filled bytes; the entries beyond stay empty.
void DecodeTable(std::size_t filled, TWinnersTable& table) {
  table = TWinnersTable{};
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      const std::size_t offset = RecordOffset(type, place);
      if (offset + WinnerRecordSize > filled) continue;  // cut off: the entry stays empty
      ReadRecord(WinnersImage.data() + offset, table.Names[type][place], table.Scores[type][place]);
    }
  }
}

void EncodeTable(const TWinnersTable& table) {
  // the three unused records of every group of eight stay zero
  WinnersImage.fill(0);
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      WriteRecord(WinnersImage.data() + RecordOffset(type, place), table.Names[type][place],
                  table.Scores[type][place]);
    }
  }
}

void TakeFromMemory(TWinnersTable& table) {
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      table.Names[type][place] = WinnerNames[type][place];
      table.Scores[type][place] = WinnerScores[type][place];
    }
  }
}

void PutIntoMemory(const TWinnersTable& table) {
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      WinnerNames[type][place] = table.Names[type][place];
      WinnerScores[type][place] = table.Scores[type][place];
    }
  }
}

// Merging: two games that save into one file each keep what the other saved.

bool SameEntry(const TWinnersTable& a, int aPlace, const TWinnersTable& b, int type, int bPlace) {
  return a.Scores[type][aPlace] == b.Scores[type][bPlace] &&
         a.Names[type][aPlace].View() == b.Names[type][bPlace].View();
}

// An unused place: no name, no points. Never merged, or empty places would push out winners.
bool EmptyEntry(const TWinnersTable& table, int type, int place) {
  return table.Names[type][place].Length == 0 && table.Scores[type][place] == 0;
}

// The place in table of an unmarked entry equal to from's, marking it; 0 when there is none.
int MarkSame(const TWinnersTable& table, std::array<bool, WinnerPlaces + 1>& marked,
             const TWinnersTable& from, int type, int fromPlace) {
  for (int place = 1; place <= WinnerPlaces; ++place) {
    if (!marked[place] && SameEntry(table, place, from, type, fromPlace)) {
      marked[place] = true;
      return place;
    }
  }
  return 0;
}

// Puts from's entry into Merged as the winner entry places a new winner: at the first place whose
// score it beats, the places below moving down and the fifth dropping out.
void InsertEntry(std::array<bool, WinnerPlaces + 1>& marked, int type, int fromPlace) {
  const int32_t score = Latest.Scores[type][fromPlace];
  int place = 1;
  while (place <= WinnerPlaces && !(Merged.Scores[type][place] < score)) ++place;
  if (place > WinnerPlaces) return;
  for (int below = WinnerPlaces; below > place; --below) {
    Merged.Names[type][below] = Merged.Names[type][below - 1];
    Merged.Scores[type][below] = Merged.Scores[type][below - 1];
    marked[below] = marked[below - 1];
  }
  Merged.Names[type][place] = Latest.Names[type][fromPlace];
  Merged.Scores[type][place] = score;
  marked[place] = true;
}

// Merged := this game's tables and every entry of Latest that this game never saw in storage.
// An entry this game saw and has since pushed out stays out; an entry both hold is kept once.
void MergeLatest() {
  TakeFromMemory(Merged);
  for (int type = 1; type <= GameTypeCount; ++type) {
    std::array<bool, WinnerPlaces + 1> seen{};    // Known's entries found in Latest
    std::array<bool, WinnerPlaces + 1> marked{};  // Merged's entries matched or inserted
    for (int place = 1; place <= WinnerPlaces; ++place) {
      if (EmptyEntry(Latest, type, place)) continue;
      if (MarkSame(Known, seen, Latest, type, place) != 0) continue;
      if (MarkSame(Merged, marked, Latest, type, place) != 0) continue;
      InsertEntry(marked, type, place);
    }
  }
}

class TWinnersMerge : public TBlobUpdate {
 public:
  std::span<const unsigned char> Build(const TBlobLoad& latest,
                                       std::span<unsigned char> /*buffer*/) override {
    DecodeTable(latest.Size, Latest);
    MergeLatest();
    EncodeTable(Merged);
    return WinnersImage;
  }
};

TWinnersMerge WinnersMerge;

}  // namespace

void UseWinnersStorage(TStorage& storage) {
  Storage = &storage;
}

void ForgetWinnersStorage(const TStorage& storage) {
  if (Storage == &storage) Storage = nullptr;
}

void LoadWinners() {
  TBlobLoad load;
  if (Storage != nullptr) {
    Storage->RemoveLeftovers(WinnersFileName);
    load = Storage->Load(WinnersFileName, WinnersImage);
  }
  DecodeTable(load.Size, Known);
  PutIntoMemory(Known);
  ReadOnly = load.State == TBlobState::Partial || load.State == TBlobState::Unreadable;
  if (ReadOnly) {
    std::fprintf(stderr, "tarvolin: %s cannot be read (%s); the winners will not be saved\n",
                 load.Place, load.Cause);
    PostNotice(TNotice::WinnersReadOnly);
  }
}

void SaveWinners() {
  if (ReadOnly || Storage == nullptr) return;  // read-only: the player was told at the start
  const TBlobSave save = Storage->Update(WinnersFileName, WinnersImage, WinnersMerge);
  if (!save.Saved) {
    std::fprintf(stderr, "tarvolin: %s could not be saved (%s)\n", save.Place, save.Cause);
    PostNotice(TNotice::WinnersNotSaved);
    return;
  }
  PutIntoMemory(Merged);
  Known = Merged;
}

void MergeStoredWinners() {
  if (ReadOnly || Storage == nullptr) return;
  const TBlobLoad load = Storage->Load(WinnersFileName, WinnersImage);
  if (load.State == TBlobState::Partial || load.State == TBlobState::Unreadable) return;
  DecodeTable(load.Size, Latest);
  MergeLatest();
  PutIntoMemory(Merged);
  Known = Latest;  // seen now: what this game has pushed out of it stays out
}

bool WinnersReadOnly() {
  return ReadOnly;
}

void ResetWinnersFile() {
  ReadOnly = false;
  Known = TWinnersTable{};
}
