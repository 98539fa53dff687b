// The winners file ruzev.dat: records of 16 bytes, read once at start, rewritten after each
// confirmed entry. This file encodes and decodes the table and merges it with what other games
// saved meanwhile; the storage the form was given keeps the bytes.
#pragma once

#include <cstddef>

#include "platform/storage.h"

// The file's layout: record (type - 1) * 8 + (place - 1), each 16 bytes: a length byte, eight
// name bytes, three padding bytes and the score as a 32-bit little-endian number at byte 12.
inline constexpr const char* WinnersFileName = "ruzev.dat";
inline constexpr std::size_t WinnerRecordSize = 16;
inline constexpr std::size_t WinnerRecordsPerType = 8;
inline constexpr std::size_t WinnerScoreOffset = 12;
inline constexpr std::size_t WinnersFileRecords = 61;  // up to the last record of type 8
inline constexpr std::size_t WinnersFileSize = WinnersFileRecords * WinnerRecordSize;

// The storage the winners are kept in, from the creation of the form on. Without one the tables
// start empty and are not saved.
void UseWinnersStorage(TStorage& storage);
// The form goes: its storage is used no more.
void ForgetWinnersStorage(const TStorage& storage);

// Called once at start. Removes what killed saves left beside the file, then fills all 40 entries
// from the winners file. Never fails: a missing file gives empty tables (names "", scores 0), a
// short file gives the complete records it holds and empty entries for the rest, and a length
// byte above 8 keeps the eight name bytes the record has room for. A file that is there but
// cannot be read (no permission, a read error, not a regular file) gives what could be read and
// makes the table read-only for this run, so the file is never overwritten; the player is told
// once, by a notice and one line on stderr.
void LoadWinners();
// Called after a confirmed winner entry. Under the storage's lock, reads the file as it is now,
// adds the winners other games saved since this game last read or wrote it to this game's tables
// (each at the first place its score beats, as a new winner is placed), and writes the result
// whole: a failed write leaves the old file whole. Afterwards the tables in memory are what was
// written. A failed save shows a notice and one line on stderr; the game goes on. Does nothing
// while the table is read-only.
void SaveWinners();
// Called when another game has saved winners meanwhile (another tab of the web page): reads the
// file and adds the winners this game has not seen to its tables, as a save does, without writing.
// Winners of this game that are not saved yet stay. Does nothing while the table is read-only or
// when the file cannot be read whole.
void MergeStoredWinners();
// True after a load that found a file it could not read.
bool WinnersReadOnly();
// Back to the start: writable, nothing seen in storage yet. The storage stays.
void ResetWinnersFile();
