#pragma once

#include <QLoggingCategory>

#include "harvest/fetch_page.h"
#include "text/ansi_text.h"

namespace qindrel::app {

// Why pages failed, for whoever looks into it. Off unless asked for, as the program keeps no log:
// QT_LOGGING_RULES="qindrel.fetch.info=true" writes a line per failed page to standard error.
Q_DECLARE_LOGGING_CATEGORY(lcFetch)

// One line for a page that failed or came with an error status: the address, the reason, the
// HTTP status and libcurl's code.
void LogFetchFailure(const text::AnsiText& url, const harvest::PageFetch& fetch);

}  // namespace qindrel::app
