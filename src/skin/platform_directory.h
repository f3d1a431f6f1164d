#pragma once

#include <filesystem>

// Where the running program lies.
namespace qindrel::skin::platform {

// The directory that holds the program's executable (no trailing separator), as the system
// names it: its bytes, whether or not they decode in any character set. Empty when it cannot
// be found.
std::filesystem::path ProgramDirectory();

}  // namespace qindrel::skin::platform
