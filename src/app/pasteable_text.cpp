#include "app/pasteable_text.h"

#include "text/control_characters.h"

namespace qindrel::app {

QString PasteableText(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  // Every character left out is a single UTF-16 unit, so a surrogate is never one of them.
  for (const QChar c : text) {
    if (!text::IsHiddenControl(c.unicode())) kept.append(c);
  }
  return kept;
}

}  // namespace qindrel::app
