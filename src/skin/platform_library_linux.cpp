#include "skin/platform_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace qindrel::skin::platform {
namespace {

// True for an object file of this machine's ELF class whose loadable segments reach past the
// end of the file. The loader maps such a file without complaint, and the first touch of a
// missing page kills the process (SIGBUS). Anything else is left to the loader to judge.
bool IsCutShort(int fd, const struct stat& info) {
  ElfW(Ehdr) header{};
  if (::pread(fd, &header, sizeof header, 0) != sizeof header ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)) {
    return false;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    const auto at = static_cast<off_t>(header.e_phoff + i * sizeof segment);
    if (::pread(fd, &segment, sizeof segment, at) != sizeof segment) return true;
    if (segment.p_type == PT_LOAD && (segment.p_filesz > size || segment.p_offset > size - segment.p_filesz)) {
      return true;
    }
  }
  return false;
}

// True when only root or the user running the program could have written the file. The
// program's folder may be one that every user can write to (a copy in /tmp): a library that
// another user put there, or may still change, would run its code as whoever starts the
// program. What this cannot tell is a file its rightful owner changed in place.
bool OnlyTrustedCanWrite(const struct stat& info) {
  return (info.st_uid == 0 || info.st_uid == ::geteuid()) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A regular file that only root or the running user may write, whole as far as its headers
// tell, open for reading; -1 for anything else. Opened without blocking, so that a FIFO put
// in its place cannot hold the start in open() waiting for a writer; judged by the descriptor,
// which is also what gets loaded. A symbolic link is refused: whoever could put it there
// chose its target, and the target's owner says nothing about who did.
int OpenLoadableFile(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && OnlyTrustedCanWrite(info) && !IsCutShort(fd, info)) {
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

void* OpenLibraryFile(const std::filesystem::path& path) {
  const int fd = OpenLoadableFile(path.c_str());
  if (fd < 0) return nullptr;
  // Loaded through the descriptor that was checked, so nothing put under the name meanwhile
  // (a FIFO, another file) is what gets loaded.
  const std::string checked = "/proc/self/fd/" + std::to_string(fd);
  void* library = ::dlopen(checked.c_str(), RTLD_NOW | RTLD_LOCAL);
  ::close(fd);
  return library;
}

Function FindFunction(void* library, const char* name) {
  return reinterpret_cast<Function>(::dlsym(library, name));
}

void CloseLibrary(void* library) { ::dlclose(library); }

}  // namespace qindrel::skin::platform
