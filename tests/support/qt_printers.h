#pragma once

#include <QString>
#include <ostream>

// Readable test failures: gtest finds this through argument-dependent lookup for QString and
// for containers of QString such as QStringList, and prints the text instead of its bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
