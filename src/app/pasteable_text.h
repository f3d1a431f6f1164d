#pragma once

#include <QString>

namespace qindrel::app {

// `text` without the characters that steer whatever it is pasted into rather than show: the C0
// and C1 controls and DEL (a carriage return, or an escape sequence that ends a terminal's
// bracketed paste, would run what follows as a command) and the bidirectional embeddings,
// overrides and isolates (which make a text read other than it runs). Everything else stays.
QString PasteableText(const QString& text);

}  // namespace qindrel::app
