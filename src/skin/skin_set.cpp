/*
 * Reads built-in skin files from the resources by number; numbers outside 1 to kSkinCount are
 * refused before any lookup.
 */
#include "skin/skin_set.h"

#include <QFile>

namespace qindrel::skin {

QByteArray BuiltInSkin(int number) {
  if (number < 1 || number > kSkinCount) return {};
  QFile file(QStringLiteral(":/qindrel/skins/skin_%1.she").arg(number));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace qindrel::skin
