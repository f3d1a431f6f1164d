#pragma once

#include <QString>

// The file-system calls of placing the skin library that Qt does not offer.
namespace qindrel::skin::platform {
// True when a directory entry of that name exists: a file, a folder, or a symbolic link,
// even one that points nowhere.
bool EntryExists(const QString& path);

// Forces the data written through the open file descriptor `fd` to the disk.
bool SyncFile(int fd);

// Gives the file `source` the name `target` as well (or instead, on file systems without
// hard links) unless an entry of that name exists; an existing entry is never replaced.
// False when `target` was not created.
bool LinkNoReplace(const QString& source, const QString& target);

}  // namespace qindrel::skin::platform
