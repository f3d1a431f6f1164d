#include "app/pasteable_text.h"

namespace qindrel::app {
namespace {

bool SteersWhatItIsPastedInto(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString PasteableText(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  // Every character left out is a single UTF-16 unit, so a surrogate is never one of them.
  for (const QChar c : text) {
    if (!SteersWhatItIsPastedInto(c.unicode())) kept.append(c);
  }
  return kept;
}

}  // namespace qindrel::app
