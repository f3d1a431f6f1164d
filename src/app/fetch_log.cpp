#include "app/fetch_log.h"

#include "app/qt_text.h"
#include "harvest/fetch_failure_text.h"

namespace qindrel::app {

Q_LOGGING_CATEGORY(lcFetch, "qindrel.fetch", QtWarningMsg)

void LogFetchFailure(const text::AnsiText& url, const harvest::PageFetch& fetch) {
  const QString reason =
      QString::fromStdString(harvest::FetchFailureText(fetch.failure, fetch.http_status, fetch.curl_code));
  // The address is the program's own; nothing of the page is written.
  qCInfo(lcFetch).noquote().nospace() << ToQString(url) << ": " << reason << " (HTTP " << fetch.http_status
                                      << ", libcurl " << fetch.curl_code << ")";
}

}  // namespace qindrel::app
