#pragma once

#include <QByteArray>
#include <filesystem>
#include <utility>

namespace qindrel::skin {

inline constexpr char kSkinLibraryFileName[] = "SkinH_EL.dll";
inline constexpr char kSkinEntryName[] = "SkinH_AttachRes";

// The skin library's entry: skin file bytes and their count, a text and three integers.
using SkinEntry = int (*)(const unsigned char* data, int size, const char* text, int, int, int);

// The skin engine's library file as built, carried inside the program.
QByteArray SkinLibraryImage();

// `directory` (no trailing separator) followed by the library's file name.
std::filesystem::path SkinLibraryPath(const std::filesystem::path& directory);

// Puts the library image into `directory` unless an entry of the library's name is already
// there, which is then left exactly as it is, whatever it holds. The image is written to a
// temporary file first and given the library's name only when complete, so an interrupted
// start never leaves a cut library that later starts would take as present. Failures are
// not reported: loading then falls back to the standard library search. An empty
// `directory` (the program's could not be found) writes nothing anywhere.
void EnsureSkinLibrary(const std::filesystem::path& directory);

// The directory the package installs the engine into: absolute, fixed when the program is built.
std::filesystem::path PackagedEngineDirectory();

// A loaded skin library with its entry; the library is unloaded when this goes.
class SkinLibrary {
 public:
  SkinLibrary() = default;
  SkinLibrary(SkinLibrary&& other) noexcept;
  SkinLibrary& operator=(SkinLibrary&& other) noexcept;
  ~SkinLibrary();

  // The library in `directory`, or, when none can be loaded from there (or `directory` is
  // empty), the one in `packaged` (skipped when empty). Nothing else is searched: a library is
  // only ever opened by an absolute path the program chose. Without an entry when no library
  // could be loaded or the loaded one lacks it; whatever was loaded is then unloaded again.
  static SkinLibrary Load(const std::filesystem::path& directory, const std::filesystem::path& packaged);

  SkinEntry Entry() const { return entry_; }

 private:
  SkinLibrary(void* handle, SkinEntry entry) : handle_(handle), entry_(entry) {}

  void* handle_ = nullptr;
  SkinEntry entry_ = nullptr;
};

}  // namespace qindrel::skin
