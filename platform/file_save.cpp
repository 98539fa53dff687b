// Files read and replaced safely: every load and save of the file storage passes through here.
// Paths live in fixed buffers, so nothing is allocated.
#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int MaxLinkHops = 40;  // as the system allows in one path

// Fits open into the two-argument Open of TFileCalls; no mode is passed, so nothing that creates a
// file goes through it.
int SystemOpen(const char* path, int flags) {
  return open(path, flags);
}
// mkostemp replaces the trailing XXXXXX in place, so the caller's buffer ends up holding the real
// name that is later renamed or unlinked.
int SystemCreateTemporary(char* pathTemplate) {
  return mkostemp(pathTemplate, O_CLOEXEC);
}

// Loops over short writes and retries EINTR. A write of zero bytes sets ENOSPC, so a failure
// always leaves an errno. For example, 10 bytes written as 4 and then 6 take two rounds.
bool WriteAll(int file, const unsigned char* data, std::size_t size, const TFileCalls& calls) {
  while (size > 0) {
    const ssize_t count = calls.Write(file, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) errno = ENOSPC;
    if (count <= 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

// The new file keeps the old file's permissions; a first file gets the usual ones.
void TakePermissions(int file, const char* target) {
  struct stat old {};
  // stat follows links, and 07777 keeps the setuid, setgid and sticky bits along with rwx. When
  // target does not exist yet, the file gets 0644.
  const mode_t mode = stat(target, &old) == 0 ? old.st_mode & 07777 : 0644;
  fchmod(file, mode);
}

// The rename lives in the directory: synced, it survives a power cut too.
void SyncDirectory(const char* target) {
  // Any failure here is ignored, because the rename has already put the new file in place.
  TFilePath directory;
  if (!DirectoryOf(target, directory)) return;
  const int file = open(directory.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file < 0) return;
  fsync(file);
  close(file);
}

}  // namespace

TFileCalls SystemFileCalls() {
  return {SystemOpen, read, SystemCreateTemporary, write};
}

bool CopyPath(TFilePath& to, std::string_view from) {
  // The check is >= because one byte must stay free for the terminating NUL.
  if (from.size() >= to.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(to.data(), from.data(), from.size());
  to[from.size()] = '\0';
  return true;
}

TBlobLoad ReadRegularFile(const char* path, std::span<unsigned char> buffer,
                          const TFileCalls& calls) {
  TBlobLoad load;
  load.Place = path;
  // non-blocking, so that a named pipe in the file's place cannot hold up the start
  const int file = calls.Open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) {
    // A missing file comes back with only Place set; its State stays at TBlobLoad's default, not
    // Unreadable.
    if (errno != ENOENT) {
      load.State = TBlobState::Unreadable;
      load.Cause = std::strerror(errno);
    }
    return load;
  }
  struct stat status {};
  if (fstat(file, &status) != 0) {
    load.Cause = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    load.Cause = std::strerror(EISDIR);
  } else if (!S_ISREG(status.st_mode)) {
    load.Cause = "not a regular file";
  }
  // Reading stops at end of file, on an error or when the buffer is full. A file longer than the
  // buffer yields its first buffer.size() bytes and is still counted Whole.
  while (load.Cause == nullptr && load.Size < buffer.size()) {
    const ssize_t count = calls.Read(file, buffer.data() + load.Size, buffer.size() - load.Size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) load.Cause = std::strerror(errno);
    if (count <= 0) break;
    load.Size += static_cast<std::size_t>(count);
  }
  close(file);
  if (load.Cause == nullptr) {
    load.State = TBlobState::Whole;
  } else {
    // An error after some bytes gives Partial; an error before any bytes, or a rejected type
    // (Cause set, so the loop never runs), gives Unreadable.
    load.State = load.Size > 0 ? TBlobState::Partial : TBlobState::Unreadable;
  }
  return load;
}

bool FindSaveTarget(const char* path, TFilePath& target) {
  if (!CopyPath(target, path)) return false;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    struct stat status {};
    // A target that cannot be stat'ed, such as the missing end of a dangling link, is returned as
    // is, so the save creates it.
    if (lstat(target.data(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    TFilePath link;
    // readlink does not add a NUL, so one byte is kept back for it.
    const ssize_t length = readlink(target.data(), link.data(), link.size() - 1);
    if (length < 0) return false;
    link[static_cast<std::size_t>(length)] = '\0';
    if (link[0] == '/') {
      target = link;
      continue;
    }
    // a relative link starts from the directory the link lies in
    const char* slash = std::strrchr(target.data(), '/');
    // Example: "/home/a/link" pointing to "b.dat" gives kept 8, which makes "/home/a/b.dat".
    const std::size_t kept =
        slash == nullptr ? 0 : static_cast<std::size_t>(slash - target.data()) + 1;
    if (kept + static_cast<std::size_t>(length) >= target.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::memcpy(target.data() + kept, link.data(), static_cast<std::size_t>(length) + 1);
  }
  errno = ELOOP;
  return false;
}

bool DirectoryOf(const char* path, TFilePath& directory) {
  if (!CopyPath(directory, path)) return false;
  char* slash = std::strrchr(directory.data(), '/');
  if (slash == nullptr) return CopyPath(directory, ".");
  // For "dir/x" the slash is cut away, leaving "dir". For "/x" the NUL goes after the slash
  // instead.
  slash[slash == directory.data() ? 1 : 0] = '\0';  // "/ruzev.dat" lies in "/"
  return true;
}

bool ReplaceFile(const char* target, std::span<const unsigned char> bytes,
                 const TFileCalls& calls) {
  TFilePath temporary;
  const std::size_t length = std::strlen(target);
  // sizeof counts the suffix's NUL, so length + 8 must fit in the buffer.
  if (length + sizeof(TemporarySuffix) > temporary.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(temporary.data(), target, length);
  std::memcpy(temporary.data() + length, TemporarySuffix, sizeof(TemporarySuffix));
  const int file = calls.CreateTemporary(temporary.data());
  if (file < 0) return false;
  TakePermissions(file, target);
  bool written = WriteAll(file, bytes.data(), bytes.size(), calls) && fsync(file) == 0;
  // errno is saved before close can overwrite it. A close error only counts when every write and
  // the sync succeeded.
  int failure = errno;
  if (close(file) != 0 && written) {
    written = false;
    failure = errno;
  }
  if (written && std::rename(temporary.data(), target) == 0) {
    SyncDirectory(target);
    return true;
  }
  // When the data was written, the failure came from rename. Otherwise the earlier errno is
  // restored after unlink, which may change it.
  if (written) failure = errno;
  unlink(temporary.data());
  errno = failure;
  return false;
}

bool IsTemporaryName(std::string_view entry, std::string_view fileName) {
  // Example: "ruzev.dat.a1B2c3" has 16 characters, which equals 9 + 1 + 6 for the name
  // "ruzev.dat".
  if (entry.size() != fileName.size() + 1 + TemporaryRandomChars) return false;
  if (entry.substr(0, fileName.size()) != fileName || entry[fileName.size()] != '.') return false;
  for (const char c : entry.substr(fileName.size() + 1)) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}
