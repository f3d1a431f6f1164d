#pragma once

#include <QFile>
#include <QString>

#include "skin/skin_library.h"
#include "support/directory_listing.h"

namespace qindrel::skin {

// Where the skin library of `directory` lies, as Qt names it.
inline QString LibraryIn(const QString& directory) {
  return QFile::decodeName(SkinLibraryPath(test::Native(directory)).c_str());
}

}  // namespace qindrel::skin
