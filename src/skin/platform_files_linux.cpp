#include "skin/platform_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace qindrel::skin::platform {

bool EntryExists(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool SyncFile(int fd) { return ::fsync(fd) == 0; }

bool LinkNoReplace(const QString& source, const QString& target) {
  const QByteArray from = QFile::encodeName(source);
  const QByteArray to = QFile::encodeName(target);
  if (::link(from.constData(), to.constData()) == 0) return true;
  // File systems without hard links (FAT, some network mounts) can still rename atomically
  // without replacing.
  return errno != EEXIST &&
         ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
}

}  // namespace qindrel::skin::platform
