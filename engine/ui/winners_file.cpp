// The winners file: read once when the game starts, rewritten completely after each confirmed
// winner entry. The whole file passes through one fixed buffer, so nothing is allocated.
#include "engine/ui/winners_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/globals.h"
#include "engine/ui/notice.h"

namespace {

using TWinnersImage = std::array<unsigned char, WinnersFileSize>;

// Only Load or Save runs at any moment, so one image serves both.
TWinnersImage WinnersImage;

// The one place the file's path is kept: relative to the working directory unless absolute.
std::string ChosenPath;  // set once at start by the desktop game
const char* WinnersPath = WinnersFileName;
// Set by a load that found a file it could not read: that file is never overwritten.
bool ReadOnly = false;

int SystemOpen(const char* path, int flags) {
  return open(path, flags);
}
int SystemCreateTemporary(char* pathTemplate) {
  return mkostemp(pathTemplate, O_CLOEXEC);
}
constexpr TWinnersFileSteps SystemSteps = {SystemOpen, read, SystemCreateTemporary, write};
TWinnersFileSteps Steps = SystemSteps;

// A save's paths, in fixed buffers so that saving allocates nothing.
using TPath = std::array<char, PATH_MAX>;
TPath TargetPath;     // the file the save replaces
TPath TemporaryPath;  // the new table until it is renamed onto TargetPath
TPath DirectoryPath;  // the directory of both
constexpr const char TemporarySuffix[] = ".XXXXXX";
constexpr int MaxLinkHops = 40;  // as the system allows in one path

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

void ClearWinners() {
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      WinnerNames[type][place].Clear();
      WinnerScores[type][place] = 0;
    }
  }
}

// Loading: the file is read once, and a file that is there but unreadable is never overwritten.

// Why a winners file that is there could not be read, or nullptr when it was read or is missing.
// filled is the number of bytes read either way.
const char* ReadWinnersFile(std::size_t& filled) {
  filled = 0;
  // non-blocking, so that a named pipe in the file's place cannot hold up the start
  const int file = Steps.Open(WinnersPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return errno == ENOENT ? nullptr : std::strerror(errno);
  struct stat status {};
  const char* problem = nullptr;
  if (fstat(file, &status) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    problem = "not a regular file";
  }
  while (problem == nullptr && filled < WinnersImage.size()) {
    const ssize_t count =
        Steps.Read(file, WinnersImage.data() + filled, WinnersImage.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) problem = std::strerror(errno);
    if (count <= 0) break;
    filled += static_cast<std::size_t>(count);
  }
  close(file);
  return problem;
}

// Saving: a new file beside the old one, renamed over it only when it is whole on the disk.

bool CopyPath(TPath& to, const char* from) {
  const std::size_t length = std::strlen(from);
  if (length >= to.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(to.data(), from, length + 1);
  return true;
}

// The file a save replaces: the winners file itself, or the last target of a chain of symbolic
// links, so that a linked table stays linked and its target changes. A missing target is created.
bool FindSaveTarget() {
  if (!CopyPath(TargetPath, WinnersPath)) return false;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    struct stat status {};
    if (lstat(TargetPath.data(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    TPath link;
    const ssize_t length = readlink(TargetPath.data(), link.data(), link.size() - 1);
    if (length < 0) return false;
    link[static_cast<std::size_t>(length)] = '\0';
    if (link[0] == '/') {
      TargetPath = link;
      continue;
    }
    // a relative link starts from the directory the link lies in
    const char* slash = std::strrchr(TargetPath.data(), '/');
    const std::size_t kept =
        slash == nullptr ? 0 : static_cast<std::size_t>(slash - TargetPath.data()) + 1;
    if (kept + static_cast<std::size_t>(length) >= TargetPath.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::memcpy(TargetPath.data() + kept, link.data(), static_cast<std::size_t>(length) + 1);
  }
  errno = ELOOP;
  return false;
}

bool MakeTemporaryPath() {
  const std::size_t length = std::strlen(TargetPath.data());
  if (length + sizeof(TemporarySuffix) > TemporaryPath.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(TemporaryPath.data(), TargetPath.data(), length);
  std::memcpy(TemporaryPath.data() + length, TemporarySuffix, sizeof(TemporarySuffix));
  return true;
}

bool WriteAll(int file, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = Steps.Write(file, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) errno = ENOSPC;
    if (count <= 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

// The new table keeps the old file's permissions; a first table gets the usual ones.
void TakePermissions(int file) {
  struct stat old {};
  const mode_t mode = stat(TargetPath.data(), &old) == 0 ? old.st_mode & 07777 : 0644;
  fchmod(file, mode);
}

// The rename lives in the directory: synced, it survives a power cut too.
void SyncDirectory() {
  if (!CopyPath(DirectoryPath, TargetPath.data())) return;
  char* slash = std::strrchr(DirectoryPath.data(), '/');
  if (slash == nullptr) {
    CopyPath(DirectoryPath, ".");
  } else {
    slash[slash == DirectoryPath.data() ? 1 : 0] = '\0';  // "/ruzev.dat" lies in "/"
  }
  const int directory = open(DirectoryPath.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return;
  fsync(directory);
  close(directory);
}

// Writes the image to a temporary file of its own, created exclusively (no planted link or second
// instance can share it), and renames it onto the target. False with errno set when any step
// fails; the temporary file is then removed and the old winners file is untouched.
bool ReplaceWinnersFile() {
  if (!FindSaveTarget() || !MakeTemporaryPath()) return false;
  const int file = Steps.CreateTemporary(TemporaryPath.data());
  if (file < 0) return false;
  TakePermissions(file);
  bool written = WriteAll(file, WinnersImage.data(), WinnersImage.size()) && fsync(file) == 0;
  int failure = errno;
  if (close(file) != 0 && written) {
    written = false;
    failure = errno;
  }
  if (written && std::rename(TemporaryPath.data(), TargetPath.data()) == 0) {
    SyncDirectory();
    return true;
  }
  if (written) failure = errno;
  unlink(TemporaryPath.data());
  errno = failure;
  return false;
}

}  // namespace

void LoadWinners() {
  ClearWinners();
  std::size_t filled = 0;
  const char* problem = ReadWinnersFile(filled);
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      const std::size_t offset = RecordOffset(type, place);
      if (offset + WinnerRecordSize > filled) continue;  // cut off: the entry stays empty
      ReadRecord(WinnersImage.data() + offset, WinnerNames[type][place], WinnerScores[type][place]);
    }
  }
  ReadOnly = problem != nullptr;
  if (ReadOnly) {
    std::fprintf(stderr, "tarvolin: %s cannot be read (%s); the winners will not be saved\n",
                 WinnersPath, problem);
    PostNotice(TNotice::WinnersReadOnly);
  }
}

void SaveWinners() {
  if (ReadOnly) return;  // the player was told at the start
  // the three unused records of every group of eight stay zero
  WinnersImage.fill(0);
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      WriteRecord(WinnersImage.data() + RecordOffset(type, place), WinnerNames[type][place],
                  WinnerScores[type][place]);
    }
  }
  if (!ReplaceWinnersFile()) {
    std::fprintf(stderr, "tarvolin: %s could not be saved (%s)\n", WinnersPath,
                 std::strerror(errno));
    PostNotice(TNotice::WinnersNotSaved);
  }
}

bool WinnersReadOnly() {
  return ReadOnly;
}

const char* WinnersFilePath() {
  return WinnersPath;
}

void SetWinnersFilePath(std::string_view path) {
  ChosenPath = path;
  WinnersPath = ChosenPath.c_str();
}

void ResetWinnersFile() {
  WinnersPath = WinnersFileName;
  ReadOnly = false;
  Steps = SystemSteps;
}

TWinnersFileSteps& WinnersFileSteps() {
  return Steps;
}

TWinnersFileSteps SystemWinnersFileSteps() {
  return SystemSteps;
}
