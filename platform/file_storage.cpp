// File storage: blobs as files in one directory, read at start and replaced whole after a
// confirmed entry, under a lock on the directory that every game saving there takes.
#include "platform/file_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// An exclusive lock on a directory, held while it lives. Closing the descriptor releases it, so
// a game killed while holding it holds it no more.
class TDirectoryLock {
 public:
  explicit TDirectoryLock(const char* path) {
    TFilePath directory;
    if (!DirectoryOf(path, directory)) return;
    file_ = open(directory.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file_ < 0) return;
    while (flock(file_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      // a file system without locks: save as before, unguarded
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return;
      close(file_);
      file_ = -1;
      return;
    }
  }
  ~TDirectoryLock() {
    if (file_ >= 0) close(file_);
  }
  TDirectoryLock(const TDirectoryLock&) = delete;
  TDirectoryLock& operator=(const TDirectoryLock&) = delete;
  bool Held() const { return file_ >= 0; }

 private:
  int file_ = -1;
};

}  // namespace

TFileStorage::TFileStorage(std::string_view directory) : directory_(directory) {
  if (!directory_.empty() && directory_.back() != '/') directory_ += '/';
}

bool TFileStorage::FindPath(const char* name) {
  const std::size_t kept = directory_.size();
  const std::size_t length = std::strlen(name);
  if (kept + length >= path_.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(path_.data(), directory_.data(), kept);
  std::memcpy(path_.data() + kept, name, length + 1);
  return true;
}

TBlobSave TFileStorage::Failed() {
  TBlobSave save;
  save.Place = path_.data();
  save.Cause = std::strerror(errno);
  return save;
}

TBlobLoad TFileStorage::Load(const char* name, std::span<unsigned char> buffer) {
  if (!FindPath(name)) {
    TBlobLoad load;
    load.State = TBlobState::Unreadable;
    load.Place = name;
    load.Cause = std::strerror(errno);
    return load;
  }
  return ReadRegularFile(path_.data(), buffer, Calls);
}

TBlobSave TFileStorage::Save(const char* name, std::span<const unsigned char> bytes) {
  path_[0] = '\0';
  if (!FindPath(name) || !FindSaveTarget(path_.data(), target_)) return Failed();
  const TDirectoryLock lock(target_.data());
  if (!lock.Held() || !ReplaceFile(target_.data(), bytes, Calls)) return Failed();
  return {true, path_.data(), nullptr};
}

TBlobSave TFileStorage::Update(const char* name, std::span<unsigned char> buffer,
                               TBlobUpdate& update) {
  path_[0] = '\0';
  if (!FindPath(name) || !FindSaveTarget(path_.data(), target_)) return Failed();
  const TDirectoryLock lock(target_.data());
  if (!lock.Held()) return Failed();
  // read through the link as the game's load does; a damaged file is never replaced
  const TBlobLoad latest = ReadRegularFile(path_.data(), buffer, Calls);
  if (latest.State == TBlobState::Partial || latest.State == TBlobState::Unreadable) {
    return {false, path_.data(), latest.Cause};
  }
  if (!ReplaceFile(target_.data(), update.Build(latest, buffer), Calls)) return Failed();
  return {true, path_.data(), nullptr};
}

void TFileStorage::RemoveLeftovers(const char* name) {
  if (!FindPath(name) || !FindSaveTarget(path_.data(), target_)) return;
  TFilePath directory;
  if (!DirectoryOf(target_.data(), directory)) return;
  const char* slash = std::strrchr(target_.data(), '/');
  const std::string_view fileName = slash == nullptr ? target_.data() : slash + 1;
  // under the lock no save of ours is under way, and the age spares one that takes no lock
  const TDirectoryLock lock(target_.data());
  DIR* folder = opendir(directory.data());
  if (folder == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(folder)) {
    if (!IsTemporaryName(entry->d_name, fileName)) continue;
    struct stat status {};
    if (fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode) || now - status.st_mtime < LeftoverAge.count()) continue;
    unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}
