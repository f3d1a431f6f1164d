#include "skin/platform_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace qindrel::skin::platform {

bool EntryExists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

ScratchFile::ScratchFile(const std::filesystem::path& target) : target_(target) {
  // In the target's directory, so that placing it moves no data.
  std::string name = target.native() + ".XXXXXX";
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ >= 0) path_ = name;
}

ScratchFile::~ScratchFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(path_.c_str());  // already gone when placed by renaming
}

bool ScratchFile::Write(const QByteArray& bytes) {
  if (fd_ < 0) return false;
  for (qsizetype written = 0; written < bytes.size();) {
    const ssize_t put = ::write(fd_, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    written += put;
  }
  return ::fsync(fd_) == 0;
}

bool ScratchFile::Place() {
  if (fd_ < 0 || ::fchmod(fd_, 0644) != 0) return false;
  if (::link(path_.c_str(), target_.c_str()) == 0) return true;
  // File systems without hard links (FAT, some network mounts) can still rename atomically
  // without replacing.
  return errno != EEXIST &&
         ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace qindrel::skin::platform
