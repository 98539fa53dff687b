// Files read and replaced safely: a regular file read without blocking, and a file replaced whole
// or not at all (a private temporary file beside it, synced, renamed onto it). Used by the file
// storage whenever a blob is loaded or saved.
#pragma once

#include <sys/types.h>

#include <array>
#include <climits>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/storage.h"

// A path in a fixed buffer, so that saving allocates nothing.
using TFilePath = std::array<char, PATH_MAX>;

// The name a replacement is written under until its rename: the file's name and six characters
// of mkostemp's choosing.
inline constexpr char TemporarySuffix[] = ".XXXXXX";
inline constexpr std::size_t TemporaryRandomChars = 6;

// The file-system steps of reading and replacing, each like the system call of its name. Tests
// replace a step to make it fail the way a damaged disk or a full one does.
struct TFileCalls {
  int (*Open)(const char* path, int flags);
  ssize_t (*Read)(int file, void* data, std::size_t size);
  int (*CreateTemporary)(char* pathTemplate);  // mkostemp: the template ends in XXXXXX
  ssize_t (*Write)(int file, const void* data, std::size_t size);
};
// The steps of the running system.
TFileCalls SystemFileCalls();

// Reads up to buffer.size() bytes of the file at path. Opens without blocking (a named pipe in
// the file's place cannot hold anyone up) and refuses anything but a regular file. Place is path;
// Cause is the system's words, "Is a directory" or "not a regular file".
TBlobLoad ReadRegularFile(const char* path, std::span<unsigned char> buffer,
                          const TFileCalls& calls);

// The file a save to path replaces: path itself, or the last target of a chain of symbolic links,
// so that a linked file stays linked and its target changes. False with errno set when the chain
// cannot be followed.
bool FindSaveTarget(const char* path, TFilePath& target);

// The directory a path lies in: "." for a bare name, "/" for a name in the root.
bool DirectoryOf(const char* path, TFilePath& directory);

// Replaces the file target (no link: see FindSaveTarget) by bytes: writes them to a temporary file
// of its own beside it (created exclusively, so no planted link or second game can share it),
// syncs it, renames it onto target and syncs the directory. The new file keeps the old one's
// permissions. False with errno set when a step fails; the temporary file is then removed and
// target is untouched.
bool ReplaceFile(const char* target, std::span<const unsigned char> bytes, const TFileCalls& calls);

// True when entry is what a replacement of the file named fileName is written under: fileName,
// a dot and six letters or digits.
bool IsTemporaryName(std::string_view entry, std::string_view fileName);

// Copies from into to; false with errno ENAMETOOLONG when it does not fit.
bool CopyPath(TFilePath& to, std::string_view from);
