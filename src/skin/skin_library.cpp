#include "skin/skin_library.h"

#include <QFile>

#include "skin/engine_directory.h"
#include "skin/platform_files.h"
#include "skin/platform_library.h"

namespace qindrel::skin {

QByteArray SkinLibraryImage() {
  QFile image(QStringLiteral(":/qindrel/SkinH_EL.dll"));
  return image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray();
}

std::filesystem::path SkinLibraryPath(const std::filesystem::path& directory) {
  return directory / kSkinLibraryFileName;
}

void EnsureSkinLibrary(const std::filesystem::path& directory) {
  if (directory.empty()) return;  // a relative name would land wherever the program was started from
  const std::filesystem::path path = SkinLibraryPath(directory);
  if (platform::EntryExists(path)) return;
  platform::ScratchFile scratch(path);
  if (scratch.Write(SkinLibraryImage())) scratch.Place();
}

std::filesystem::path PackagedEngineDirectory() { return QINDREL_ENGINE_DIRECTORY; }

SkinEntry LoadSkinEntry(const std::filesystem::path& directory, const std::filesystem::path& packaged) {
  void* library = nullptr;
  for (const std::filesystem::path& place : {directory, packaged}) {
    if (library == nullptr && !place.empty()) library = platform::OpenLibraryFile(SkinLibraryPath(place));
  }
  if (library == nullptr) return nullptr;
  const auto entry = reinterpret_cast<SkinEntry>(platform::FindFunction(library, kSkinEntryName));
  if (entry == nullptr) platform::CloseLibrary(library);
  return entry;
}

}  // namespace qindrel::skin
