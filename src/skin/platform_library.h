#pragma once

#include <filesystem>

// Loading a shared library and finding a function in it.
namespace qindrel::skin::platform {

using Function = void (*)();

// Loads the shared library at `path`. Null when it cannot be loaded; for anything but a
// regular file, which could block the loader for good (a FIFO), is no library at all, or (a
// symbolic link) points wherever the one who made it chose; for a file that someone other than root or the running user owns, or that
// group or others may write; and for a library file cut short, which the loader would map and
// then fault on.
void* OpenLibraryFile(const std::filesystem::path& path);

// The function exported under `name` by a loaded library, or null.
Function FindFunction(void* library, const char* name);

void CloseLibrary(void* library);

}  // namespace qindrel::skin::platform
