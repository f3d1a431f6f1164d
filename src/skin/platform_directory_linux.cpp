#include "skin/platform_directory.h"

#include <system_error>

namespace qindrel::skin::platform {

std::filesystem::path ProgramDirectory() {
  // The kernel's own record of the executable, byte for byte; Qt's application path goes
  // through a text decoding and comes back empty for a folder named in another encoding.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.is_absolute()) return {};
  return program.parent_path();
}

}  // namespace qindrel::skin::platform
