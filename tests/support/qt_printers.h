#pragma once

#include <QModelIndex>
#include <QString>
#include <ostream>

// Readable test failures: gtest finds these through argument-dependent lookup (for QString also
// inside containers such as QStringList) and prints the text or the cell, not object bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QModelIndex& index, std::ostream* out) {
  if (index.isValid()) {
    *out << "cell (" << index.row() << ", " << index.column() << ')';
  } else {
    *out << "no cell";
  }
}
