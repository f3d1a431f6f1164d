#include "skin/platform_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cstdint>
#include <cstring>

namespace qindrel::skin::platform {
namespace {

// True for an object file of this machine's ELF class whose loadable segments reach past the
// end of the file. The loader maps such a file without complaint, and the first touch of a
// missing page kills the process (SIGBUS). Anything else is left to the loader to judge.
bool IsCutShort(const QByteArray& file) {
  const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  ElfW(Ehdr) header{};
  bool cut = false;
  if (::fstat(fd, &info) == 0 && ::pread(fd, &header, sizeof header, 0) == sizeof header &&
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
      header.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    for (unsigned i = 0; i < header.e_phnum && !cut; ++i) {
      ElfW(Phdr) segment{};
      const auto at = static_cast<off_t>(header.e_phoff + i * sizeof segment);
      cut = ::pread(fd, &segment, sizeof segment, at) != sizeof segment ||
            (segment.p_type == PT_LOAD &&
             (segment.p_filesz > size || segment.p_offset > size - segment.p_filesz));
    }
  }
  ::close(fd);
  return cut;
}

}  // namespace

void* OpenLibraryFile(const QString& path) {
  const QByteArray file = QFile::encodeName(path);
  if (IsCutShort(file)) return nullptr;
  return ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
}

void* OpenLibraryByName(const QString& name) {
  return ::dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
}

Function FindFunction(void* library, const char* name) {
  return reinterpret_cast<Function>(::dlsym(library, name));
}

void CloseLibrary(void* library) { ::dlclose(library); }

}  // namespace qindrel::skin::platform
