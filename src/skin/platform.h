#pragma once

#include <QString>

// The few operating-system calls of the skin setup that Qt does not offer.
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

using Function = void (*)();

// Loads the shared library at `path`. Null when it cannot be loaded, and for a library file
// cut short, which the system loader would map and then fault on.
void* OpenLibraryFile(const QString& path);

// Loads the shared library `name` through the system's standard library search, or null.
void* OpenLibraryByName(const QString& name);

// The function exported under `name` by a loaded library, or null.
Function FindFunction(void* library, const char* name);

void CloseLibrary(void* library);

}  // namespace qindrel::skin::platform
