/*
 * Puts the skin engine library on disk and loads it. EnsureSkinLibrary writes the image embedded
 * in the resources beside the program through a ScratchFile, which takes the library's name only
 * after a complete write. SkinLibrary::Load then opens the library from the given or the packaged
 * directory, looks up its entry, and owns the handle until it is destroyed or moved.
 */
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

SkinLibrary::SkinLibrary(SkinLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), entry_(std::exchange(other.entry_, nullptr)) {}

SkinLibrary& SkinLibrary::operator=(SkinLibrary&& other) noexcept {
  // The current library moves into `old`, whose destructor closes it once this object has taken
  // over the other's handle.
  SkinLibrary old(std::move(*this));
  handle_ = std::exchange(other.handle_, nullptr);
  entry_ = std::exchange(other.entry_, nullptr);
  return *this;
}

SkinLibrary::~SkinLibrary() {
  if (handle_ != nullptr) platform::CloseLibrary(handle_);
}

SkinLibrary SkinLibrary::Load(const std::filesystem::path& directory, const std::filesystem::path& packaged) {
  void* handle = nullptr;
  // The first place that yields a handle wins; the packaged directory is tried only when the first
  // is empty or fails.
  for (const std::filesystem::path& place : {directory, packaged}) {
    if (handle == nullptr && !place.empty()) handle = platform::OpenLibraryFile(SkinLibraryPath(place));
  }
  if (handle == nullptr) return {};
  const auto entry = reinterpret_cast<SkinEntry>(platform::FindFunction(handle, kSkinEntryName));
  // A library without the entry is unloaded at once so its handle does not leak.
  if (entry == nullptr) {
    platform::CloseLibrary(handle);
    return {};
  }
  return SkinLibrary(handle, entry);
}

}  // namespace qindrel::skin
