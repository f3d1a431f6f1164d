// Build-time generator of the built-in skins:
//   skin_forge <style template> <scheme table> <output directory>
// writes skin_<n>.she for every row of the table. Any error fails the build.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "skin/engine/skin_format.h"
#include "skin/skins/scheme.h"

namespace {

using namespace Qt::StringLiterals;
using qindrel::skin::ColorScheme;

// Prints to standard error and returns exit status 1, so main can simply return Fail(...).
int Fail(const QString& message) {
  std::fprintf(stderr, "skin_forge: %s\n", qPrintable(message));
  return 1;
}

std::optional<QString> ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Decoded without checking; invalid UTF-8 becomes replacement characters instead of failing.
  return QString::fromUtf8(file.readAll());
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
  // partial skin under the final name.
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  // args[0] is the program, so three arguments make four entries.
  if (args.size() != 4) return Fail(u"usage: skin_forge <template> <table> <output directory>"_s);

  const std::optional<QString> styleTemplate = ReadText(args[1]);
  const std::optional<QString> table = ReadText(args[2]);
  if (!styleTemplate || !table) return Fail(u"cannot read the template or the table"_s);

  QString error;
  const std::optional<std::vector<ColorScheme>> schemes =
      qindrel::skin::ParseSchemeTable(*table, error);
  if (!schemes) return Fail(args[2] + u": "_s + error);

  const QDir out(args[3]);
  // mkpath(".") creates the output directory along with any missing parents.
  if (!out.mkpath(u"."_s)) return Fail(u"cannot create "_s + args[3]);
  for (const ColorScheme& scheme : *schemes) {
    // `error` is shared between calls and holds only the message of the call that failed.
    const std::optional<qindrel::skin::Skin> skin =
        qindrel::skin::MakeSkin(scheme, *styleTemplate, error);
    if (!skin) return Fail(args[1] + u": "_s + error);
    const QByteArray file = qindrel::skin::WriteSkin(*skin);
    // Each skin is read back before it is written, so a file that ReadSkin would refuse never
    // reaches the output.
    if (!qindrel::skin::ReadSkin(file)) return Fail(u"skin %1 does not read back"_s.arg(scheme.number));
    const QString path = out.filePath(u"skin_%1.she"_s.arg(scheme.number));
    if (!WriteFile(path, file)) return Fail(u"cannot write "_s + path);
  }
  return 0;
}
