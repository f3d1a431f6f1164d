#include "skin/skin_library.h"

#include <QFile>
#include <QTemporaryFile>

#include "skin/platform_files.h"
#include "skin/platform_library.h"

namespace qindrel::skin {

QByteArray SkinLibraryImage() {
  QFile image(QStringLiteral(":/qindrel/SkinH_EL.dll"));
  return image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray();
}

QString SkinLibraryPath(const QString& directory) {
  return directory + u'/' + QLatin1StringView(kSkinLibraryFileName);
}

void EnsureSkinLibrary(const QString& directory) {
  const QString path = SkinLibraryPath(directory);
  if (platform::EntryExists(path)) return;

  // In the same directory, so that giving it the final name moves no data; removed again
  // when this scope ends, whatever happened.
  QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
  if (!temporary.open()) return;
  const QByteArray image = SkinLibraryImage();
  if (temporary.write(image) != image.size() || !temporary.flush() ||
      !platform::SyncFile(temporary.handle())) {
    return;
  }
  temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                           QFile::ReadOther);
  platform::LinkNoReplace(temporary.fileName(), path);
}

SkinEntry LoadSkinEntry(const QString& directory) {
  void* library = platform::OpenLibraryFile(SkinLibraryPath(directory));
  if (library == nullptr) library = platform::OpenLibraryByName(QLatin1StringView(kSkinLibraryFileName));
  if (library == nullptr) return nullptr;
  const auto entry = reinterpret_cast<SkinEntry>(platform::FindFunction(library, kSkinEntryName));
  if (entry == nullptr) platform::CloseLibrary(library);
  return entry;
}

}  // namespace qindrel::skin
