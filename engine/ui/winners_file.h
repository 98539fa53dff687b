// The winners file ruzev.dat: records of 16 bytes, read once at start, rewritten after each
// confirmed entry.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

// The file's layout: record (type - 1) * 8 + (place - 1), each 16 bytes: a length byte, eight
// name bytes, three padding bytes and the score as a 32-bit little-endian number at byte 12.
inline constexpr const char* WinnersFileName = "ruzev.dat";
inline constexpr std::size_t WinnerRecordSize = 16;
inline constexpr std::size_t WinnerRecordsPerType = 8;
inline constexpr std::size_t WinnerScoreOffset = 12;
inline constexpr std::size_t WinnersFileRecords = 61;  // up to the last record of type 8
inline constexpr std::size_t WinnersFileSize = WinnersFileRecords * WinnerRecordSize;

// Called once at start. Fills all 40 entries from the winners file. Never fails: a missing file
// gives empty tables (names "", scores 0), a short file gives the complete records it holds and
// empty entries for the rest, and a length byte above 8 keeps the eight name bytes the record has
// room for. A file that is there but cannot be read (no permission, a read error, not a regular
// file) gives what could be read and makes the table read-only for this run, so the file is never
// overwritten; the player is told once, by a notice and one line on stderr.
void LoadWinners();
// Called after a confirmed winner entry. Writes all 40 entries to a new temporary file beside the
// winners file (beside a symbolic link's target) and renames it over the old one, so a failed
// write leaves the old file whole. A failed save shows a notice and one line on stderr; the game
// goes on. Does nothing while the table is read-only.
void SaveWinners();
// True after a load that found a file it could not read.
bool WinnersReadOnly();
// The path of the winners file, relative to the working directory unless absolute.
const char* WinnersFilePath();
// Where the winners file lies: ruzev.dat in the working directory unless the desktop game chooses
// another place before the first load.
void SetWinnersFilePath(std::string_view path);
// Back to the start: ruzev.dat in the working directory, writable, the system's file steps.
void ResetWinnersFile();

// The file-system steps of the winners file, each like the system call of its name. Tests replace
// a step to make it fail the way a damaged disk or a full one does.
struct TWinnersFileSteps {
  int (*Open)(const char* path, int flags);
  ssize_t (*Read)(int file, void* data, std::size_t size);
  int (*CreateTemporary)(char* pathTemplate);  // mkostemp: the template ends in XXXXXX
  ssize_t (*Write)(int file, const void* data, std::size_t size);
};
TWinnersFileSteps& WinnersFileSteps();
// The steps of the running system.
TWinnersFileSteps SystemWinnersFileSteps();
