#pragma once

#include <QString>

// Loading a shared library and finding a function in it.
namespace qindrel::skin::platform {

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
