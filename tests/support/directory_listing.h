#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <filesystem>

namespace qindrel::test {

// What a directory holds, hidden entries included, by name.
inline QStringList Entries(const QString& directory) {
  return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A path as the system names it, for the functions that take the system's own bytes.
inline std::filesystem::path Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace qindrel::test
